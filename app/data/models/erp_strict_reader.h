#pragma once
// Reading of finance rows. Strict reads: null takes the given default, a value
// of another kind throws FormatException. Lenient reads never throw.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

class ErpStrictReader {
public:
    ErpStrictReader(const QJsonObject& row, QString table) : row_(row), table_(std::move(table)) {}

    QString text(const QString& key, const QString& fallback = QString()) const;
    std::optional<QString> optText(const QString& key) const;
    QString requiredText(const QString& key) const;  // missing, null or not a text: throws
    std::optional<double> optReal(const QString& key) const;
    // A whole number (a fraction throws).
    int wholeNumber(const QString& key, int fallback) const;
    bool boolean(const QString& key, bool fallback) const;
    double real(const QString& key, double fallback = 0) const;
    int integer(const QString& key, int fallback = 0) const;  // a real is cut towards zero
    std::optional<QJsonObject> optObject(const QString& key) const;
    std::optional<QDateTime> optDateTime(const QString& key) const;  // unparseable: none
    // Present, not a text, or not ISO-8601: throws.
    std::optional<QDateTime> strictDateTime(const QString& key) const;

    // Text form of any present value (a number becomes its digits); absent or null: none.
    std::optional<QString> textForm(const QString& key) const;
    // The value's text form parsed as ISO-8601; absent, null or unparsable: none.
    std::optional<QDateTime> lenientDateTime(const QString& key) const;
    // Text form of a member of an embedded row; the embed not an object: none.
    std::optional<QString> embedded(const QString& embed, const QString& member) const;

private:
    [[noreturn]] void fail(const QString& key, const QString& expected) const;
    QJsonValue value(const QString& key) const;
    const QJsonObject& row_;
    QString table_;
};
