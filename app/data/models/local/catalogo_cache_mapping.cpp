// Catalogue records <-> catalogue entities. The cache keeps the product type,
// the service modalities and the variant's vehicle type, so a record read back
// and saved does not overwrite them with defaults.

#include "data/models/local/categoria_cache.h"
#include "data/models/local/grupo_modificador_cache.h"
#include "data/models/local/grupo_personalizacion_embedded.h"
#include "data/models/local/opcion_personalizacion_cache.h"
#include "data/models/local/producto_cache.h"
#include "data/models/local/producto_variante_cache.h"
#include "domain/entities/categoria.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/opcion_personalizacion.h"
#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"

using namespace Qt::StringLiterals;

// Copies field by field, so a field added to the category must be added here and in toEntity, or
// it is lost on the way through the cache.
CategoriaCache CategoriaCache::fromEntity(const Categoria& e) {
    CategoriaCache r;
    r.idCategoria = e.idCategoria;
    r.idNegocio = e.idNegocio;
    r.nombre = e.nombre;
    r.imagenUrl = e.imagenUrl;
    r.activo = e.activo;
    r.publicadoB2c = e.publicadoB2c;
    r.diasDisponible = e.diasDisponible;
    r.horaDisponibleInicio = e.horaDisponibleInicio;
    r.horaDisponibleFin = e.horaDisponibleFin;
    r.modalidadServicio = e.modalidadServicio;
    return r;
}

Categoria CategoriaCache::toEntity() const {
    Categoria e;
    e.idCategoria = idCategoria;
    e.idNegocio = idNegocio;
    e.nombre = nombre;
    e.imagenUrl = imagenUrl;
    e.activo = activo;
    e.publicadoB2c = publicadoB2c;
    e.diasDisponible = diasDisponible;
    e.horaDisponibleInicio = horaDisponibleInicio;
    e.horaDisponibleFin = horaDisponibleFin;
    // Only a record that holds no modality gets "general"; one built by fromEntity carries the
    // entity's own value.
    e.modalidadServicio = modalidadServicio.value_or(u"general"_s);
    return e;
}

// Several fields change name on the way: id to idOpcion, nombre to nombreOpcion, precioAdicional
// to precioExtra and disponible to activo. toEntity must undo the same pairs.
OpcionPersonalizacionCache OpcionPersonalizacionCache::fromEntity(const OpcionPersonalizacion& e) {
    OpcionPersonalizacionCache r;
    r.idOpcion = e.id;
    r.idGrupo = e.idGrupo;
    r.nombreOpcion = e.nombre;
    r.precioExtra = e.precioAdicional;
    r.activo = e.disponible;
    return r;
}

// The record's fields are optional, so each has a fallback: texts become empty, the extra price
// becomes 0, and an option with no activo value counts as available.
OpcionPersonalizacion OpcionPersonalizacionCache::toEntity() const {
    OpcionPersonalizacion e;
    e.id = idOpcion.value_or(QString());
    e.idGrupo = idGrupo.value_or(QString());
    e.nombre = nombreOpcion.value_or(QString());
    e.precioAdicional = precioExtra.value_or(0);
    e.disponible = activo.value_or(true);
    return e;
}

ProductoVarianteCache ProductoVarianteCache::fromEntity(const ProductoVariante& e) {
    ProductoVarianteCache r;
    r.idVariante = e.idVariante;
    r.idProducto = e.idProducto;
    r.nombreVariante = e.nombre;
    r.precio = e.precio;
    r.stock = e.stock;
    r.sku = e.sku;
    r.activo = e.activo;
    r.tipoVehiculo = e.tipoVehiculo;
    return r;
}

ProductoVariante ProductoVarianteCache::toEntity() const {
    ProductoVariante e;
    e.idVariante = idVariante.value_or(QString());
    e.idProducto = idProducto.value_or(QString());
    e.nombre = nombreVariante.value_or(QString());
    e.precio = precio.value_or(0);
    // A missing stock reads as 0, so the entity cannot tell it from a stored 0. The cast narrows
    // the value to the entity's int.
    e.stock = static_cast<int>(stock.value_or(0));
    e.sku = sku;
    e.activo = activo.value_or(true);
    // This and sku are passed on without a fallback, so a variant without them stays without them
    // and is not given an invented value.
    e.tipoVehiculo = tipoVehiculo;
    return e;
}

// Keeps the two conditions with the group, which GrupoModificadorCache does not do.
GrupoPersonalizacionEmbedded GrupoPersonalizacionEmbedded::fromEntity(const GrupoPersonalizacion& e) {
    GrupoPersonalizacionEmbedded r;
    r.idGrupo = e.id;
    r.idNegocio = e.idNegocio;
    r.nombreGrupo = e.nombre;
    r.etiquetaDistintiva = e.etiquetaDistintiva;
    r.minSeleccion = e.minSelecciones;
    r.maxSeleccion = e.maxSelecciones;
    r.permitirRepeticion = e.permitirRepeticion;
    r.activo = e.activo;
    r.idVarianteCondicion = e.idVarianteCondicion;
    r.idOpcionCondicion = e.idOpcionCondicion;
    std::vector<OpcionPersonalizacionCache> opciones;
    for (const OpcionPersonalizacion& o : e.opciones) opciones.push_back(OpcionPersonalizacionCache::fromEntity(o));
    // Assigning the vector even when it is empty makes the optional present, so a group with no
    // options is recorded as having an empty list instead of lacking one.
    r.opciones = std::move(opciones);
    return r;
}

GrupoPersonalizacion GrupoPersonalizacionEmbedded::toEntity() const {
    GrupoPersonalizacion e;
    e.id = idGrupo.value_or(QString());
    e.idNegocio = idNegocio.value_or(QString());
    e.nombre = nombreGrupo.value_or(QString());
    e.etiquetaDistintiva = etiquetaDistintiva;
    // A record without limits reads as 0 to 1, the same fallbacks GrupoPersonalizacionModel uses
    // for a row.
    e.minSelecciones = static_cast<int>(minSeleccion.value_or(0));
    e.maxSelecciones = static_cast<int>(maxSeleccion.value_or(1));
    e.permitirRepeticion = permitirRepeticion.value_or(false);
    e.activo = activo.value_or(true);
    e.idVarianteCondicion = idVarianteCondicion;
    e.idOpcionCondicion = idOpcionCondicion;
    // The list must be checked before it is dereferenced; an absent list and an empty one both
    // give an entity with no options.
    if (opciones) {
        for (const OpcionPersonalizacionCache& o : *opciones) e.opciones.append(o.toEntity());
    }
    return e;
}

// Stores the group on its own, not inside a product. The variant and option conditions are not
// copied, so a group that passes through this record comes back with the entity's defaults for
// them.
GrupoModificadorCache GrupoModificadorCache::fromEntity(const GrupoPersonalizacion& e) {
    GrupoModificadorCache r;
    r.idGrupo = e.id;
    r.idNegocio = e.idNegocio;
    r.nombreGrupo = e.nombre;
    r.etiquetaDistintiva = e.etiquetaDistintiva;
    r.minSeleccion = e.minSelecciones;
    r.maxSeleccion = e.maxSelecciones;
    r.permitirRepeticion = e.permitirRepeticion;
    r.activo = e.activo;
    for (const OpcionPersonalizacion& o : e.opciones) r.opciones.push_back(OpcionPersonalizacionCache::fromEntity(o));
    return r;
}

// Unlike the embedded form, these fields are not optional, so they are copied without fallbacks;
// only the limits are cast to the entity's int.
GrupoPersonalizacion GrupoModificadorCache::toEntity() const {
    GrupoPersonalizacion e;
    e.id = idGrupo;
    e.idNegocio = idNegocio;
    e.nombre = nombreGrupo;
    e.etiquetaDistintiva = etiquetaDistintiva;
    e.minSelecciones = static_cast<int>(minSeleccion);
    e.maxSelecciones = static_cast<int>(maxSeleccion);
    e.permitirRepeticion = permitirRepeticion;
    e.activo = activo;
    for (const OpcionPersonalizacionCache& o : opciones) e.opciones.append(o.toEntity());
    return e;
}

// Stores the whole product in one record: variants and groups are converted by their own
// fromEntity and kept in the entity's order.
ProductoCache ProductoCache::fromEntity(const Producto& e) {
    ProductoCache r;
    r.id = e.id;
    r.idNegocio = e.idNegocio;
    r.idCategoria = e.idCategoria;
    r.nombre = e.nombre;
    r.descripcion = e.descripcion;
    r.precioBase = e.precioBase;
    r.unidadMedida = e.unidadMedida;
    r.enStock = e.enStock;
    r.imagenUrl = e.imagenUrl;
    r.sku = e.sku;
    r.activo = e.activo;
    r.controlarStock = e.controlarStock;
    r.publicadoB2c = e.publicadoB2c;
    r.diasDisponible = e.diasDisponible;
    r.horaDisponibleInicio = e.horaDisponibleInicio;
    r.horaDisponibleFin = e.horaDisponibleFin;
    for (const ProductoVariante& v : e.variantes) r.variantes.push_back(ProductoVarianteCache::fromEntity(v));
    for (const GrupoPersonalizacion& g : e.gruposPersonalizacion) {
        // The embedded type is used here because it holds the conditions that tie a group to a
        // variant or option.
        r.gruposPersonalizacion.push_back(GrupoPersonalizacionEmbedded::fromEntity(g));
    }
    r.tipoProducto = e.tipoProducto;
    r.modalidadServicio = e.modalidadServicio;
    return r;
}

Producto ProductoCache::toEntity() const {
    Producto e;
    e.id = id;
    e.idNegocio = idNegocio;
    e.idCategoria = idCategoria;
    e.nombre = nombre;
    e.descripcion = descripcion;
    e.precioBase = precioBase;
    e.unidadMedida = unidadMedida;
    e.enStock = enStock;
    e.imagenUrl = imagenUrl;
    e.sku = sku;
    e.activo = activo;
    e.controlarStock = controlarStock;
    e.publicadoB2c = publicadoB2c;
    e.diasDisponible = diasDisponible;
    e.horaDisponibleInicio = horaDisponibleInicio;
    e.horaDisponibleFin = horaDisponibleFin;
    for (const ProductoVarianteCache& v : variantes) e.variantes.append(v.toEntity());
    for (const GrupoPersonalizacionEmbedded& g : gruposPersonalizacion) e.gruposPersonalizacion.append(g.toEntity());
    // A record without a product type reads as "fisico", while the modality on the next line is
    // passed on as it is, with no "general" fallback like the one categories have.
    e.tipoProducto = tipoProducto.value_or(u"fisico"_s);
    e.modalidadServicio = modalidadServicio;
    return e;
}
