/*
 * Turns JSON values into text and optional values into JSON.
 */
#include "data/models/json_text.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>

QString JsonText::of(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Below 9.0e15 each whole double fits qint64 exactly, so 12.0 gives "12"; 12.5 goes on to
        // the general format and gives "12.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

// Only null and missing give none: an empty text stays a present, empty value, unlike in of(),
// where all three look alike.
std::optional<QString> JsonText::opt(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return of(v);
}

QJsonValue JsonText::orNull(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

QJsonValue JsonText::orNull(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
