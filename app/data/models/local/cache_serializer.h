#pragma once
// The one place where a cached record meets its stored form. A stored row is
// the list of column values in property-number order (a null or missing
// value is a property the row lacks); embedded objects and lists are JSON.

#include "data/models/local/cache_schema.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

class CacheSerializer {
public:
    // Upper bound of the bytes of the variable-length part of a record.
    static int estimateSize(const CacheSchema& schema, const Props& props);
    // Column values to store, in property-number order.
    static QVariantList serialize(const CacheSchema& schema, const Props& props);
    // Typed properties from a stored row, with the defaults for what it lacks.
    static Props deserialize(const CacheSchema& schema, const QVariantList& stored);
    // One property alone; an unknown number throws "Unknown property with id N".
    static QVariant readProperty(const CacheSchema& schema, const QVariantList& stored, int id);

    static QJsonObject embeddedToJson(const CacheSchema& schema, const Props& props);
    static Props embeddedFromJson(const CacheSchema& schema, const QJsonObject& object);

    // Stored values of a present date-time (microseconds since the epoch) and text
    // list (a JSON array), read as deserialize reads them.
    static QDateTime dateTimeFromStored(const QVariant& stored);
    static QStringList textListFromStored(const QVariant& stored);

    // One property's stored value (for query arguments).
    static QVariant storedValue(const PropDef& prop, const QVariant& value);
};
