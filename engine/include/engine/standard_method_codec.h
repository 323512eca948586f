#pragma once
// Method calls and their envelopes over the standard message codec.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "engine/engine_export.h"
#include "engine/method_call.h"

class ENGINE_EXPORT StandardMethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(const QByteArray& bytes);

    static QByteArray encodeSuccessEnvelope(const QVariant& result);
    static QByteArray encodeErrorEnvelope(const QString& code, const QString& message, const QVariant& details = {});

    // Decodes a reply: returns the result of a success envelope; throws
    // PlatformException for an error envelope and MissingPluginException for an
    // empty reply (not implemented).
    static QVariant decodeEnvelope(const QByteArray& bytes, const QString& what);
};
