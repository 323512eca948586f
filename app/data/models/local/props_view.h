/*
 * Turns positional property values into typed C++ values and back. The readers go through has(),
 * so an index past the end, an invalid variant and a null variant give the same outcome: a
 * fallback, an empty value or nullopt. The writing helpers build variants that those readers can
 * take back. Names and kinds are not checked here, so the code that writes a record and the code
 * that reads it must agree on positions.
 */
#pragma once
// Typed reading and writing of a record's property values (see cache_schema.h).

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <optional>

class PropsView {
public:
    explicit PropsView(const Props& props) : props_(props) {}

    // The size test comes first so that a short list reads as absent values. The index must not be
    // negative.
    bool has(int i) const { return i < props_.size() && props_[i].isValid() && !props_[i].isNull(); }
    QString text(int i) const { return has(i) ? props_[i].toString() : QString(); }
    std::optional<QString> optText(int i) const {
        return has(i) ? std::optional<QString>(props_[i].toString()) : std::nullopt;
    }
    bool boolean(int i, bool fallback = false) const { return has(i) ? props_[i].toBool() : fallback; }
    std::optional<bool> optBool(int i) const { return has(i) ? std::optional<bool>(props_[i].toBool()) : std::nullopt; }
    qint64 int64(int i, qint64 fallback = 0) const { return has(i) ? props_[i].toLongLong() : fallback; }
    std::optional<qint64> optInt64(int i) const {
        return has(i) ? std::optional<qint64>(props_[i].toLongLong()) : std::nullopt;
    }
    // The fallback covers absence, not a failed conversion: real(i, 5) gives 5 for a missing value
    // but 0 for the text "abc".
    double real(int i, double fallback = 0) const { return has(i) ? props_[i].toDouble() : fallback; }
    std::optional<double> optReal(int i) const {
        return has(i) ? std::optional<double>(props_[i].toDouble()) : std::nullopt;
    }
    QDateTime dateTime(int i) const { return has(i) ? props_[i].toDateTime() : QDateTime(); }
    std::optional<QDateTime> optDateTime(int i) const {
        return has(i) ? std::optional<QDateTime>(props_[i].toDateTime()) : std::nullopt;
    }
    QList<int> intList(int i) const {
        QList<int> out;
        // Goes through 64 bits because propInts stores qint64 elements; the values are expected to
        // fit an int.
        if (has(i)) for (const QVariant& v : props_[i].toList()) out.append(static_cast<int>(v.toLongLong()));
        return out;
    }
    QStringList textList(int i) const { return has(i) ? props_[i].toStringList() : QStringList(); }
    int enumOrdinal(int i) const { return has(i) ? props_[i].toInt() : 0; }
    QVariantList list(int i) const { return has(i) ? props_[i].toList() : QVariantList(); }
    // Keeps a stored empty list apart from an absent one, which list() does not.
    std::optional<QVariantList> optList(int i) const {
        return has(i) ? std::optional<QVariantList>(props_[i].toList()) : std::nullopt;
    }

private:
    // Held by reference, so the Props must outlive the view.
    const Props& props_;
};

// Writing helpers: an empty optional is an absent property.
template <typename T>
inline QVariant propOpt(const std::optional<T>& value) {
    // The invalid QVariant is what has() rejects, so nullopt comes back as nullopt from the opt
    // readers.
    return value ? QVariant::fromValue(*value) : QVariant();
}
inline QVariant propInts(const QList<int>& values) {
    QVariantList out;
    for (int v : values) out.append(QVariant(static_cast<qint64>(v)));
    return out;
}
inline QVariant propInt64(qint64 value) { return QVariant(value); }
