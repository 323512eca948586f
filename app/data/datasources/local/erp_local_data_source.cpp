/*
 * Keeps the local copy of a business's groups, ERP categories and movements. Lists are saved
 * either by mirroring, which also removes rows the new list lacks, or by putting rows on top of
 * what is there. Reads of groups and categories pass through cache rows, while movements are built
 * directly from stored rows. Each call finishes its store work before returning, since nothing is
 * awaited.
 */
#include "data/datasources/local/erp_local_data_source.h"

#include "data/datasources/local/cache_mirror.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/datasources/local/stored_row.h"
#include "data/models/local/stored_text_pool.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

#include <QtCore/QSet>

using cache_mirror::mirror;
using cache_mirror::toEntities;
using cache_mirror::toRows;

QCoro::Task<QList<GrupoNegocio>> ErpLocalDataSource::getGrupos(QString idNegocio) {
    co_return toEntities<GrupoNegocio>(
        db_.grupoNegocioCaches().filter().idNegocioEqualTo(idNegocio).activoEqualTo().sortByOrden().findAll());
}

// Replaces the business's whole set, so grupos must be the full list: a partial one deletes the
// groups it lacks, and an empty one deletes them all.
QCoro::Task<> ErpLocalDataSource::saveGrupos(QString idNegocio, QList<GrupoNegocio> grupos) {
    const auto rows = toRows<GrupoNegocioCache>(grupos);
    mirror(db_, db_.grupoNegocioCaches(), db_.grupoNegocioCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

QCoro::Task<> ErpLocalDataSource::saveGrupo(GrupoNegocio grupo) {
    const GrupoNegocioCache row = GrupoNegocioCache::fromEntity(grupo);
    db_.writeTxn([&] { db_.grupoNegocioCaches().put(row); });
    co_return;
}

QCoro::Task<> ErpLocalDataSource::deleteGrupo(QString idGrupo) {
    db_.writeTxn([&] {
        // The store removes by the row's own key, so the row is looked up by idGrupo first. An
        // unknown id changes nothing.
        const auto row = db_.grupoNegocioCaches().filter().idGrupoEqualTo(idGrupo).findFirst();
        if (row) db_.grupoNegocioCaches().remove(row->key());
    });
    co_return;
}

// Categories are ordered by orden, and those with the same orden by nombre.
QCoro::Task<QList<ErpCategoria>> ErpLocalDataSource::getCategorias(QString idNegocio) {
    co_return toEntities<ErpCategoria>(db_.erpCategoriaCaches()
                                           .filter()
                                           .idNegocioEqualTo(idNegocio)
                                           .activoEqualTo()
                                           .sortByOrden()
                                           .thenByNombre()
                                           .findAll());
}

QCoro::Task<> ErpLocalDataSource::saveCategorias(QString idNegocio, QList<ErpCategoria> categorias) {
    const auto rows = toRows<ErpCategoriaCache>(categorias);
    mirror(db_, db_.erpCategoriaCaches(), db_.erpCategoriaCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

QCoro::Task<> ErpLocalDataSource::saveCategoria(ErpCategoria categoria) {
    const ErpCategoriaCache row = ErpCategoriaCache::fromEntity(categoria);
    db_.writeTxn([&] { db_.erpCategoriaCaches().put(row); });
    co_return;
}

// Takes the row out of the store instead of marking it inactive, so nothing remains to be found by
// a later read. Lookup and removal share one transaction, so the key cannot go stale between them.
QCoro::Task<> ErpLocalDataSource::deleteCategoria(QString idCategoriaErp) {
    db_.writeTxn([&] {
        const auto row = db_.erpCategoriaCaches().filter().idCategoriaErpEqualTo(idCategoriaErp).findFirst();
        if (row) db_.erpCategoriaCaches().remove(row->key());
    });
    co_return;
}

QCoro::Task<QList<ErpTransaccion>> ErpLocalDataSource::getTransacciones(QString idNegocio) {
    // Read straight into the movements: a year of them goes through no record in between.
    const auto query = db_.erpTransaccionCaches().filter().idNegocioEqualTo(idNegocio).sortByFechaDesc();
    QList<ErpTransaccion> out;
    // Sized from the same query that is read below, so the list does not regrow as rows arrive.
    out.reserve(query.count());
    // One pool serves all the rows of this read and is passed to each conversion; it must be
    // declared outside the row callback, or each row would start with an empty one.
    StoredTextPool repetidos;
    query.eachRow([&](const StoredRow& row) { out.append(ErpTransaccionCache::entityFromRow(row, repetidos)); });
    co_return out;
}

// Adds to the stored movements and removes none, so it suits a partial list;
// reemplazarTransacciones is for a complete one.
QCoro::Task<> ErpLocalDataSource::saveTransacciones(QList<ErpTransaccion> transacciones) {
    const auto rows = toRows<ErpTransaccionCache>(transacciones);
    db_.writeTxn([&] { db_.erpTransaccionCaches().putAll(rows); });
    co_return;
}

// Movements of idNegocio that are not in the list are deleted, so passing one page or one period
// would lose the others.
QCoro::Task<> ErpLocalDataSource::reemplazarTransacciones(QString idNegocio, QList<ErpTransaccion> transacciones) {
    const auto rows = toRows<ErpTransaccionCache>(transacciones);
    mirror(db_, db_.erpTransaccionCaches(), db_.erpTransaccionCaches().filter().idNegocioEqualTo(idNegocio), rows);
    co_return;
}

QCoro::Task<> ErpLocalDataSource::saveTransaccion(ErpTransaccion transaccion) {
    const ErpTransaccionCache row = ErpTransaccionCache::fromEntity(transaccion);
    db_.writeTxn([&] { db_.erpTransaccionCaches().put(row); });
    co_return;
}
