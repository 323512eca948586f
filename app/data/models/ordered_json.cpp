/*
 * Builds JSON as finished text, so the order in which members are given survives. Scalars and Qt
 * containers are rendered once by the constructor, and the object and array builders only join
 * those ready texts with separators.
 */
#include "data/models/ordered_json.h"

#include <QtCore/QJsonDocument>

OrderedJson::OrderedJson(const QJsonValue& value) {
    // A one-element array is the compact writer's way to a lone value.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the brackets of the wrapper array: the number 7 is written as [7], three bytes, and
    // the one byte after the first is kept.
    text_ = text.mid(1, text.size() - 2);
}

OrderedJson OrderedJson::object(std::initializer_list<std::pair<const char*, OrderedJson>> members) {
    QList<std::pair<QString, OrderedJson>> list;
    for (const auto& [key, value] : members) list.append({QString::fromUtf8(key), value});
    return object(list);
}

OrderedJson OrderedJson::object(const QList<std::pair<QString, OrderedJson>>& members) {
    OrderedJson out;
    out.text_ = "{";
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first) out.text_ += ',';
        first = false;
        // The key passes through the text constructor to be quoted and escaped. Repeated keys are
        // not merged; each is written.
        out.text_ += OrderedJson(key).text_ + ':' + value.text_;
    }
    out.text_ += '}';
    return out;
}

OrderedJson OrderedJson::array(const QList<OrderedJson>& items) {
    OrderedJson out;
    out.text_ = "[";
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i) out.text_ += ',';
        out.text_ += items[i].text_;
    }
    out.text_ += ']';
    return out;
}
