#pragma once
// Description of a cached collection or embedded type: its properties,
// numbered from 0 in alphabetical order of their names, and its indexes.

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

enum class PropKind : quint8 {
    Text,
    Bool,
    Int64,
    Double,
    DateTime,
    IntList,
    TextList,
    Enum8,
    EmbeddedList,
};

struct CacheSchema;

struct PropDef {
    QString name;  // also the column name
    PropKind kind = PropKind::Text;
    bool optional = false;                 // may be absent
    int enumCount = 0;                     // Enum8: number of values
    const CacheSchema* embedded = nullptr;  // EmbeddedList: element type
};

struct CacheSchema {
    QString name;                   // collection (table) name or embedded type name
    QString idProperty;             // string identifier; empty for embedded types
    std::vector<PropDef> props;     // in property-number order
    std::vector<QString> indexes;   // non-unique indexes besides the identifier

    int indexOf(const QString& property) const;  // -1 when unknown
    const PropDef& prop(const QString& property) const;  // throws when unknown
};

// Property values of one record by property number; an invalid QVariant is absent.
// Text: QString, Bool: bool, Int64: qint64, Double: double, DateTime: QDateTime,
// IntList: QVariantList of qint64, TextList: QStringList, Enum8: int,
// EmbeddedList: QVariantList whose elements are Props (QVariantList).
using Props = QVariantList;
