// The inbox's search, the card texts and amounts, and what an acceptance sends.

#include <gtest/gtest.h>

#include <QtCore/QUrlQuery>

#include "../domain_sales/repository_stubs.h"
#include "domain/repositories/registro_actividad_repository.h"
#include "domain/usecases/aceptar_pedido_use_case.h"
#include "domain/usecases/cancelar_pedido_use_case.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/notificaciones/notifications_inbox_view.h"
#include "presentation/screens/notificaciones/pos_cancel_request_card.h"
#include "presentation/screens/notificaciones/pos_incoming_order_card.h"
#include "presentation/screens/notificaciones/pos_notifications_filter.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a consumer order with the least a test needs. f runs last, so it can add fields or
// replace the ones set here; an empty f is skipped.
Venta pedido(const QString& id, const QString& folio, std::function<void(Venta&)> f = {}) {
    Venta v;
    v.idVenta = id;
    v.folio = folio;
    v.origenVenta = u"b2c"_s;
    if (f) f(v);
    return v;
}

// Serves one full copy of an order, with its recipient, as the details load would.
class UnaCopia : public StubVentasRepository {
public:
    // The entry list and the streams are empty, so the provider can start without bringing in
    // orders of its own.
    QCoro::Task<QList<Venta>> getPedidosEntrantes(QString) override { co_return QList<Venta>{}; }
    Stream<QList<Venta>> streamPedidosEntrantes(QString) override { return {}; }
    Stream<QList<SolicitudCancelacion>> streamSolicitudesCancelacion(QString) override { return {}; }
    // Answers every id with folio 3 and a recipient. The recipient appears nowhere else in the
    // test, so finding it proves that the full copy was searched.
    QCoro::Task<VentaParaEditar> getVentaParaEditar(QString id) override {
        VentaParaEditar r;
        r.venta = pedido(id, u"3"_s, [](Venta& v) { v.nombreDestinatario = u"Rocío Peña"_s; });
        co_return r;
    }
    QCoro::Task<double> obtenerTotalPos(QString) override { co_return 0.0; }
};

// Reads as empty and discards what is written; it is here only because the provider's constructor
// asks for an activity repository.
class SinActividad : public RegistroActividadRepository {
public:
    QCoro::Task<QList<RegistroActividad>> getRegistros(QString) override { co_return QList<RegistroActividad>{}; }
    Stream<QList<RegistroActividad>> streamRegistros(QString) override { return {}; }
    QCoro::Task<> registrarActividad(RegistroActividad) override { co_return; }
};

// Reduces orders to their folios, keeping order and duplicates, so that a comparison also notices
// a changed sequence.
QStringList folios(const QList<Venta>& l) {
    QStringList out;
    for (const Venta& v : l) out << v.folio;
    return out;
}

}  // namespace

TEST(PosNotificationsFilter, PedidosPorFolioNombresYTelefonos) {
    // The repositories and use cases are declared before the provider that receives them, so they
    // are destroyed after it.
    UnaCopia repo;
    SinActividad actividad;
    StubCortesCajaRepository cortes;
    AceptarPedidoUseCase a(repo);
    CancelarPedidoUseCase c(repo);
    NotificationsProvider inbox(repo, a, c, actividad, cortes);
    // The list is const and the third order has nothing but its folio, so a later match on its
    // recipient can only come through the provider.
    const QList<Venta> lista{
        pedido(u"v1"_s, u"57"_s, [](Venta& v) {
            v.nombreClienteMostrador = u"José Ramírez"_s;
            v.telefonoCliente = u"5512345678"_s;
        }),
        pedido(u"v2"_s, u"158"_s, [](Venta& v) { v.nombreMesa = u"Terraza"_s; }),
        pedido(u"v3"_s, u"3"_s),
    };
    struct Caso {
        const char* query;
        QStringList esperados;
    };
    // Digits match in part: "15" finds folio 158. Neither "15" nor "57" occurs in the phone number
    // 5512345678, so those rows test the folio alone. A leading # is ignored, as are the space and
    // hyphen in a typed phone number, and names match in either case.
    const Caso casos[] = {
        {"#57", {u"57"_s}},
        {"57", {u"57"_s}},
        {"15", {u"158"_s}},
        {"55 1234-5678", {u"57"_s}},
        {"josé", {u"57"_s}},
        {"jose", {}},  // no accent folding
        {"TERRAZA", {u"158"_s}},
        {"rocío", {}},  // the recipient is only in the full copy, not loaded yet
    };
    for (const Caso& k : casos)
        EXPECT_EQ(folios(PosNotificationsFilter::filterVentas(lista, QString::fromUtf8(k.query), inbox)), k.esperados)
            << k.query;
    // A query of spaces only counts as no query and returns the whole list in its order.
    EXPECT_EQ(folios(PosNotificationsFilter::filterVentas(lista, u"   "_s, inbox)), folios(lista));

    // The provider is started first, then loads the full copy of the third order. The query that
    // found nothing above now finds folio 3, although the list passed in has not changed.
    testing_support::await(inbox.start(u"neg"_s, UserRole::admin, u"e"_s));
    (void)testing_support::await(inbox.ensureVentaExpandida(lista[2]));
    EXPECT_EQ(folios(PosNotificationsFilter::filterVentas(lista, u"rocío"_s, inbox)), QStringList{u"3"_s});
}

TEST(PosNotificationsFilter, SolicitudesPorFolioSolicitanteMesaYMotivo) {
    SolicitudCancelacion a;
    a.folio = u"12"_s;
    a.solicitadoPor = u"Ana"_s;
    a.nombreMesa = u"Barra"_s;
    a.motivo = u"Cliente se fue"_s;
    // The second request leaves table and reason unset, so the filter also has to cope with
    // requests that lack them.
    SolicitudCancelacion b;
    b.folio = u"90"_s;
    b.solicitadoPor = u"Luis"_s;
    const QList<SolicitudCancelacion> l{a, b};
    // The queries take the fields in turn: folio with its #, table in mixed case, a piece from
    // inside the reason, and requester in lower case.
    EXPECT_EQ(PosNotificationsFilter::filterSolicitudes(l, u"#12"_s).size(), 1);
    EXPECT_EQ(PosNotificationsFilter::filterSolicitudes(l, u"bARRA"_s).size(), 1);
    EXPECT_EQ(PosNotificationsFilter::filterSolicitudes(l, u"se fue"_s).size(), 1);
    EXPECT_EQ(PosNotificationsFilter::filterSolicitudes(l, u"luis"_s).first().folio, u"90"_s);
    // A null query filters nothing.
    EXPECT_EQ(PosNotificationsFilter::filterSolicitudes(l, QString()).size(), 2);
}

TEST(PosIncomingOrderCard, TextosYMontos) {
    // One word gives up to its first two letters, two words give the first letter of each, and a
    // blank or absent name falls back to "CL".
    EXPECT_EQ(PosIncomingOrderCard::iniciales(u"a"_s), u"A"_s);
    EXPECT_EQ(PosIncomingOrderCard::iniciales(u"ana"_s), u"AN"_s);
    EXPECT_EQ(PosIncomingOrderCard::iniciales(u"Juan Pérez"_s), u"JP"_s);
    EXPECT_EQ(PosIncomingOrderCard::iniciales(u"  "_s), u"CL"_s);
    EXPECT_EQ(PosIncomingOrderCard::iniciales(std::nullopt), u"CL"_s);

    // A fixed present makes the limits exact. Units are cut off, not rounded: 23 h 59 min still
    // reads 23 h. The -5 row is an order dated five seconds ahead, as clocks that differ can
    // produce, and reads like a brand new one.
    const QDateTime ahora(QDate(2026, 3, 5), QTime(12, 0));
    const std::pair<qint64, const char*> tiempos[] = {
        {59, "hace unos instantes"}, {60, "hace 1 min"}, {59 * 60, "hace 59 min"}, {3600, "hace 1 h"},
        {23 * 3600 + 59 * 60, "hace 23 h"}, {86400, "hace 1 d"}, {-5, "hace unos instantes"}};
    for (const auto& [s, t] : tiempos)
        EXPECT_EQ(PosIncomingOrderCard::tiempoTranscurrido(ahora.addSecs(-s), ahora), QString::fromUtf8(t)) << s;

    // The deposit is rounded to whole units and the balance is what remains. 50% of 155 is 77.5,
    // so 78 and 77. 100% of 99.5 rounds to 100, and the balance stops at 0 instead of turning into
    // -0.5.
    EXPECT_EQ(PosIncomingOrderCard::anticipo(50, 155), (std::pair<qint64, double>{78, 77}));
    EXPECT_EQ(PosIncomingOrderCard::anticipo(100, 99.5), (std::pair<qint64, double>{100, 0}));
    EXPECT_EQ(PosIncomingOrderCard::anticipo(30, 400), (std::pair<qint64, double>{120, 280}));

    // The 12-hour clock has its pitfalls at both twelves: hour 0 is 12 AM and hour 12 is 12 PM.
    // Minutes keep two digits, as in 1:07, while the day is not padded.
    EXPECT_EQ(PosIncomingOrderCard::textoCita(QDateTime(QDate(2026, 3, 5), QTime(0, 5))), u"Cita: 5 de marzo a las 12:05 AM"_s);
    EXPECT_EQ(PosIncomingOrderCard::textoCita(QDateTime(QDate(2026, 12, 1), QTime(12, 0))), u"Cita: 1 de diciembre a las 12:00 PM"_s);
    EXPECT_EQ(PosIncomingOrderCard::textoCita(QDateTime(QDate(2026, 3, 5), QTime(13, 7))), u"Cita: 5 de marzo a las 1:07 PM"_s);

    // Punctuation and the 52 prefix go, leaving ten digits; a number shorter than that is kept
    // whole.
    EXPECT_EQ(PosIncomingOrderCard::digitosTelefono(u"+52 (55) 1234-5678"_s), u"5512345678"_s);
    EXPECT_EQ(PosIncomingOrderCard::digitosTelefono(u"123-45"_s), u"12345"_s);
    // Unlike digitosTelefono, the link keeps the country code. The message contains spaces and a
    // #, which would begin the URL fragment if left unencoded, so it is decoded and compared in
    // full. Without a message there is no query part.
    const QUrl wa = PosIncomingOrderCard::enlaceWhatsApp(u"(+52) 55 1234 5678"_s, u"Hola Ana, tu cita #7"_s);
    EXPECT_EQ(wa.toString(QUrl::RemoveQuery), u"https://wa.me/525512345678"_s);
    EXPECT_EQ(QUrlQuery(wa).queryItemValue(u"text"_s, QUrl::FullyDecoded), u"Hola Ana, tu cita #7"_s);
    EXPECT_FALSE(PosIncomingOrderCard::enlaceWhatsApp(u"5512345678"_s).hasQuery());

    // The deposit wording needs both conditions, a scheduled order and payment by transfer; the
    // second and third rows each lack one of them.
    const std::pair<std::function<void(Venta&)>, const char*> etiquetas[] = {
        {[](Venta& v) { v.tipoEntrega = TipoEntrega::agendar; v.metodoPago = MetodoPago::transferencia; },
         "Aceptar cita con anticipo"},
        {[](Venta& v) { v.tipoEntrega = TipoEntrega::agendar; }, "Aceptar cita"},
        {[](Venta& v) { v.tipoEntrega = TipoEntrega::domicilio; v.metodoPago = MetodoPago::transferencia; },
         "Aceptar pedido"}};
    for (const auto& [f, t] : etiquetas)
        EXPECT_EQ(PosIncomingOrderCard::etiquetaAceptar(pedido(u"v"_s, u"1"_s, f)), QString::fromUtf8(t));
}

TEST(PosCancelRequestCard, ArqueoDeUnCierre) {
    struct Caso {
        const char* draft;  // null: no draftJson
        double total, totalNuevo;
        double principal;
        const char* chip;
    };
    // In the first row a count of 0 shows the expected 1500 as main amount, while the difference
    // stays -1500. In the second the draft's own difference of 0 wins over 950 - 1000. Without a
    // draft, or with one that is not JSON, totalNuevo is the main amount and the difference is
    // taken from total: 820 - 800 = +20 and 790 - 800 = -10.
    const Caso casos[] = {
        {R"({"efectivo_contado":0,"efectivo_esperado":1500})", 0, 0, 1500, "-$1500.00 (Faltante)"},
        {R"({"efectivo_contado":950,"efectivo_esperado":1000,"diferencia":0})", 0, 0, 950, "$0.00 (Exacto / Cuadrado)"},
        {nullptr, 800, 820, 820, "+$20.00 (Sobrante)"},
        {"no es json", 800, 790, 790, "-$10.00 (Faltante)"},
    };
    for (const Caso& c : casos) {
        SolicitudCancelacion s;
        s.tipo = u"cierre_caja"_s;
        s.total = c.total;
        s.totalNuevo = c.totalNuevo;
        if (c.draft) s.draftJson = QString::fromUtf8(c.draft);
        EXPECT_DOUBLE_EQ(PosCancelRequestCard::montoPrincipal(s), c.principal) << (c.draft ? c.draft : "sin draft");
        EXPECT_EQ(PosCancelRequestCard::textoDiferencia(PosCancelRequestCard::arqueo(s).diferencia),
                  QString::fromUtf8(c.chip));
    }
    // A type the card does not know is presented as a cancelled sale, titled by its folio, so it
    // still gets a readable card.
    SolicitudCancelacion raro;
    raro.tipo = u"otra_cosa"_s;
    raro.folio = u"77"_s;
    EXPECT_EQ(PosCancelRequestCard::etiquetaTipo(raro), u"VENTA CANCELADA"_s);
    EXPECT_EQ(PosCancelRequestCard::titulo(raro), u"Pedido Folio #77"_s);
}

TEST(NotificationsInboxView, LoQueEnviaUnaAceptacion) {
    // totalPos and porcentaje are optional because either may not be loaded when the order is
    // accepted.
    struct Caso {
        const char* nombre;
        std::function<void(Venta&)> arma;
        std::optional<double> totalPos;
        std::optional<int> porcentaje;
        NotificationsInboxView::Aceptacion esperada;
    };
    auto cita = [](Venta& v) {
        v.tipoEntrega = TipoEntrega::agendar;
        v.metodoPago = MetodoPago::transferencia;
        v.total = 380;
    };
    // With a deposit, the share is taken from the point-of-sale total but the total sent is the
    // order's own: 30% of 400 is 120, sent with 380. With no percentage loaded, half is used, 200.
    // Without a deposit the point-of-sale total is sent when there is one, 160 instead of 150, and
    // the order's own otherwise.
    const Caso casos[] = {
        {"cita por transferencia", cita, 400, 30, {true, true, 120, 380}},
        {"sin negocio cargado", cita, 400, std::nullopt, {true, true, 200, 380}},
        {"domicilio en efectivo sin total del punto de venta",
         [](Venta& v) { v.tipoEntrega = TipoEntrega::domicilio; v.total = 150; }, std::nullopt, 30, {false, false, std::nullopt, 150}},
        {"domicilio en efectivo con total del punto de venta",
         [](Venta& v) { v.tipoEntrega = TipoEntrega::domicilio; v.total = 150; }, 160, 30, {false, false, std::nullopt, 160}},
    };
    for (const Caso& c : casos) {
        const auto a = NotificationsInboxView::calcularAceptacion(pedido(u"v"_s, u"1"_s, c.arma), c.totalPos, c.porcentaje);
        EXPECT_EQ(a.esAnticipo, c.esperada.esAnticipo) << c.nombre;
        EXPECT_EQ(a.esTransferencia, c.esperada.esTransferencia) << c.nombre;
        // Compares the optionals themselves, so an order without a deposit must send no amount at
        // all; a 0 would fail.
        EXPECT_EQ(a.montoAnticipo, c.esperada.montoAnticipo) << c.nombre;
        EXPECT_DOUBLE_EQ(a.total, c.esperada.total) << c.nombre;
    }
}
