// Floor-plan records <-> floor-plan entities; every field is kept.

#include "data/models/local/area_mesa_cache.h"
#include "data/models/local/mesa_cache.h"
#include "data/models/local/seccion_cache.h"
#include "domain/entities/area_mesa.h"
#include "domain/entities/mesa.h"
#include "domain/entities/seccion_area.h"

// Copies field by field; the enums become their integer values, which ties stored rows to the
// numbering in the domain enums.
MesaCache MesaCache::fromEntity(const Mesa& e) {
    MesaCache r;
    r.id = e.id;
    r.nombre = e.nombre;
    r.idArea = e.idArea;
    r.posX = e.posX;
    r.posY = e.posY;
    r.ancho = e.ancho;
    r.alto = e.alto;
    r.estatus = static_cast<int>(e.estatus);
    r.forma = static_cast<int>(e.forma);
    r.activa = e.activa;
    return r;
}

Mesa MesaCache::toEntity() const {
    Mesa e;
    e.id = id;
    e.nombre = nombre;
    e.idArea = idArea;
    e.posX = posX;
    e.posY = posY;
    e.ancho = ancho;
    e.alto = alto;
    // Casting an unknown ordinal would give an enum value without a name, so anything outside 0 to
    // 2 falls back: a stored 3 becomes libre here and cuadrada for the shape below. A new enum
    // value needs these bounds and the schema raised too.
    e.estatus = (estatus >= 0 && estatus <= 2) ? static_cast<MesaEstatus::Value>(estatus) : MesaEstatus::libre;
    e.forma = (forma >= 0 && forma <= 2) ? static_cast<MesaForma::Value>(forma) : MesaForma::cuadrada;
    e.activa = activa;
    return e;
}

// The values are matched to the members by position, so reordering the members of AreaMesaCache
// would change which one receives what.
AreaMesaCache AreaMesaCache::fromEntity(const AreaMesa& e) { return AreaMesaCache{e.id, e.nombre, e.activa, e.orden}; }

AreaMesa AreaMesaCache::toEntity() const {
    AreaMesa e;
    e.id = id;
    e.nombre = nombre;
    e.activa = activa;
    // The entity is given an int, so the stored order number is expected to fit that range.
    e.orden = static_cast<int>(orden);
    return e;
}

SeccionCache SeccionCache::fromEntity(const SeccionArea& e) {
    SeccionCache r;
    r.id = e.id;
    r.idArea = e.idArea;
    r.nombre = e.nombre;
    r.posX = e.posX;
    r.posY = e.posY;
    r.ancho = e.ancho;
    r.alto = e.alto;
    r.colorHex = e.colorHex;
    r.bloqueado = e.bloqueado;
    return r;
}

SeccionArea SeccionCache::toEntity() const {
    SeccionArea e;
    e.id = id;
    e.idArea = idArea;
    e.nombre = nombre;
    e.posX = posX;
    e.posY = posY;
    e.ancho = ancho;
    e.alto = alto;
    e.colorHex = colorHex;
    e.bloqueado = bloqueado;
    return e;
}
