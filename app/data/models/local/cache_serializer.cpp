/*
 * Converts records between typed property lists and the column values that are stored. Writing
 * goes through storedValue for each column, and lists pass through jsonOf to become compact JSON
 * text. Reading goes through decode, which also supplies the default for what is missing. Embedded
 * objects use the same two helpers, calling each other recursively for nested lists, but are keyed
 * by property name where a row relies on position.
 */
#include "data/models/local/cache_serializer.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

bool isMissing(const QVariant& v) { return !v.isValid() || v.isNull(); }

QJsonArray embeddedListToJson(const CacheSchema& schema, const QVariantList& list) {
    QJsonArray array;
    for (const QVariant& element : list) array.append(CacheSerializer::embeddedToJson(schema, element.toList()));
    return array;
}

// Gives the form a value has inside JSON. It differs from a column's form: a boolean stays true or
// false here, while storedValue makes it 1 or 0.
QJsonValue jsonOf(const PropDef& prop, const QVariant& value) {
    if (isMissing(value)) return QJsonValue(QJsonValue::Null);
    switch (prop.kind) {
    case PropKind::Text: return value.toString();
    case PropKind::Bool: return value.toBool();
    case PropKind::Int64: return QJsonValue(value.toLongLong());
    case PropKind::Double: {
        const double d = value.toDouble();
        // JSON has no NaN, so it becomes null, which embeddedToJson then leaves out.
        return std::isnan(d) ? QJsonValue(QJsonValue::Null) : QJsonValue(d);
    }
    case PropKind::DateTime: return QJsonValue(value.toDateTime().toMSecsSinceEpoch() * 1000);
    case PropKind::IntList: {
        QJsonArray a;
        for (const QVariant& e : value.toList()) a.append(QJsonValue(e.toLongLong()));
        return a;
    }
    case PropKind::TextList: return QJsonArray::fromStringList(value.toStringList());
    case PropKind::Enum8: return value.toInt();
    case PropKind::EmbeddedList: return embeddedListToJson(*prop.embedded, value.toList());
    }
    return QJsonValue(QJsonValue::Null);
}

// A value that is already a list is used as it is; anything else is parsed as JSON text, and text
// that is not an array gives an empty list, not an error.
QVariantList parseJsonList(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QVariantList) return stored.toList();
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    return doc.isArray() ? doc.array().toVariantList() : QVariantList();
}

// Turns one stored value into its typed form. A missing value becomes an invalid QVariant for an
// optional scalar and a fixed default for a required one. insideEmbedded matters only for embedded
// lists.
QVariant decode(const PropDef& prop, const QVariant& stored, bool insideEmbedded) {
    const bool missing = isMissing(stored);
    switch (prop.kind) {
    case PropKind::Text:
        if (missing) return prop.optional ? QVariant() : QVariant(QString());
        return stored.toString();
    case PropKind::Bool:
        if (missing) return prop.optional ? QVariant() : QVariant(false);
        return stored.toBool();
    case PropKind::Int64:
        // The lowest qint64 stands for a missing required number, so it can be told apart from a
        // stored 0.
        if (missing) return prop.optional ? QVariant() : QVariant(std::numeric_limits<qint64>::min());
        return QVariant(static_cast<qint64>(stored.toLongLong()));
    case PropKind::Double: {
        const double d = missing ? std::numeric_limits<double>::quiet_NaN() : stored.toDouble();
        // A missing number was turned into NaN above, so both cases share this exit: absent if
        // optional, NaN if required.
        if (std::isnan(d)) return prop.optional ? QVariant() : QVariant(d);
        return d;
    }
    case PropKind::DateTime: {
        if (missing) {
            if (prop.optional) return QVariant();
            // A required date that is missing reads as the epoch, shown in local time.
            return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime();
        }
        return CacheSerializer::dateTimeFromStored(stored);
    }
    case PropKind::IntList: {
        QVariantList out;
        if (!missing) {
            for (const QVariant& e : parseJsonList(stored)) out.append(QVariant(static_cast<qint64>(e.toLongLong())));
        }
        return out;
    }
    case PropKind::TextList: return missing ? QStringList() : CacheSerializer::textListFromStored(stored);
    case PropKind::Enum8: {
        const int ordinal = missing ? 0 : stored.toInt();
        // An ordinal outside the enum falls back to the first value: with enumCount 3, 0 to 2 are
        // kept, while 3 and -1 become 0.
        return (ordinal < 0 || ordinal >= prop.enumCount) ? 0 : ordinal;
    }
    case PropKind::EmbeddedList: {
        // A missing list stays absent within an embedded object but reads as an empty list in a
        // top-level column.
        if (missing) return insideEmbedded ? QVariant() : QVariant(QVariantList());
        QJsonArray array;
        // A list nested in an embedded object arrives from embeddedFromJson as a QJsonArray; a
        // column holds it as JSON text and needs parsing.
        if (stored.typeId() == QMetaType::QJsonArray) array = stored.toJsonArray();
        else array = QJsonDocument::fromJson(stored.toString().toUtf8()).array();
        QVariantList out;
        out.reserve(array.size());
        for (const QJsonValue& e : array) {
            out.append(QVariant(CacheSerializer::embeddedFromJson(*prop.embedded, e.toObject())));
        }
        return out;
    }
    }
    return QVariant();
}

// Declared ahead because it and estimateValue call each other for nested lists.
int estimateEmbedded(const CacheSchema& schema, const Props& props);

// Three bytes for each UTF-16 unit is the most UTF-8 can need, and 3 more are added per text:
// "Queso" counts 5 * 3 + 3 = 18. An integer list takes 8 per element, so four of them count 3 + 32
// = 35. Fixed-width kinds and missing values add nothing.
int estimateValue(const PropDef& prop, const QVariant& value) {
    if (isMissing(value)) return 0;
    switch (prop.kind) {
    case PropKind::Text: return static_cast<int>(value.toString().size()) * 3 + 3;
    case PropKind::IntList: return 3 + static_cast<int>(value.toList().size()) * 8;
    case PropKind::TextList: {
        int size = 3;
        for (const QString& s : value.toStringList()) size += static_cast<int>(s.size()) * 3 + 3;
        return size;
    }
    case PropKind::EmbeddedList: {
        int size = 3;
        for (const QVariant& e : value.toList()) size += 3 + estimateEmbedded(*prop.embedded, e.toList());
        return size;
    }
    default: return 0;
    }
}

int estimateEmbedded(const CacheSchema& schema, const Props& props) {
    int size = 0;
    for (size_t i = 0; i < schema.props.size() && i < static_cast<size_t>(props.size()); ++i) {
        size += estimateValue(schema.props[i], props[static_cast<qsizetype>(i)]);
    }
    return size;
}

}  // namespace

// Stored dates are in microseconds and QDateTime works in milliseconds, so the rest is dropped:
// 1500 reads as 1 ms.
QDateTime CacheSerializer::dateTimeFromStored(const QVariant& stored) {
    return QDateTime::fromMSecsSinceEpoch(stored.toLongLong() / 1000, Qt::LocalTime);
}

QStringList CacheSerializer::textListFromStored(const QVariant& stored) {
    QStringList out;
    // Most lists are stored empty: no parser for those.
    if (stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("[]")) return out;
    for (const QVariant& e : parseJsonList(stored)) out.append(e.toString());
    return out;
}

int CacheSerializer::estimateSize(const CacheSchema& schema, const Props& props) {
    return estimateEmbedded(schema, props);
}

// Gives a value its column form, which is also what a query argument must have to match the stored
// data. Missing values stay invalid, whatever the kind.
QVariant CacheSerializer::storedValue(const PropDef& prop, const QVariant& value) {
    if (isMissing(value)) return QVariant();
    switch (prop.kind) {
    case PropKind::Text: return value.toString();
    case PropKind::Bool: return value.toBool() ? 1 : 0;
    case PropKind::Int64: return QVariant(static_cast<qlonglong>(value.toLongLong()));
    case PropKind::Double: {
        const double d = value.toDouble();
        // NaN is stored as missing, and decode turns it back into NaN for a required property.
        return std::isnan(d) ? QVariant() : QVariant(d);
    }
    case PropKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        // A valid QVariant can hold an invalid QDateTime, which isMissing need not catch.
        if (!dt.isValid()) return QVariant();
        return QVariant(static_cast<qlonglong>(dt.toMSecsSinceEpoch()) * 1000);
    }
    case PropKind::Enum8: return value.toInt();
    case PropKind::IntList:
    case PropKind::TextList:
    case PropKind::EmbeddedList: {
        // The value is known to be present here, so jsonOf returns an array for these three kinds.
        const QJsonValue json = jsonOf(prop, value);
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    }
    }
    return QVariant();
}

QVariantList CacheSerializer::serialize(const CacheSchema& schema, const Props& props) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(schema.props.size()));
    for (size_t i = 0; i < schema.props.size(); ++i) {
        // A record shorter than the schema is padded with missing values, so the row has one entry
        // per schema property.
        const QVariant value = i < static_cast<size_t>(props.size()) ? props[static_cast<qsizetype>(i)] : QVariant();
        out.append(storedValue(schema.props[i], value));
    }
    return out;
}

Props CacheSerializer::deserialize(const CacheSchema& schema, const QVariantList& stored) {
    Props out;
    out.reserve(static_cast<qsizetype>(schema.props.size()));
    for (size_t i = 0; i < schema.props.size(); ++i) {
        // Columns a shorter row lacks get their defaults, and values beyond the schema are
        // ignored.
        const QVariant value = i < static_cast<size_t>(stored.size()) ? stored[static_cast<qsizetype>(i)] : QVariant();
        out.append(decode(schema.props[i], value, false));
    }
    return out;
}

QVariant CacheSerializer::readProperty(const CacheSchema& schema, const QVariantList& stored, int id) {
    // The number is checked against the schema, not the row: a known property that the row is too
    // short to hold gives its default instead of throwing.
    if (id < 0 || id >= static_cast<int>(schema.props.size())) {
        throw std::out_of_range("Unknown property with id " + std::to_string(id));
    }
    const QVariant value = id < stored.size() ? stored[id] : QVariant();
    return decode(schema.props[static_cast<size_t>(id)], value, false);
}

QJsonObject CacheSerializer::embeddedToJson(const CacheSchema& schema, const Props& props) {
    QJsonObject object;
    for (size_t i = 0; i < schema.props.size() && i < static_cast<size_t>(props.size()); ++i) {
        const QJsonValue value = jsonOf(schema.props[i], props[static_cast<qsizetype>(i)]);
        // Absent values leave no key at all, but an empty list is still written as [].
        if (!value.isNull()) object.insert(schema.props[i].name, value);
    }
    return object;
}

Props CacheSerializer::embeddedFromJson(const CacheSchema& schema, const QJsonObject& object) {
    Props out;
    out.reserve(static_cast<qsizetype>(schema.props.size()));
    for (const PropDef& prop : schema.props) {
        // Properties are found by name, so key order does not matter and unknown keys are ignored.
        // Renaming a property makes objects stored under the old name read as if it were missing.
        const QJsonValue value = object.value(prop.name);
        QVariant stored;
        if (value.isArray()) stored = QVariant(value.toArray());
        else if (!value.isUndefined() && !value.isNull()) stored = value.toVariant();
        out.append(decode(prop, stored, true));
    }
    return out;
}
