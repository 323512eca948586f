#pragma once
// JSON text whose object keys keep the order they are given in (QJsonObject
// sorts them), for request bodies that are written key by key.

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <initializer_list>
#include <utility>

class OrderedJson {
public:
    OrderedJson(const QJsonValue& value);  // NOLINT: scalars, arrays and objects as Qt writes them
    OrderedJson(const QString& text) : OrderedJson(QJsonValue(text)) {}
    OrderedJson(const char* text) : OrderedJson(QJsonValue(QString::fromUtf8(text))) {}
    OrderedJson(double number) : OrderedJson(QJsonValue(number)) {}
    OrderedJson(int number) : OrderedJson(QJsonValue(number)) {}
    OrderedJson(bool value) : OrderedJson(QJsonValue(value)) {}
    OrderedJson(const QJsonObject& object) : OrderedJson(QJsonValue(object)) {}
    OrderedJson(const QJsonArray& array) : OrderedJson(QJsonValue(array)) {}

    static OrderedJson object(std::initializer_list<std::pair<const char*, OrderedJson>> members);
    static OrderedJson object(const QList<std::pair<QString, OrderedJson>>& members);
    static OrderedJson array(const QList<OrderedJson>& items);

    const QByteArray& text() const { return text_; }

private:
    OrderedJson() = default;
    QByteArray text_;
};
