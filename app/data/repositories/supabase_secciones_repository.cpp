/*
 * Keeps a business's sections in the local cache and serves the live list from it. REST and
 * realtime rows are mirrored into the cache, and each cache change makes the list read it again.
 * Writes wait for the back end and then change the cache, which in turn notifies the listeners; if
 * the back end fails, the cache is not touched.
 */
#include "data/repositories/supabase_secciones_repository.h"

#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/datasources/local/cache_mirror.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/seccion_area_model.h"
#include "data/repositories/espejo_realtime.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;
using espejo_realtime::log;

namespace {

// One row that throws abandons the whole list, so a partial answer is not mirrored.
QList<SeccionArea> aSecciones(const QJsonArray& rows) {
    QList<SeccionArea> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(SeccionAreaModel::fromJson(v.toObject()));
    return out;
}

}  // namespace

SupabaseSeccionesRepository::SupabaseSeccionesRepository(backendkit::BackendClient& client, LocalStore& store)
    : client_(client), store_(store) {}

// The scope is the whole section cache, so this takes complete lists; single sections are stored
// with put.
void SupabaseSeccionesRepository::espejar(const QList<SeccionArea>& secciones) {
    cache_mirror::mirror(store_, store_.seccionCaches(), store_.seccionCaches().filter(),
                         cache_mirror::toRows<SeccionCache>(secciones));
}

QList<SeccionArea> SupabaseSeccionesRepository::cacheTodas() const {
    return cache_mirror::toEntities<SeccionArea>(store_.seccionCaches().filter().findAll());
}

QCoro::Task<QList<SeccionArea>> SupabaseSeccionesRepository::getSeccionesByNegocio(QString idNegocio) {
    try {
        // Must be read before the wait. If a section is renamed while the request is under way,
        // the count differs afterwards and the older rows are returned without overwriting the
        // rename in the cache.
        const quint64 antes = store_.seccionCaches().changeCount();
        const QJsonArray rows = co_await client_.from(u"secciones_areas"_s).select().eq(u"id_negocio"_s, idNegocio);
        const QList<SeccionArea> secciones = aSecciones(rows);
        // A write or a live list that reached the cache meanwhile is newer than this answer.
        if (store_.seccionCaches().changeCount() == antes) espejar(secciones);
        co_return secciones;
    } catch (const std::exception& e) {
        log(u"[SeccionesRepository] Error al obtener secciones REST: "_s + errorText(e));
    }
    // Reached only after a failure, which makes the last mirrored sections the answer when there
    // is no connection.
    co_return cacheTodas();
}

// Started without being awaited by the live list, so what escapes the read, such as a failing
// cache, is logged here. Its result arrives through the cache watch.
QCoro::Task<> SupabaseSeccionesRepository::cargaInicial(QString idNegocio) {
    try {
        co_await getSeccionesByNegocio(std::move(idNegocio));
    } catch (const std::exception& e) {
        log(u"[SeccionesRepository] Error en carga inicial REST: "_s + errorText(e));
    }
}

// Sets up one listener's subscriptions and returns the function that ends them. The callbacks use
// `this`, so the repository must outlive them.
Stream<QList<SeccionArea>> SupabaseSeccionesRepository::watchSecciones(QString idNegocio) {
    return Stream<QList<SeccionArea>>(
        [this, idNegocio](Stream<QList<SeccionArea>>::ListenerPtr l) -> std::function<void()> {
            struct Suscripciones {
                WatchHandle secciones;
                QPointer<backendkit::RowStream> remoto;
            };
            auto s = std::make_shared<Suscripciones>();
            // Captures the listener but not `s`, so the watch held by `s` does not refer back to
            // it. A failed read skips this emission and leaves the subscription running.
            auto emitir = [this, l] {
                if (l->cancelled) return;
                try {
                    l->data(cacheTodas());
                } catch (const std::exception& e) {
                    log(u"[SeccionesRepository] Error al leer caché local: "_s + errorText(e));
                }
            };
            s->secciones = store_.seccionCaches().watchLazy(emitir);
            // Shows the cached sections at once, before the back end has answered. The watch is
            // already in place, so a later change is not missed.
            emitir();
            (void)cargaInicial(idNegocio);
            // Live rows are only mirrored; the watch above does the emitting.
            s->remoto = espejo_realtime::abrir(client_, u"secciones_areas"_s, u"id_seccion"_s, idNegocio,
                                               [this](const QJsonArray& rows) { espejar(aSecciones(rows)); },
                                               {u"[SeccionesRepository] Error procesando stream Supabase: "_s,
                                                u"[SeccionesRepository] Error en stream Supabase: "_s,
                                                u"[SeccionesRepository] No se pudo inicializar stream Supabase: "_s});
            return [s] {
                // The watch is cancelled first, then the stream is left to the event loop, as it
                // may be the one whose callback is running. The pointer is null if the stream is
                // already gone.
                s->secciones.cancel();
                if (s->remoto) s->remoto->deleteLater();
            };
        });
}

QCoro::Task<> SupabaseSeccionesRepository::createSeccion(SeccionArea seccion, QString idNegocio) {
    const QJsonObject row = SeccionAreaModel::toJson(seccion, idNegocio);
    // Only the new id is asked for. The remaining cached fields come from the `seccion` passed in,
    // so values the back end changed on insert show up with the next mirrored list.
    const QJsonObject creada =
        co_await client_.from(u"secciones_areas"_s).insert(row).select(u"id_seccion"_s).single();
    seccion.id = creada.value(u"id_seccion"_s).toString();
    store_.writeTxn([&] { store_.seccionCaches().put(SeccionCache::fromEntity(seccion)); });
}

// Four columns are sent, while the cached row is replaced by the whole `seccion`; its name, color
// and lock must therefore be current.
QCoro::Task<> SupabaseSeccionesRepository::updateLayoutSeccion(SeccionArea seccion) {
    const QJsonObject cambio{{u"pos_x"_s, seccion.posX},
                             {u"pos_y"_s, seccion.posY},
                             {u"ancho"_s, seccion.ancho},
                             {u"alto"_s, seccion.alto}};
    co_await client_.from(u"secciones_areas"_s).update(cambio).eq(u"id_seccion"_s, seccion.id);
    store_.writeTxn([&] { store_.seccionCaches().put(SeccionCache::fromEntity(seccion)); });
}

// Shared path of the lock, color and name changes. `columna` and `enCache` must describe the same
// field, or the cache and the back end drift apart.
QCoro::Task<> SupabaseSeccionesRepository::cambiarColumna(QString idSeccion, QString columna, QJsonValue valor,
                                                          std::function<void(SeccionCache&)> enCache) {
    const QJsonObject cambio{{columna, valor}};
    co_await client_.from(u"secciones_areas"_s).update(cambio).eq(u"id_seccion"_s, idSeccion);
    // Fetched after the wait, so changes made to other fields meanwhile are kept. A section that
    // is not cached is left for the next mirrored list.
    std::optional<SeccionCache> fila = store_.seccionCaches().get(idSeccion);
    if (!fila) co_return;
    enCache(*fila);
    store_.writeTxn([&] { store_.seccionCaches().put(*fila); });
}

QCoro::Task<> SupabaseSeccionesRepository::updateBloqueoSeccion(QString idSeccion, bool bloqueado) {
    std::function<void(SeccionCache&)> enCache = [bloqueado](SeccionCache& c) { c.bloqueado = bloqueado; };
    co_await cambiarColumna(idSeccion, u"bloqueado"_s, bloqueado, enCache);
}

QCoro::Task<> SupabaseSeccionesRepository::changeColorSeccion(QString idSeccion, QString colorHex) {
    std::function<void(SeccionCache&)> enCache = [colorHex](SeccionCache& c) { c.colorHex = colorHex; };
    co_await cambiarColumna(idSeccion, u"color_hex"_s, colorHex, enCache);
}

QCoro::Task<> SupabaseSeccionesRepository::renameSeccion(QString idSeccion, QString nuevoNombre) {
    std::function<void(SeccionCache&)> enCache = [nuevoNombre](SeccionCache& c) { c.nombre = nuevoNombre; };
    co_await cambiarColumna(idSeccion, u"nombre"_s, nuevoNombre, enCache);
}

// Unlike a table, which is only flagged inactive, a section is deleted on both sides.
QCoro::Task<> SupabaseSeccionesRepository::deleteSeccion(QString idSeccion) {
    co_await client_.from(u"secciones_areas"_s).delete_().eq(u"id_seccion"_s, idSeccion);
    store_.writeTxn([&] { store_.seccionCaches().remove(idSeccion); });
}
