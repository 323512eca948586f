/*
 * Serves a business's tables out of the local cache while keeping that cache in step with the back
 * end. A read fetches the active rows, mirrors them and falls back to the cache when anything
 * fails. The live list does not emit server rows directly: REST and realtime answers are written
 * to the cache, and changes in the table or sale caches trigger a new read that overlays
 * occupation from unsent sales. The writes await the back end before touching the cache, so a
 * remote failure leaves the cached rows as they were and reaches the caller as an exception.
 */
#include "data/repositories/supabase_mesas_repository.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/datasources/local/cache_mirror.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/mesa_dto.h"
#include "data/repositories/espejo_realtime.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;
using espejo_realtime::log;

namespace {

// Keeps the order of the rows. An exception on one row abandons the whole list, so a half-read
// answer is not mirrored.
QList<Mesa> aMesas(const QJsonArray& rows) {
    QList<Mesa> out;
    out.reserve(rows.size());
    for (const QJsonValue& v : rows) out.append(MesaDto::fromJson(v.toObject()).toDomain());
    return out;
}

// The REST query asks for active rows itself; realtime rows pass through here so that both sources
// mirror the same set.
QList<Mesa> soloActivas(const QList<Mesa>& mesas) {
    QList<Mesa> out;
    for (const Mesa& m : mesas)
        if (m.activa) out.append(m);
    return out;
}

}  // namespace

SupabaseMesasRepository::SupabaseMesasRepository(backendkit::BackendClient& client, LocalStore& store)
    : client_(client), store_(store) {}

// The unfiltered query makes the whole table cache the scope of the mirroring, so callers hand
// over a complete list of active tables. Changes to single rows use put instead.
void SupabaseMesasRepository::espejar(const QList<Mesa>& activas) {
    cache_mirror::mirror(store_, store_.mesaCaches(), store_.mesaCaches().filter(),
                         cache_mirror::toRows<MesaCache>(activas));
}

// The active filter matters because deactivateMesa leaves its row in the cache with `activa`
// false.
QList<Mesa> SupabaseMesasRepository::cacheActivas() const {
    return cache_mirror::toEntities<Mesa>(store_.mesaCaches().filter().activaEqualTo().sortByNombre().findAll());
}

QCoro::Task<QList<Mesa>> SupabaseMesasRepository::getMesasByNegocio(QString idNegocio) {
    try {
        // Taken before the request suspends, since other code can write the cache during the wait.
        // If it reads 7 here and a rename moves it to 8 before the rows arrive, the rows are still
        // returned but not mirrored, and the rename survives in the cache.
        const quint64 antes = store_.mesaCaches().changeCount();
        const QJsonArray rows =
            co_await client_.from(u"mesas"_s).select().eq(u"id_negocio"_s, idNegocio).eq(u"activa"_s, true);
        const QList<Mesa> mesas = aMesas(rows);
        // A write or a live list that reached the cache meanwhile is newer than this answer.
        if (store_.mesaCaches().changeCount() == antes) espejar(mesas);
        co_return mesas;
    } catch (const std::exception& e) {
        log(u"[MesasRepository] fallo remoto en getMesasByNegocio, usando caché local: "_s + errorText(e));
    }
    // Reached only when the block above threw, be it in the request, in reading a row or in
    // mirroring. An exception from this cache read goes on to the caller; for the live list,
    // cargaInicial catches it.
    co_return cacheActivas();
}

namespace {

// The table an unsent sale holds: an open sale (not cancelled, not paid and
// delivered) that names one; none for a closed sale or unreadable text.
std::optional<QString> mesaRetenida(const QString& ventaJson) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(ventaJson.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array, parses without error, so it needs its
    // own check and its own log text.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        log(u"[MesasRepository] Error parseando venta offline para estatus: "_s +
            (error.error != QJsonParseError::NoError ? error.errorString() : u"no es un objeto"_s));
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    // A missing or non-string value gives an empty string, which below counts as naming no table.
    const QString idMesa = o.value(u"id_mesa"_s).toString();
    const QString estadoVenta = o.value(u"estado_venta"_s).toString().toLower();
    const QString estadoPedido = o.value(u"estado_pedido"_s).toString().toLower();
    // Payment alone does not release a table: "pagada" with "pendiente" still holds it, "pagada"
    // with "entregado" does not, and "cancelada" releases it whatever the order's state. The
    // lowercasing above makes "Pagada" count as well.
    const bool cerrada = estadoVenta == u"cancelada"_s || (estadoVenta == u"pagada"_s && estadoPedido == u"entregado"_s);
    if (idMesa.isEmpty() || cerrada) return std::nullopt;
    return idMesa;
}

}  // namespace

// One-off form: the memo starts empty and is dropped, so each unsent sale is parsed.
QSet<QString> SupabaseMesasRepository::mesasRetenidas(const std::vector<VentaCache>& sinEnviar) {
    MemoRetenciones memo;
    return mesasRetenidas(sinEnviar, memo);
}

// Builds a new memo from the sales seen in this pass and swaps it in at the end, which is how
// entries for vanished sales disappear without a separate cleanup.
QSet<QString> SupabaseMesasRepository::mesasRetenidas(const std::vector<VentaCache>& sinEnviar, MemoRetenciones& memo) {
    QSet<QString> out;
    MemoRetenciones vigente;
    vigente.reserve(qsizetype(sinEnviar.size()));
    for (const VentaCache& v : sinEnviar) {
        // Callers may pass any list, so sent sales and those without text are skipped here too;
        // they get no entry in the new memo.
        if (v.isSynced || !v.ventaJson) continue;
        auto it = memo.constFind(v.idVenta);
        // The id finds the entry, but the stored text must also match: a sale edited from
        // "pendiente" to "entregado" keeps its id and is parsed again. Unreadable text is
        // remembered as holding no table, so it is logged once per text instead of at each
        // emission.
        RetencionVenta r = it != memo.constEnd() && it->ventaJson == *v.ventaJson
                               ? *it
                               : RetencionVenta{*v.ventaJson, mesaRetenida(*v.ventaJson)};
        if (r.idMesa) out.insert(*r.idMesa);
        // Must come after the table id has been read, because `r` is moved from here.
        vigente.insert(v.idVenta, std::move(r));
    }
    // Sales sent or gone meanwhile are forgotten.
    memo = std::move(vigente);
    return out;
}

QList<Mesa> SupabaseMesasRepository::mesasConOcupacion() const {
    MemoRetenciones memo;
    return mesasConOcupacion(memo);
}

// Only the returned copies are changed. The cached row keeps its stored status, so the table shows
// that status again once no unsent sale holds it. The overlay can mark a table occupied but never
// frees one.
QList<Mesa> SupabaseMesasRepository::mesasConOcupacion(MemoRetenciones& memo) const {
    QList<Mesa> mesas = cacheActivas();
    const QSet<QString> retenidas =
        mesasRetenidas(store_.ventaCaches().filter().isSyncedEqualTo(false).findAll(), memo);
    for (Mesa& m : mesas)
        if (retenidas.contains(m.id)) m.estatus = MesaEstatus::ocupada;
    return mesas;
}

// The live list starts this without awaiting it, so an exception would have no one to receive it
// and is logged instead. The returned list is dropped: the rows reach listeners through the cache.
QCoro::Task<> SupabaseMesasRepository::cargaInicial(QString idNegocio) {
    try {
        co_await getMesasByNegocio(std::move(idNegocio));
    } catch (const std::exception& e) {
        log(u"[MesasRepository] Error en carga inicial REST: "_s + errorText(e));
    }
}

// The outer function runs for a listener and returns what cancels its subscriptions. The callbacks
// hold a bare `this`, so the repository must outlive them.
Stream<QList<Mesa>> SupabaseMesasRepository::watchMesas(QString idNegocio) {
    return Stream<QList<Mesa>>([this, idNegocio](Stream<QList<Mesa>>::ListenerPtr l) -> std::function<void()> {
        // State of one listener. `remoto` is a QPointer, so it reads null if the stream object was
        // destroyed before the cancellation.
        struct Suscripciones {
            WatchHandle mesas, ventas;
            QPointer<backendkit::RowStream> remoto;
            MemoRetenciones retenciones;
        };
        auto s = std::make_shared<Suscripciones>();
        // `emitir` is handed to the watches whose handles `s` holds, so a strong capture there
        // could keep `s` alive through itself. The cancel function carries the strong reference;
        // once that is gone, emissions stop.
        std::weak_ptr<Suscripciones> w = s;
        auto emitir = [this, l, w] {
            if (l->cancelled) return;
            const std::shared_ptr<Suscripciones> vivas = w.lock();
            if (!vivas) return;
            try {
                l->data(mesasConOcupacion(vivas->retenciones));
            } catch (const std::exception& e) {
                log(u"[MesasRepository] Error en emitUpdatedMesas: "_s + errorText(e));
            }
        };
        // The rows passed in are ignored, because the list has to be read again together with the
        // unsent sales.
        s->mesas = store_.mesaCaches().filter().activaEqualTo().sortByNombre().watch(
            [emitir](const std::vector<MesaCache>&) { emitir(); }, true);
        // A sale saved or sent can change a table's occupation without touching the table's own
        // row.
        s->ventas = store_.ventaCaches().watchLazy(emitir);
        (void)cargaInicial(idNegocio);
        // Runs alongside the initial load. If live rows reach the cache first, the change count
        // has moved and the late REST answer is not mirrored over them.
        s->remoto = espejo_realtime::abrir(
            client_, u"mesas"_s, u"id_mesa"_s, idNegocio,
            [this](const QJsonArray& rows) { espejar(soloActivas(aMesas(rows))); },
            {u"[MesasRepository] No se pudieron copiar las mesas del servidor a la caché local: "_s,
             u"[MesasRepository] Error en stream de Supabase: "_s,
             u"[MesasRepository] Error al iniciar stream de Supabase: "_s});
        // deleteLater leaves the destruction to the event loop, so cancelling from within one of
        // the stream's own callbacks does not destroy it in the middle of a call.
        return [s] {
            s->mesas.cancel();
            s->ventas.cancel();
            if (s->remoto) s->remoto->deleteLater();
        };
    });
}

QCoro::Task<> SupabaseMesasRepository::createMesa(Mesa mesa, QString idNegocio) {
    QJsonObject row = MesaDto::fromDomain(mesa).toJson();
    // The back end assigns the id, so the cached row is built from the row it returns and not from
    // `mesa`.
    row.remove(u"id_mesa"_s);
    row.insert(u"id_negocio"_s, idNegocio);
    const QJsonObject creada = co_await client_.from(u"mesas"_s).insert(row).select().single();
    const Mesa nueva = MesaDto::fromJson(creada).toDomain();
    store_.writeTxn([&] { store_.mesaCaches().put(MesaCache::fromEntity(nueva)); });
}

// Only the geometry is sent, but the cache takes the whole `mesa`, so its other fields must be
// current when this is called.
QCoro::Task<> SupabaseMesasRepository::updateLayoutMesa(Mesa mesa) {
    const QJsonObject cambio{{u"pos_x"_s, mesa.posX},
                             {u"pos_y"_s, mesa.posY},
                             {u"ancho"_s, mesa.ancho},
                             {u"alto"_s, mesa.alto},
                             {u"forma"_s, mesa.forma.toDb()}};
    co_await client_.from(u"mesas"_s).update(cambio).eq(u"id_mesa"_s, mesa.id);
    store_.writeTxn([&] { store_.mesaCaches().put(MesaCache::fromEntity(mesa)); });
}

QCoro::Task<> SupabaseMesasRepository::updateEstatus(QString idMesa, MesaEstatus estatus) {
    const QJsonObject args{{u"p_id_mesa"_s, idMesa}, {u"p_estatus"_s, estatus.toDb()}};
    co_await client_.rpc(u"fn_cambiar_estatus_mesa"_s, args);
    // Read after the wait, so the change is applied to the row as it stands now and not to a copy
    // from before the request.
    std::optional<MesaCache> fila = store_.mesaCaches().get(idMesa);
    if (!fila) co_return;
    fila->estatus = static_cast<int>(estatus);
    // The new status and the removal of sent sales share one transaction, so they are stored
    // together.
    store_.writeTxn([&] {
        store_.mesaCaches().put(*fila);
        if (estatus != MesaEstatus::libre) return;
        // Sent copies of the table's sales go; a sale still waiting to be sent stays
        // (and keeps the table shown occupied until it is sent).
        QStringList enviadas;
        for (const VentaCache& v : store_.ventaCaches().filter().isSyncedEqualTo(true).findAll())
            if (v.ventaJson && v.ventaJson->contains(idMesa)) enviadas << v.idVenta;
        store_.ventaCaches().removeAll(enviadas);
    });
}

QCoro::Task<> SupabaseMesasRepository::renameMesa(QString idMesa, QString nuevoNombre) {
    const QJsonObject cambio{{u"nombre_mesa"_s, nuevoNombre}};
    co_await client_.from(u"mesas"_s).update(cambio).eq(u"id_mesa"_s, idMesa);
    std::optional<MesaCache> fila = store_.mesaCaches().get(idMesa);
    if (!fila) co_return;
    fila->nombre = nuevoNombre;
    store_.writeTxn([&] { store_.mesaCaches().put(*fila); });
}

// The row is kept on both sides and only flagged; the active filter then drops it from the lists.
QCoro::Task<> SupabaseMesasRepository::deactivateMesa(QString idMesa) {
    const QJsonObject cambio{{u"activa"_s, false}};
    co_await client_.from(u"mesas"_s).update(cambio).eq(u"id_mesa"_s, idMesa);
    std::optional<MesaCache> fila = store_.mesaCaches().get(idMesa);
    if (!fila) co_return;
    fila->activa = false;
    store_.writeTxn([&] { store_.mesaCaches().put(*fila); });
}

// The back end shifts its own rows by `dx` and `dy`. Nothing is shifted here, so `movidas` and
// `seccionesMovidas` must already carry the new positions.
QCoro::Task<bool> SupabaseMesasRepository::desplazarPlanoArea(QString idArea, double dx, double dy, QList<Mesa> movidas,
                                                              QList<SeccionArea> seccionesMovidas,
                                                              std::optional<QPointF> desde) {
    QJsonObject args{{u"p_id_area"_s, idArea}, {u"p_dx"_s, dx}, {u"p_dy"_s, dy}};
    if (desde) {
        args.insert(u"p_desde_x"_s, desde->x());
        args.insert(u"p_desde_y"_s, desde->y());
    }
    const QJsonValue movido = co_await client_.rpc(u"fn_desplazar_plano_area"_s, args).execute();
    // Only an explicit false counts as a refusal and leaves the cache alone; null or a non-boolean
    // answer takes the default and counts as moved.
    if (!movido.toBool(true)) co_return false;
    store_.writeTxn([&] {
        store_.mesaCaches().putAll(cache_mirror::toRows<MesaCache>(movidas));
        store_.seccionCaches().putAll(cache_mirror::toRows<SeccionCache>(seccionesMovidas));
    });
    co_return true;
}
