// The inbox holder: alert rules, start/stop, refused actions, and the decisions on
// requests (claimed first, then the cash exit, the cancellation and the log).

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include "../domain_sales/repository_stubs.h"
#include "core/utils/clock.h"
#include "core/utils/stream_controller.h"
#include "data/models/solicitud_cancelacion_model.h"
#include "domain/errors/solicitud_ya_resuelta_exception.h"
#include "domain/repositories/registro_actividad_repository.h"
#include "domain/usecases/aceptar_pedido_use_case.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Drives NotificationsProvider over in-memory repositories and checks what it lists, when it rings
// and what it writes once a request is decided. Mundo holds the fakes and builds providers on
// them; a test awaits start(), pushes lists through the stream controllers, then compares the
// provider's lists, the alert counter and the calls the fakes recorded. The assertions follow
// add() directly, with no pumping, so they rely on a list being delivered before add() returns.
// Providers built by one Mundo share its fakes, which lets two administrators compete for one
// request. The last test leaves the provider out and parses a request node directly.
Venta pedido(const QString& id) {
    Venta v;
    v.idVenta = id;
    v.folio = id;
    v.idNegocio = u"neg"_s;
    v.origenVenta = u"b2c"_s;
    v.total = 100;
    v.creadoEn = Clock::now();
    return v;
}

// The default requester is "cajera", the one user for whom Cortes has an open corte, so approving
// a cash exit built with the defaults finds a register to charge. The total and the reason come
// back in expected texts such as "$250.00" and "Compra de hielo"; changing them here breaks those
// tests.
SolicitudCancelacion solicitud(const QString& id, const QString& tipo, const QString& por = u"cajera"_s) {
    SolicitudCancelacion s;
    s.id = id;
    s.idNegocio = u"neg"_s;
    s.folio = u"42"_s;
    s.tipo = tipo;
    s.total = 250;
    s.motivo = u"Compra de hielo"_s;
    s.solicitadoPor = u"Ana"_s;
    s.solicitadoPorId = por;
    s.creadoEn = Clock::now();
    return s;
}

// Orders and requests in memory; the request node decides a claim once.
class Memoria : public StubVentasRepository {
public:
    StreamController<QList<Venta>> ventasVivas;
    StreamController<QList<SolicitudCancelacion>> solicitudesVivas;
    // What the one-off read returns, kept apart from ventasVivas: a test can hold one list for
    // start() and push another through the stream.
    QList<Venta> entrantes;
    // Together with suscripciones this tells a reload from a restart: a reload raises only
    // lecturas, a restart opens a new subscription as well.
    int lecturas = 0;
    int suscripciones = 0;
    bool rechazarAceptacion = false;
    bool cancelacionFalla = false;
    QStringList aceptados, cancelados, rechazados;
    // An id without an entry counts as "pendiente", so a test need not register a request before
    // deciding on it.
    QHash<QString, QString> estadoNodo;  // request id -> estado

    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString) override {
        ++lecturas;
        const QList<Venta> copia = entrantes;  // a member named by co_return would be moved out
        co_return copia;
    }
    Stream<QList<Venta>> streamPedidosEntrantes(QString) override {
        ++suscripciones;
        return ventasVivas.stream();
    }
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString) override {
        return solicitudesVivas.stream();
    }
    // The line and its draft share the key "l1", which gives every order exactly one draft to find
    // in the provider's cache.
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString id) override {
        VentaParaEditar r;
        r.venta = pedido(id);
        DetalleVenta l;
        l.idDetalle = u"l1"_s;
        r.venta.detalles = {l};
        r.drafts.insert(u"l1"_s, DetalleVentaDraft{});
        co_return r;
    }
    // Differs from the 100 that pedido() puts in total, so an assertion on 149 cannot be met by
    // the order's own total.
    QCoro::Task<double> obtenerTotalPos(QString) override { co_return 149.0; }
    QCoro::Task<> aceptarPedido(bool, bool, std::optional<QString>, QString, QString idVenta, std::optional<double>,
                                double) override {
        // Thrown before anything is recorded or removed, so entrantes still holds the order after
        // a refusal. As this is a coroutine, the caller meets the exception when it awaits the
        // task.
        if (rechazarAceptacion) throw std::runtime_error("El pedido ya fue atendido en otro dispositivo.");
        aceptados << idVenta;
        // An accepted order also leaves the one-off read, so a later reload does not bring it
        // back.
        entrantes.removeIf([&](const Venta& v) { return v.idVenta == idVenta; });
        co_return;
    }
    // Joins id and reason in one string, so a single comparison checks both which sale was
    // cancelled and the full text composed for it.
    QCoro::Task<> cancelarPedido(QString, QString idVenta, std::optional<QString> motivo) override {
        if (cancelacionFalla) throw std::runtime_error("Venta ya está cancelada");
        cancelados << idVenta + u" | "_s + motivo.value_or(QString());
        co_return;
    }
    QCoro::Task<> rechazarPedido(QString, QString idVenta, std::optional<QString>) override {
        rechazados << idVenta;
        co_return;
    }
    // The first caller finds "pendiente", stores its decision and gets true; a later one finds
    // that decision and gets false, whichever way it wanted to decide. Nothing is awaited between
    // the check and the insert, so two providers cannot both pass the check.
    QCoro::Task<bool> reclamarDecisionSolicitud(QDateTime, QString, QString, QString estado, QString,
                                                QString id, std::optional<QString>) override {
        if (estadoNodo.value(id, u"pendiente"_s) != u"pendiente"_s) co_return false;
        estadoNodo.insert(id, estado);
        co_return true;
    }
    QCoro::Task<> eliminarSolicitudCancelacion(QString, QString) override { co_return; }
};

class Cortes : public StubCortesCajaRepository {
public:
    QList<NuevoMovimiento> salidas;
    // Only "cajera" has an open corte. A lookup made with the administrator's id would get
    // nullopt, so finding "corte-ana" in a movement proves that the requester's register was used.
    QCoro::Task<std::optional<CorteCaja>> getCorteActivo(QString, QString idUsuario) override {
        if (idUsuario != u"cajera"_s) co_return std::nullopt;
        CorteCaja c;
        c.idCorte = u"corte-ana"_s;
        co_return c;
    }
    QCoro::Task<MovimientoCaja> registrarMovimiento(NuevoMovimiento m) override {
        salidas << m;
        co_return MovimientoCaja{};
    }
};

class Actividad : public RegistroActividadRepository {
public:
    QList<RegistroActividad> registros;
    QCoro::Task<QList<RegistroActividad>> getRegistros(QString) override { co_return {}; }
    Stream<QList<RegistroActividad>> streamRegistros(QString) override { return {}; }
    QCoro::Task<> registrarActividad(RegistroActividad r) override {
        registros << r;
        co_return;
    }
};

// Declaration order matters: repo comes before the two use cases that are initialised with it. The
// alert callback captures this, so a Mundo has to outlive its providers; the tests declare it
// first, and locals are destroyed in reverse order.
struct Mundo {
    Memoria repo;
    Cortes cortes;
    Actividad actividad;
    AceptarPedidoUseCase aceptar{repo};
    CancelarPedidoUseCase cancelar{repo};
    std::unique_ptr<NotificationsProvider> nuevo() {
        auto p = std::make_unique<NotificationsProvider>(repo, aceptar, cancelar, actividad, cortes);
        p->setAlerta([this] { ++alertas; });
        return p;
    }
    // Shared by every provider that nuevo() returns, so with two of them it holds the sum of their
    // alerts.
    int alertas = 0;
};

// Keeps the order of the list, so comparisons made through it check the sequence as well as the
// content.
QStringList ids(const QList<Venta>& l) {
    QStringList out;
    for (const Venta& v : l) out << v.idVenta;
    return out;
}

}  // namespace

TEST(NotificationsProvider, LaPrimeraListaYElPrimerPedidoNoSuenanUnSegundoSi) {
    Mundo m;
    m.repo.entrantes = {pedido(u"a"_s)};
    auto p = m.nuevo();
    // The one-off read is over when this returns; order "a" comes from entrantes, as nothing has
    // been pushed into the stream yet.
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));
    EXPECT_EQ(ids(p->pedidosEntrantes()), QStringList{u"a"_s});
    EXPECT_EQ(m.alertas, 0);
    // The stream carries every sale row: only waiting consumer-app orders stay.
    Venta delPos = pedido(u"pos"_s);
    delPos.origenVenta = u"pos"_s;
    Venta aceptada = pedido(u"x"_s);
    aceptada.estadoPedido = EstadoPedido::enPreparacion;
    // Two of the four rows stay: "pos" falls out for its origin and "x" for its order state. Going
    // from one waiting order to two is what rings.
    const QList<Venta> emision{pedido(u"b"_s), pedido(u"a"_s), delPos, aceptada};
    m.repo.ventasVivas.add(emision);
    EXPECT_EQ(ids(p->pedidosEntrantes()), (QStringList{u"b"_s, u"a"_s}));
    EXPECT_EQ(m.alertas, 1);
    // Another sale of the business changing leaves the inbox as it was: no notice.
    int avisos = 0;
    // Connected only now, so the notices of the earlier emissions are not counted.
    auto conexion = QObject::connect(p.get(), &NotificationsProvider::changed, [&] { ++avisos; });
    // Element 2 is the point-of-sale row, which the filter drops. Its new total therefore leaves
    // the filtered list equal to the one already shown, and changed is not emitted.
    QList<Venta> otraVenta = emision;
    otraVenta[2].total = 999;
    m.repo.ventasVivas.add(otraVenta);
    EXPECT_EQ(avisos, 0);
    QObject::disconnect(conexion);
    // Emptied, then a first order again: silent.
    m.repo.ventasVivas.add({});
    m.repo.ventasVivas.add({pedido(u"c"_s)});
    EXPECT_EQ(m.alertas, 1);
    // Details of each waiting order are cached once loaded.
    EXPECT_EQ(p->getPosTotalForVenta(u"c"_s), 149);
    EXPECT_EQ(p->getDraftsForVenta(u"c"_s)->size(), 1);
}

// Each case sends a silent first list with "s1", then adds "s2" with the role, requester and state
// under test. It rings only when an administrator or super administrator sees a pending request
// from someone else. The final count is 2 in every case: a request that does not ring is still
// listed.
TEST(NotificationsProvider, LasSolicitudesSuenanSoloAlAdministradorYNoLasPropias) {
    struct Caso {
        const char* nombre;
        UserRole rol;
        QString solicitante;
        QString estado;
        int alertas;
    };
    const Caso casos[] = {
        {"admin, de otro", UserRole::admin, u"cajera"_s, u"pendiente"_s, 1},
        {"super admin, de otro", UserRole::superAdmin, u"cajera"_s, u"pendiente"_s, 1},
        {"admin, propia", UserRole::admin, u"e1"_s, u"pendiente"_s, 0},
        {"admin, ya decidida", UserRole::admin, u"cajera"_s, u"aprobada"_s, 0},
        {"cajero", UserRole::cajero, u"cajera"_s, u"pendiente"_s, 0},
    };
    for (const Caso& c : casos) {
        // A fresh world per case puts the counter back to zero and makes the next list a first
        // list again.
        Mundo m;
        auto p = m.nuevo();
        // "e1" is the signed-in employee, and the "propia" case uses the same id as requester;
        // that match is what silences it.
        await(p->start(u"neg"_s, c.rol, u"e1"_s));
        m.repo.solicitudesVivas.add({solicitud(u"s1"_s, u"total"_s)});
        EXPECT_EQ(m.alertas, 0) << c.nombre << ": the first list is silent";
        SolicitudCancelacion nueva = solicitud(u"s2"_s, u"total"_s, c.solicitante);
        nueva.estado = c.estado;
        m.repo.solicitudesVivas.add({nueva, solicitud(u"s1"_s, u"total"_s)});
        EXPECT_EQ(m.alertas, c.alertas) << c.nombre;
        EXPECT_EQ(p->notificacionesCount(), 2) << c.nombre;
    }
}

TEST(NotificationsProvider, ElMismoStartSoloRecargaOtroEmpleadoReiniciaYStopVacia) {
    Mundo m;
    m.repo.entrantes = {pedido(u"a"_s)};
    auto p = m.nuevo();
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));
    m.repo.solicitudesVivas.add({solicitud(u"s1"_s, u"total"_s)});
    // Same business, role and employee: the orders are read a second time, but the subscription is
    // kept and the request already received survives.
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));
    EXPECT_EQ(m.repo.suscripciones, 1);
    EXPECT_EQ(m.repo.lecturas, 2);
    EXPECT_EQ(p->solicitudes().size(), 1);

    // A different employee opens a second subscription, and the earlier session's request is gone
    // until the stream emits again.
    await(p->start(u"neg"_s, UserRole::admin, u"e2"_s));
    EXPECT_EQ(m.repo.suscripciones, 2);
    EXPECT_TRUE(p->solicitudes().isEmpty());

    p->stop();
    EXPECT_EQ(p->notificacionesCount(), 0);
    Venta dada = pedido(u"a"_s);
    dada.total = 7;
    // With the cache emptied, the sale passed in comes back as it is. The total of 7 tells it from
    // a loaded copy, which would carry 100.
    EXPECT_EQ(p->getVentaExpandida(dada).total, 7);
    EXPECT_FALSE(p->getPosTotalForVenta(u"a"_s));
}

TEST(NotificationsProvider, UnaAceptacionRechazadaLlegaAlLlamadorYElPedidoVuelve) {
    Mundo m;
    m.repo.entrantes = {pedido(u"a"_s), pedido(u"b"_s)};
    auto p = m.nuevo();
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));
    EXPECT_EQ(ids(p->pedidosEntrantes()), (QStringList{u"a"_s, u"b"_s}));
    m.repo.rechazarAceptacion = true;
    EXPECT_THROW(await(p->aceptar(u"a"_s, false, true, u"corte"_s, std::nullopt, 100)), std::runtime_error);
    // Gives the event loop time to finish whatever the refusal set off before the list is
    // compared, order included.
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_EQ(ids(p->pedidosEntrantes()), (QStringList{u"a"_s, u"b"_s}));

    m.repo.rechazarAceptacion = false;
    await(p->aceptar(u"a"_s, false, true, u"corte"_s, std::nullopt, 100));
    EXPECT_EQ(ids(p->pedidosEntrantes()), QStringList{u"b"_s});
    // The fake leaves "b" in entrantes when it is rejected, so the empty list below comes from the
    // provider dropping the order, not from a changed read.
    await(p->rechazar(u"b"_s, u"Sin repartidor"_s));
    EXPECT_EQ(m.repo.rechazados, QStringList{u"b"_s});
    EXPECT_TRUE(p->pedidosEntrantes().isEmpty());
}

// Covers both ends of the 12-hour clock: hour 0 is written as 12 AM and hour 12 stays 12 PM, while
// 15 becomes 03 with its leading zero.
TEST(NotificationsProvider, TextoDeHora) {
    const std::pair<QTime, const char*> casos[] = {
        {QTime(15, 7), "03:07 PM"}, {QTime(0, 5), "12:05 AM"}, {QTime(12, 0), "12:00 PM"}, {QTime(9, 30), "09:30 AM"}};
    for (const auto& [hora, texto] : casos)
        EXPECT_EQ(NotificationsProvider::textoHora(QDateTime(QDate(2026, 3, 3), hora)), QString::fromUtf8(texto));
}

TEST(NotificationsProvider, AprobarUnaSalidaLaCargaEnLaCajaDeQuienPideYDosAdministradoresLaCarganUnaVez) {
    // Freezes the time, so the "03:07 PM" in the concept and the exact autorizadoEn below can be
    // compared.
    ScopedClock reloj(QDateTime(QDate(2026, 3, 3), QTime(15, 7)));
    Mundo m;
    auto uno = m.nuevo();
    auto otro = m.nuevo();
    await(uno->start(u"neg"_s, UserRole::admin, u"e1"_s));
    await(otro->start(u"neg"_s, UserRole::admin, u"e2"_s));
    const SolicitudCancelacion s = solicitud(u"salida_1700"_s, u"salida_caja"_s);
    m.repo.solicitudesVivas.add({s});

    await(uno->aprobarSolicitud(u"m1"_s, u"Marco"_s, s));
    // The second administrator's claim returns false, and the exception comes before any movement
    // or log entry; the two size checks of 1 below depend on that order.
    EXPECT_THROW(await(otro->aprobarSolicitud(u"m2"_s, u"Luis"_s, s)), SolicitudYaResueltaException);

    ASSERT_EQ(m.cortes.salidas.size(), 1);
    const auto& salida = m.cortes.salidas.first();
    EXPECT_EQ(salida.concepto, u"[Autorizado por Marco (Remoto) a las 03:07 PM] Compra de hielo"_s);
    EXPECT_EQ(salida.idCorte, u"corte-ana"_s);
    EXPECT_EQ(salida.idUsuario, u"cajera"_s);
    EXPECT_EQ(salida.subtipoSalida, u"gasto_general"_s);
    EXPECT_EQ(salida.metodoPago, u"efectivo"_s);
    EXPECT_EQ(salida.tipo, TipoMovimientoCaja::salida);
    EXPECT_DOUBLE_EQ(salida.monto, 250.0);

    ASSERT_EQ(m.actividad.registros.size(), 1);
    const RegistroActividad& r = m.actividad.registros.first();
    EXPECT_EQ(r.titulo, u"Salida de Efectivo: $250.00"_s);
    EXPECT_EQ(r.tipoEvento, u"salida_caja"_s);
    EXPECT_FALSE(r.idVenta) << "a cash-out id is never a sale id";
    EXPECT_EQ(r.idCorte, u"corte-ana"_s);
    EXPECT_EQ(r.nombreAdminAutorizador, u"Marco"_s);
    EXPECT_EQ(r.metodoAutorizacion, u"remoto"_s);
    EXPECT_EQ(r.estado, u"aprobado"_s);
    // No further list was pushed after the approval, so the approved state seen here was put into
    // the provider's own entry.
    const SolicitudCancelacion& enLista = uno->solicitudes().first();
    EXPECT_TRUE(enLista.esAprobada());
    EXPECT_EQ(enLista.autorizadoPorId, u"m1"_s);
    EXPECT_EQ(enLista.autorizadoEn, Clock::now());
}

TEST(NotificationsProvider, AprobarCancelacionesParcialesYTotales) {
    ScopedClock reloj(QDateTime(QDate(2026, 3, 3), QTime(0, 5)));
    Mundo m;
    auto p = m.nuevo();
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));

    SolicitudCancelacion parcial = solicitud(u"v-1"_s, u"parcial"_s);
    parcial.itemsEliminados = {u"1x Taco"_s};
    parcial.nombreMesa = u"Mesa 4"_s;
    // The draft names the table "Terraza" while the request says "Mesa 4". The logged details keep
    // the draft's name and its total_nuevo, and gain items_eliminados from the request.
    parcial.draftJson = uR"({"nombre_mesa":"Terraza","total_nuevo":60})"_s;
    await(p->aprobarSolicitud(u"m1"_s, u"Marco"_s, parcial));
    EXPECT_TRUE(m.repo.cancelados.isEmpty()) << "a partial approval changes no order";
    ASSERT_EQ(m.actividad.registros.size(), 1);
    // A reference into the list, to be read before the next approval appends a record and may move
    // the elements.
    const RegistroActividad& rp = m.actividad.registros.last();
    EXPECT_EQ(rp.titulo, u"Cancelación Parcial de Pedido #42"_s);
    EXPECT_EQ(rp.idVenta, u"v-1"_s);
    EXPECT_EQ(rp.detallesJson.value(u"nombre_mesa"_s).toString(), u"Terraza"_s);
    EXPECT_EQ(rp.detallesJson.value(u"total_nuevo"_s).toInt(), 60);
    EXPECT_EQ(rp.detallesJson.value(u"items_eliminados"_s).toArray().first().toString(), u"1x Taco"_s);

    // An order already cancelled is still approved; the cancellation error is only logged.
    m.repo.cancelacionFalla = true;
    // cancelarPedido throws here after the claim has been stored. The await still succeeds, and
    // the approval reaches both the node and the activity log.
    await(p->aprobarSolicitud(u"m1"_s, u"Marco"_s, solicitud(u"v-2"_s, u"total"_s)));
    EXPECT_EQ(m.repo.estadoNodo.value(u"v-2"_s), u"aprobada"_s);
    EXPECT_EQ(m.actividad.registros.last().titulo, u"Cancelación de Pedido #42"_s);
    m.repo.cancelacionFalla = false;
    await(p->aprobarSolicitud(u"m1"_s, u"Marco"_s, solicitud(u"v-3"_s, u"total"_s)));
    EXPECT_EQ(m.repo.cancelados,
              QStringList{u"v-3 | Compra de hielo [Cancelado - Aprobado por: Marco (Remoto) a las 12:05 AM]"_s});
    // A "total" request whose id is a cash-out's never cancels a sale.
    await(p->aprobarSolicitud(u"m1"_s, u"Marco"_s, solicitud(u"salida_9"_s, u"total"_s)));
    // The count still stands at the one cancellation of "v-3": the cash-out id outweighs the
    // "total" type, and the logged record carries no sale id either.
    EXPECT_EQ(m.repo.cancelados.size(), 1);
    EXPECT_FALSE(m.actividad.registros.last().idVenta);
}

TEST(NotificationsProvider, RechazarSinMotivoDescribeLaSolicitudYDejaElMotivoNulo) {
    Mundo m;
    auto p = m.nuevo();
    await(p->start(u"neg"_s, UserRole::admin, u"e1"_s));
    const SolicitudCancelacion s = solicitud(u"v-1"_s, u"total"_s);
    m.repo.solicitudesVivas.add({s});
    await(p->rechazarSolicitud(u"m1"_s, u"Marco"_s, std::nullopt, s));
    const RegistroActividad& r = m.actividad.registros.last();
    EXPECT_EQ(r.descripcion, u"Compra de hielo"_s);
    // A missing key would read as undefined, for which isNull() is false. This passes only when
    // motivo_rechazo is present and explicitly null.
    EXPECT_TRUE(r.detallesJson.value(u"motivo_rechazo"_s).isNull());
    EXPECT_EQ(r.titulo, u"Cancelación Rechazada #42"_s);
    EXPECT_EQ(r.estado, u"rechazado"_s);
    EXPECT_TRUE(m.repo.cancelados.isEmpty());
    EXPECT_TRUE(p->solicitudes().first().esRechazada());

    // Never pushed through the stream, so the rejection has to work from the request handed in
    // rather than from an entry in the list.
    const SolicitudCancelacion otra = solicitud(u"salida_2"_s, u"salida_caja"_s);
    await(p->rechazarSolicitud(u"m1"_s, u"Marco"_s, u"No procede"_s, otra));
    const RegistroActividad& r2 = m.actividad.registros.last();
    EXPECT_EQ(r2.descripcion, u"Rechazado: No procede (Solicitud original: Compra de hielo)"_s);
    EXPECT_EQ(r2.titulo, u"Salida Rechazada: $250.00"_s);
    EXPECT_EQ(r2.detallesJson.value(u"motivo_rechazo"_s).toString(), u"No procede"_s);
    EXPECT_TRUE(m.cortes.salidas.isEmpty());
    // Decided already: the second decision is refused and logs nothing.
    EXPECT_THROW(await(p->aprobarSolicitud(u"m1"_s, u"Marco"_s, s)), SolicitudYaResueltaException);
    EXPECT_EQ(m.actividad.registros.size(), 2);
}

TEST(SolicitudCancelacionModel, UnHijoMalFormadoSeSaltaYLosDemasLlegan) {
    QVariantMap nodo;
    // Epoch milliseconds do not fit in 32 bits, and the cast gives QVariant one definite integer
    // type on every platform.
    nodo.insert(u"buena_vieja"_s, QVariantMap{{u"creadoEn"_s, qlonglong(1700000000000)}, {u"folio"_s, u"1"_s}});
    nodo.insert(u"buena_nueva"_s, QVariantMap{{u"creadoEn"_s, qlonglong(1700000500000)},
                                              {u"autorizadoPorId"_s, u"m1"_s},
                                              {u"autorizadoEn"_s, qlonglong(1700000600000)}});
    // Text where a number belongs costs this child its place, as does the plain string below that
    // is no map at all. Neither makes the parse throw.
    nodo.insert(u"mal_tipo"_s, QVariantMap{{u"total"_s, u"diez"_s}});
    nodo.insert(u"no_mapa"_s, u"texto"_s);
    const QList<SolicitudCancelacion> l = SolicitudCancelacionModel::listFromNode(nodo);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].id, u"buena_nueva"_s);
    EXPECT_EQ(l[0].autorizadoPorId, u"m1"_s);
    EXPECT_EQ(l[0].autorizadoEn->toMSecsSinceEpoch(), 1700000600000);
    EXPECT_EQ(l[1].id, u"buena_vieja"_s);
    // A node that is not a map gives an empty list, not an error.
    EXPECT_TRUE(SolicitudCancelacionModel::listFromNode(QVariant(u"x"_s)).isEmpty());
}
