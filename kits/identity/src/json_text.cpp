/*
 * Encodes and decodes a single JSON value of any kind by wrapping it in a one-element array,
 * because QJsonDocument takes only an object or an array at the top level.
 */
#include "identitykit/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace identitykit {

QByteArray JsonText::encode(const QJsonValue& value) {
    const QJsonValue v = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Cuts off the wrapping brackets: [5] becomes 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> JsonText::decode(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + trimmed + "]", &error);
    // The size check refuses text such as 1,2, which is valid once inside the brackets.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().first();
}

}  // namespace identitykit
