#pragma once
// A map of the standard codec whose keys are not all texts. Maps with text keys
// travel as QVariantMap.

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include <utility>

#include "engine/engine_export.h"

struct ENGINE_EXPORT EncodableMap {
    QList<std::pair<QVariant, QVariant>> entries;
    bool operator==(const EncodableMap& other) const { return entries == other.entries; }
};
Q_DECLARE_METATYPE(EncodableMap)
