#pragma once
// Text forms of JSON values, for mappings that accept "whatever value is
// present, as text": whole numbers without decimals, booleans as true/false,
// lists and maps as compact JSON.

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

class JsonText {
public:
    static QString of(const QJsonValue& value);                 // null/missing: empty text
    static std::optional<QString> opt(const QJsonValue& value); // null/missing: none
    // And back: a value that is not there is written as null.
    static QJsonValue orNull(const std::optional<QString>& value);
    static QJsonValue orNull(const std::optional<double>& value);
};
