/*
 * Keeps a local copy of the dining areas and feeds the live list from it. The one-off read and the
 * realtime stream both write into AreaMesaCache through espejar, and a watch on that cache
 * notifies the listeners, so data travels from server to cache to listener. Creating, updating and
 * deactivating go to the server first and touch the cache only once it has accepted them.
 */
#include "data/repositories/supabase_areas_repository.h"

#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/datasources/local/cache_mirror.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/area_mesa_dto.h"
#include "data/repositories/espejo_realtime.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;
using espejo_realtime::log;

namespace {

// The one-off query already filters on activa and passes false. The realtime stream is opened by
// business only, so its rows can include inactive areas and watchAreas passes true.
QList<AreaMesa> aAreas(const QJsonArray& rows, bool soloActivas) {
    QList<AreaMesa> out;
    for (const QJsonValue& v : rows) {
        const AreaMesa a = AreaMesaDto::fromJson(v.toObject()).toDomain();
        if (!soloActivas || a.activa) out.append(a);
    }
    return out;
}

}  // namespace

SupabaseAreasRepository::SupabaseAreasRepository(backendkit::BackendClient& client, LocalStore& store)
    : client_(client), store_(store) {}

void SupabaseAreasRepository::espejar(const QList<AreaMesa>& activas) {
    // The scope handed over is the whole cache, so call this with the complete list of active
    // areas and not with a part of it.
    cache_mirror::mirror(store_, store_.areaMesaCaches(), store_.areaMesaCaches().filter(),
                         cache_mirror::toRows<AreaMesaCache>(activas));
}

QList<AreaMesa> SupabaseAreasRepository::cacheActivas() const {
    return cache_mirror::toEntities<AreaMesa>(
        store_.areaMesaCaches().filter().activaEqualTo().sortByOrden().findAll());
}

QCoro::Task<QList<AreaMesa>> SupabaseAreasRepository::getAreasByNegocio(QString idNegocio) {
    try {
        // The change count is taken before the request and compared after it. With 7 before and 7
        // after, the answer is mirrored; with 8 after, the cache was written meanwhile and is left
        // alone, though the caller still gets the answer.
        const quint64 antes = store_.areaMesaCaches().changeCount();
        const QJsonArray rows =
            co_await client_.from(u"areas_mesas"_s).select().eq(u"id_negocio"_s, idNegocio).eq(u"activa"_s, true);
        const QList<AreaMesa> areas = aAreas(rows, false);
        // A write or a live list that reached the cache meanwhile is newer than this answer.
        if (store_.areaMesaCaches().changeCount() == antes) espejar(areas);
        co_return areas;
    } catch (const std::exception& e) {
        log(u"[AreasRepository] fallo remoto en getAreasByNegocio, usando caché local: "_s + errorText(e));
    }
    co_return cacheActivas();
}

QCoro::Task<> SupabaseAreasRepository::cargaInicial(QString idNegocio) {
    try {
        // The returned list is dropped on purpose: what counts here is the rows the call puts in
        // the cache, which the watch then delivers.
        co_await getAreasByNegocio(std::move(idNegocio));
    } catch (const std::exception& e) {
        log(u"[AreasRepository] Error en carga inicial REST: "_s + errorText(e));
    }
}

Stream<QList<AreaMesa>> SupabaseAreasRepository::watchAreas(QString idNegocio) {
    return Stream<QList<AreaMesa>>([this, idNegocio](Stream<QList<AreaMesa>>::ListenerPtr l) -> std::function<void()> {
        struct Suscripciones {
            WatchHandle areas;
            QPointer<backendkit::RowStream> remoto;
        };
        // Shared with the cancel function returned below, which needs both subscriptions after
        // this setup has ended.
        auto s = std::make_shared<Suscripciones>();
        // The watch starts before the load and the realtime stream, so cached areas can be served
        // without a connection and what those two write is seen.
        s->areas = store_.areaMesaCaches().filter().activaEqualTo().sortByOrden().watch(
            [l](const std::vector<AreaMesaCache>& rows) {
                // A failed conversion goes to the listener as a stream error and does not escape
                // into the store's notification.
                try {
                    l->data(cache_mirror::toEntities<AreaMesa>(rows));
                } catch (...) {
                    l->error(std::current_exception());
                }
            },
            true);
        (void)cargaInicial(idNegocio);
        // The load and this stream run side by side. The change count in getAreasByNegocio keeps a
        // slow load from overwriting a newer live list.
        s->remoto = espejo_realtime::abrir(
            client_, u"areas_mesas"_s, u"id_area"_s, idNegocio,
            [this](const QJsonArray& rows) { espejar(aAreas(rows, true)); },
            {u"[AreasRepository] No se pudieron copiar las áreas del servidor a la caché local: "_s,
             u"[AreasRepository] Error en stream de Supabase: "_s,
             u"[AreasRepository] Error al iniciar stream de Supabase: "_s});
        return [s] {
            // The stream object may already be gone, in which case the QPointer is null.
            // deleteLater leaves its deletion to the event loop, so cancelling from within one of
            // its own signals does not destroy it midway.
            s->areas.cancel();
            if (s->remoto) s->remoto->deleteLater();
        };
    });
}

QCoro::Task<AreaMesa> SupabaseAreasRepository::createArea(AreaMesa area, QString idNegocio) {
    QJsonObject row = AreaMesaDto::fromDomain(area).toJson();
    // An empty id is taken out so that the insert does not store empty text as the key; the id
    // then comes from the returned row.
    if (row.value(u"id_area"_s).toString().isEmpty()) row.remove(u"id_area"_s);
    row.insert(u"id_negocio"_s, idNegocio);
    const QJsonObject creada = co_await client_.from(u"areas_mesas"_s).insert(row).select().single();
    const AreaMesa nueva = AreaMesaDto::fromJson(creada).toDomain();
    store_.writeTxn([&] { store_.areaMesaCaches().put(AreaMesaCache::fromEntity(nueva)); });
    co_return nueva;
}

QCoro::Task<> SupabaseAreasRepository::updateArea(AreaMesa area) {
    const QJsonObject row{{u"id_area"_s, area.id},
                          {u"nombre"_s, area.nombre},
                          {u"activa"_s, area.activa},
                          {u"orden"_s, area.orden}};
    co_await client_.from(u"areas_mesas"_s).update(row).eq(u"id_area"_s, area.id);
    store_.writeTxn([&] { store_.areaMesaCaches().put(AreaMesaCache::fromEntity(area)); });
}

QCoro::Task<> SupabaseAreasRepository::deleteArea(QString idArea) {
    const QJsonObject cambio{{u"activa"_s, false}};
    co_await client_.from(u"areas_mesas"_s).update(cambio).eq(u"id_area"_s, idArea);
    // An area that is not cached needs no change. A cached one stays as an inactive row, which the
    // active filter of the watch then leaves out.
    std::optional<AreaMesaCache> fila = store_.areaMesaCaches().get(idArea);
    if (!fila) co_return;
    fila->activa = false;
    store_.writeTxn([&] { store_.areaMesaCaches().put(*fila); });
}
