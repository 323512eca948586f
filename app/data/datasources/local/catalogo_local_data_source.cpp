/*
 * Keeps a local copy of each business's catalogue, converting entities to cache rows on the way in
 * and back on the way out. List saves go through cache_mirror::mirror, which removes what the new
 * list lacks, while single saves put one row and leave the rest. Nothing here awaits, so the store
 * work is done by the time a call returns, and co_return is what makes each body a coroutine.
 */
#include "data/datasources/local/catalogo_local_data_source.h"

#include "data/datasources/local/cache_mirror.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "domain/entities/categoria.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto.h"

#include <QtCore/QSet>

using cache_mirror::mirror;
using cache_mirror::toEntities;
using cache_mirror::toRows;

// With a, b and c stored, saving b and d removes a and c and puts b and d in one transaction. An
// empty list therefore clears the business's products. Removal looks only at rows of idNegocio, so
// the products passed should all belong to it.
QCoro::Task<> CatalogoLocalDataSource::saveProductos(QString idNegocio, QList<Producto> productos) {
    const auto rows = toRows<ProductoCache>(productos);
    mirror(db_, db_.productoCaches(), db_.productoCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

QCoro::Task<QList<Producto>> CatalogoLocalDataSource::getProductos(QString idNegocio, bool soloActivos) {
    auto query = db_.productoCaches().filter().idNegocioEqualTo(idNegocio);
    // Narrows query in place, which is why the result of the call can be ignored.
    if (soloActivos) query.activoEqualTo();
    co_return toEntities<Producto>(query.sortByNombre().findAll());
}

QCoro::Task<> CatalogoLocalDataSource::saveCategorias(QString idNegocio, QList<Categoria> categorias) {
    const auto rows = toRows<CategoriaCache>(categorias);
    mirror(db_, db_.categoriaCaches(), db_.categoriaCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

// Inactive categories stay stored but are not returned, and there is no switch for it as in
// getProductos.
QCoro::Task<QList<Categoria>> CatalogoLocalDataSource::getCategorias(QString idNegocio) {
    co_return toEntities<Categoria>(
        db_.categoriaCaches().filter().idNegocioEqualTo(idNegocio).activoEqualTo().sortByNombre().findAll());
}

QCoro::Task<> CatalogoLocalDataSource::saveGruposModificadores(QString idNegocio, QList<GrupoPersonalizacion> grupos) {
    const auto rows = toRows<GrupoModificadorCache>(grupos);
    mirror(db_, db_.grupoModificadorCaches(), db_.grupoModificadorCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

QCoro::Task<QList<GrupoPersonalizacion>> CatalogoLocalDataSource::getGruposModificadores(QString idNegocio) {
    co_return toEntities<GrupoPersonalizacion>(
        db_.grupoModificadorCaches().filter().idNegocioEqualTo(idNegocio).activoEqualTo().sortByNombreGrupo().findAll());
}

QCoro::Task<> CatalogoLocalDataSource::saveProducto(Producto producto) {
    const ProductoCache row = ProductoCache::fromEntity(producto);
    db_.writeTxn([&] { db_.productoCaches().put(row); });
    co_return;
}

QCoro::Task<> CatalogoLocalDataSource::saveCategoria(Categoria categoria) {
    const CategoriaCache row = CategoriaCache::fromEntity(categoria);
    db_.writeTxn([&] { db_.categoriaCaches().put(row); });
    co_return;
}

QCoro::Task<> CatalogoLocalDataSource::saveGrupoModificador(GrupoPersonalizacion grupo) {
    const GrupoModificadorCache row = GrupoModificadorCache::fromEntity(grupo);
    db_.writeTxn([&] { db_.grupoModificadorCaches().put(row); });
    co_return;
}

// No filter on activo, so a group switched off by eliminarGrupoModificador is still found here
// while getGruposModificadores leaves it out.
QCoro::Task<std::optional<GrupoPersonalizacion>> CatalogoLocalDataSource::getGrupoModificador(QString idGrupo) {
    const std::optional<GrupoModificadorCache> row =
        db_.grupoModificadorCaches().filter().idGrupoEqualTo(idGrupo).findFirst();
    if (!row) co_return std::nullopt;
    co_return row->toEntity();
}

QCoro::Task<> CatalogoLocalDataSource::eliminarGrupoModificador(QString idGrupo) {
    db_.writeTxn([&] {
        // Reading inside the transaction keeps another write from slipping in between the lookup
        // and the put, which would otherwise restore old fields.
        std::optional<GrupoModificadorCache> row = db_.grupoModificadorCaches().filter().idGrupoEqualTo(idGrupo).findFirst();
        // Leaves the lambda only; the transaction ends with nothing written.
        if (!row) return;
        row->activo = false;
        db_.grupoModificadorCaches().put(*row);
    });
    co_return;
}
