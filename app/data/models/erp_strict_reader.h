#pragma once
// Strict reading of finance rows: null takes the given default, a value of
// another kind throws FormatException.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

class ErpStrictReader {
public:
    ErpStrictReader(const QJsonObject& row, QString table) : row_(row), table_(std::move(table)) {}

    QString text(const QString& key, const QString& fallback = QString()) const;
    std::optional<QString> optText(const QString& key) const;
    bool boolean(const QString& key, bool fallback) const;
    double real(const QString& key, double fallback = 0) const;
    int integer(const QString& key, int fallback = 0) const;  // a real is cut towards zero
    std::optional<QJsonObject> optObject(const QString& key) const;
    std::optional<QDateTime> optDateTime(const QString& key) const;  // unparseable: none

private:
    [[noreturn]] void fail(const QString& key, const QString& expected) const;
    QJsonValue value(const QString& key) const;
    const QJsonObject& row_;
    QString table_;
};
