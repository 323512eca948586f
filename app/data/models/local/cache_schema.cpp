/*
 * Looks up properties by name; the position found is the property number. An unknown name gives -1
 * from indexOf and an exception from prop.
 */
#include "data/models/local/cache_schema.h"

#include <stdexcept>

int CacheSchema::indexOf(const QString& property) const {
    for (size_t i = 0; i < props.size(); ++i) {
        if (props[i].name == property) return static_cast<int>(i);
    }
    return -1;
}

const PropDef& CacheSchema::prop(const QString& property) const {
    const int index = indexOf(property);
    if (index < 0) throw std::logic_error(("Propiedad desconocida " + property + " en " + name).toStdString());
    return props[static_cast<size_t>(index)];
}
