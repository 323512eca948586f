/*
 * Converts recursively between QVariant and JSON, one branch per type. Lists and maps convert
 * their elements by calling the same function again, so nesting needs no separate handling. Null
 * passes both ways: an invalid variant becomes JSON null, and JSON null or undefined becomes an
 * invalid variant.
 */
#include "identity/json_variant.h"

#include <QJsonArray>
#include <QJsonObject>

#include "engine/encodable_map.h"

QJsonValue JsonVariant::toJson(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QJsonValue(QJsonValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return QJsonValue(value.toLongLong());
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString();
    case QMetaType::QVariantMap: {
        QJsonObject out;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), toJson(it.value()));
        return out;
    }
    case QMetaType::QVariantList: {
        QJsonArray out;
        for (const QVariant& v : value.toList()) out.append(toJson(v));
        return out;
    }
    default: break;
    }
    // The id of this custom type is assigned at run time and cannot be a case label, hence the
    // test after the switch. Keys are turned into text; if two give the same text, the later entry
    // replaces the earlier.
    if (value.canConvert<EncodableMap>() && value.typeId() == qMetaTypeId<EncodableMap>()) {
        QJsonObject out;
        for (const auto& [k, v] : value.value<EncodableMap>().entries) out.insert(k.toString(), toJson(v));
        return out;
    }
    return QJsonValue::fromVariant(value);
}

QVariant JsonVariant::toVariant(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QVariant();
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // toInteger() returns its default when the number has no exact integer form, so asking
        // with two defaults exposes a failure. 2.5 gives -1 and 0, which differ, and stays a
        // double; a real -1 gives -1 both times and becomes an integer.
        const qint64 i = value.toInteger(-1);
        // Whole numbers stay integers (epoch milliseconds, quantities).
        if (value.toInteger(0) == i && double(i) == d) return QVariant(qlonglong(i));
        return d;
    }
    case QJsonValue::String: return value.toString();
    case QJsonValue::Object: {
        QVariantMap out;
        const QJsonObject obj = value.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) out.insert(it.key(), toVariant(it.value()));
        return out;
    }
    case QJsonValue::Array: {
        QVariantList out;
        for (const QJsonValue& v : value.toArray()) out.append(toVariant(v));
        return out;
    }
    }
    return QVariant();
}
