#pragma once
// The engine's standard message codec. Values are QVariants of these kinds:
//   invalid QVariant (null), bool, int (int32), qlonglong (int64), double,
//   QString (UTF-8 on the wire), QByteArray (uint8 list), QList<qint32>,
//   QList<qint64>, QList<float>, QList<double>, QVariantList, QVariantMap
//   (text keys) and EncodableMap (any keys).

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

#include <stdexcept>

#include "engine/encodable_map.h"
#include "engine/engine_export.h"

struct ENGINE_EXPORT CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ENGINE_EXPORT StandardMessageCodec {
public:
    static QByteArray encode(const QVariant& value);
    static QVariant decode(const QByteArray& bytes);

    // Lower-level pieces, shared with the method codec.
    static void writeValue(QByteArray& out, const QVariant& value);
    static QVariant readValue(const QByteArray& in, int& pos);
    static void writeSize(QByteArray& out, quint32 size);
    static quint32 readSize(const QByteArray& in, int& pos);
};
