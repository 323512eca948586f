// The painted order cards are kept and copied when a row is painted again: a
// card whose order or context changed in anything it shows is painted anew, so
// the list never shows a stale card.

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QStyleOptionViewItem>

#include <cmath>
#include <functional>
#include <QtCore/QJsonObject>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/clock.h"
#include "presentation/screens/pedidos/pedidos_card_delegate.h"
#include "presentation/screens/pedidos/pedidos_chip.h"
#include "presentation/screens/pedidos/pedidos_list_model.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// A fixed "now" for every card, so that times and running clocks paint the same on any day the
// tests run.
const QDateTime kAhora(QDate(2026, 12, 16), QTime(13, 0));

// An unpaid home delivery made ten minutes before `kAhora`, with customer, courier and one line.
// Each field has a value the cases can change into another.
Venta base() {
    Venta v;
    v.idVenta = u"v1"_s;
    v.folio = u"1001"_s;
    v.idNegocio = u"neg"_s;
    v.total = 250;
    v.creadoEn = kAhora.addSecs(-600);
    v.tipoEntrega = TipoEntrega::domicilio;
    v.nombreClienteMostrador = u"Ana"_s;
    v.nombreRepartidor = u"Luis"_s;
    DetalleVenta d;
    d.idDetalle = u"d1"_s;
    d.cantidad = 1;
    v.detalles = {d};
    return v;
}

// The surroundings of the card that aren't part of the order. `ahora` is passed in and not read
// from the clock, so two paintings can be compared pixel by pixel.
PedidosCard::Contexto contextoBase() {
    PedidosCard::Contexto c;
    c.rol = UserRole::admin;
    c.mostrarRepartidor = true;
    c.ahora = kAhora;
    return c;
}

// One row of `model`, painted by `delegate` as the list paints it.
QImage pintar(const PedidosCardDelegate& delegate, const PedidosListModel& model) {
    // The font is set before measuring, because the card's height depends on it; the measured size
    // then serves as both row and image. The white fill gives unpainted pixels a known value,
    // without which comparing images would mean nothing.
    QStyleOptionViewItem opt;
    opt.font = QApplication::font();
    const QSize tam = delegate.sizeHint(opt, model.index(0));
    opt.rect = QRect(QPoint(0, 0), tam);
    QImage img(tam, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    delegate.paint(&p, opt, model.index(0));
    return img;
}

// A single change to the order or to its context that must be visible on the card.
struct CambioCase {
    const char* nombre;
    std::function<void(Venta&, PedidosCard::Contexto&)> cambia;
};

class TarjetaPintada : public ::testing::TestWithParam<CambioCase> {};

// Three pictures decide each case: before the change, after it from the same delegate, and from a
// new delegate with nothing kept. The last one is the reference.
TEST_P(TarjetaPintada, SeRepintaCuandoCambiaLoQueMuestra) {
    Venta v = base();
    v.inicioLavadoEn = std::nullopt;
    PedidosCard::Contexto ctx = contextoBase();
    PedidosListModel model;
    model.setVentas({v});
    // The context is captured by reference, so editing `ctx` later changes what the delegate is
    // told without building it again.
    PedidosCardDelegate delegate(model, [&ctx](const Venta&) { return ctx; });
    const QImage antes = pintar(delegate, model);
    EXPECT_EQ(pintar(delegate, model), antes);  // the kept card, copied

    GetParam().cambia(v, ctx);
    // The model is given the changed order again; a change in the context needs no such step, as
    // the delegate asks for it while painting.
    model.setVentas({v});
    const QImage despues = pintar(delegate, model);
    // What a list that never painted this order shows for it.
    PedidosListModel otroModelo;
    otroModelo.setVentas({v});
    PedidosCardDelegate nuevo(otroModelo, [&ctx](const Venta&) { return ctx; });
    const QImage esperado = pintar(nuevo, otroModelo);
    // Guards the case itself: if the change were invisible, the old picture would equal the new
    // one and the check below would pass even with a stale card.
    EXPECT_NE(esperado, antes) << "the change does not show on the card";
    EXPECT_EQ(despues, esperado);
}

// A field newly shown on the card needs a row here; otherwise a kept card that ignores it would go
// unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, TarjetaPintada,
    ::testing::Values(
        CambioCase{"folio", [](Venta& v, PedidosCard::Contexto&) { v.folio = u"1002"_s; }},
        CambioCase{"total", [](Venta& v, PedidosCard::Contexto&) { v.total = 260; }},
        CambioCase{"costoDeEnvio", [](Venta& v, PedidosCard::Contexto&) { v.costoEnvio = 30; }},
        CambioCase{"estadoDelPedido", [](Venta& v, PedidosCard::Contexto&) { v.estadoPedido = EstadoPedido::enCamino; }},
        CambioCase{"pagado",
                   [](Venta& v, PedidosCard::Contexto&) {
                       v.estadoVenta = EstadoVenta::pagada;
                       v.metodoPago = MetodoPago(MetodoPago::tarjeta);
                   }},
        CambioCase{"propina", [](Venta& v, PedidosCard::Contexto&) { v.propina = 20; }},
        CambioCase{"cliente", [](Venta& v, PedidosCard::Contexto&) { v.nombreClienteMostrador = u"Beto"_s; }},
        CambioCase{"repartidor", [](Venta& v, PedidosCard::Contexto&) { v.nombreRepartidor = u"Pedro"_s; }},
        CambioCase{"lineas", [](Venta& v, PedidosCard::Contexto&) { v.detalles.append(v.detalles.first()); }},
        CambioCase{"telefono", [](Venta& v, PedidosCard::Contexto&) { v.telefonoCliente = u"5512345678"_s; }},
        CambioCase{"hora", [](Venta& v, PedidosCard::Contexto&) { v.creadoEn = v.creadoEn.addSecs(-3600); }},
        CambioCase{"mesa", [](Venta& v, PedidosCard::Contexto&) { v.nombreMesa = u"Terraza"_s; v.idMesa = u"m1"_s; }},
        CambioCase{"impreso", [](Venta&, PedidosCard::Contexto& c) { c.impreso = true; }},
        CambioCase{"seleccionado",
                   [](Venta&, PedidosCard::Contexto& c) {
                       c.modoSeleccion = true;
                       c.seleccionado = true;
                   }},
        CambioCase{"autorizacionPendiente", [](Venta&, PedidosCard::Contexto& c) { c.autorizacionPendiente = true; }},
        CambioCase{"rolSinAcciones", [](Venta&, PedidosCard::Contexto& c) { c.rol = UserRole::mesero; }},
        CambioCase{"sinRepartidorEnLaPestana", [](Venta&, PedidosCard::Contexto& c) { c.mostrarRepartidor = false; }}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// A wash under way shows its running time: the card follows the clock.
TEST(TarjetaPintada, LavadoEnCursoSigueAlReloj) {
    Venta v = base();
    v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Versa"_s}};
    // Five minutes into the wash at `kAhora`; the second painting, one minute later, must show
    // six.
    v.inicioLavadoEn = kAhora.addSecs(-5 * 60);
    PedidosCard::Contexto ctx = contextoBase();
    PedidosListModel model;
    model.setVentas({v});
    PedidosCardDelegate delegate(model, [&ctx](const Venta&) { return ctx; });
    const QImage cinco = pintar(delegate, model);
    // Only the clock moves: the order is the same and the model isn't touched, so the kept card
    // has to be dropped on account of the time alone.
    ctx.ahora = kAhora.addSecs(60);
    const QImage seis = pintar(delegate, model);
    PedidosCardDelegate nuevo(model, [&ctx](const Venta&) { return ctx; });
    EXPECT_NE(seis, cinco);
    EXPECT_EQ(seis, pintar(nuevo, model));
}

// The status row keeps every badge whole: one that does not fit beside "Detalle ›"
// goes on to a second line, and the card grows by it; only a badge wider than a
// whole line is cut.
struct InsigniasCase {
    const char* nombre;
    // Width of the area given to the layout: 390 stands for a phone and 700 for a wide screen.
    double ancho;
    std::function<void(Venta&, PedidosCard::Contexto&)> prepara;
    int lineas;
    bool cortada;  // the last badge is cut with an ellipsis
};

class FilaDeEstado : public ::testing::TestWithParam<InsigniasCase> {};

// Checks the geometry without painting: the badges stay inside the card, don't overlap, leave room
// for "Detalle ›" and make the card taller by whole lines.
TEST_P(FilaDeEstado, LasInsigniasSePasanALaLineaSiguiente) {
    const InsigniasCase& caso = GetParam();
    Venta v = base();
    PedidosCard::Contexto ctx = contextoBase();
    // Off by default in these cases, so the courier's badge appears just in the rows that turn it
    // on.
    ctx.mostrarRepartidor = false;
    caso.prepara(v, ctx);
    const QFont font = QApplication::font();
    // The height is 0 because the layout needs the width alone and returns the height in `altura`.
    const QRectF area(0, 0, caso.ancho, 0);
    const PedidosCard::Layout l = PedidosCard::layout(v, ctx, area, font);
    EXPECT_EQ(l.lineasEstado, caso.lineas);
    ASSERT_FALSE(l.insignias.isEmpty());
    // The content starts 14 px inside the card's edge; badges are measured against this inner box.
    const QRectF in = l.card.adjusted(14, 14, -14, -14);
    const double primera = l.insignias.first().rect.top();
    for (int i = 0; i < l.insignias.size(); ++i) {
        const PedidosCard::Insignia& a = l.insignias[i];
        EXPECT_GE(a.rect.left(), in.left());
        // Half a pixel of slack for fractional widths, so a badge that fills its line exactly
        // still passes.
        EXPECT_LE(a.rect.right(), in.right() + 0.5);
        // "Detalle ›" keeps the right end of the first line.
        if (a.rect.top() == primera) EXPECT_LE(a.rect.right(), in.right() - 70);
        // Starting at `i + 1` compares each pair of badges once and none with itself.
        for (int j = i + 1; j < l.insignias.size(); ++j) EXPECT_FALSE(a.rect.intersects(l.insignias[j].rect));
        const bool ultima = i == l.insignias.size() - 1;
        // Checked in both directions: no badge but the last may end in an ellipsis, and the last
        // one does so exactly when the case says it.
        EXPECT_EQ(a.texto.endsWith(u"…"_s), ultima && caso.cortada) << a.texto.toStdString();
    }
    // The block below starts under the last line.
    PedidosCard::Contexto sinInsignias = ctx;
    // The same order without tip, pending request or courier fits on one line and serves as the
    // reference height.
    sinInsignias.autorizacionPendiente = false;
    sinInsignias.mostrarRepartidor = false;
    Venta sencilla = v;
    sencilla.propina = 0;
    const PedidosCard::Layout una = PedidosCard::layout(sencilla, sinInsignias, area, font);
    EXPECT_EQ(una.lineasEstado, 1);
    // Each further line adds 26 px: two lines give 26 and one gives 0. The rest of the card must
    // not change its height.
    EXPECT_DOUBLE_EQ(l.altura - una.altura, 26.0 * (caso.lineas - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Pedidos, FilaDeEstado,
    ::testing::Values(
        InsigniasCase{"pendienteEnTelefono", 390, [](Venta& v, PedidosCard::Contexto& c) {
                          v.tipoEntrega = TipoEntrega::local;
                          c.autorizacionPendiente = true;
                      }, 2, false},
        InsigniasCase{"propinaPendienteYRepartidor", 390, [](Venta& v, PedidosCard::Contexto& c) {
                          v.estadoVenta = EstadoVenta::pagada;
                          v.metodoPago = MetodoPago(MetodoPago::transferencia);
                          v.propina = 25;
                          c.autorizacionPendiente = true;
                          c.mostrarRepartidor = true;
                      }, 2, false},
        InsigniasCase{"pendienteEnPantallaAncha", 700, [](Venta&, PedidosCard::Contexto& c) {
                          // The same kind of badges that wrap on a phone share one line at this
                          // width, so the break depends on the room and not on how many there are.
                          c.autorizacionPendiente = true;
                          c.mostrarRepartidor = true;
                      }, 1, false},
        InsigniasCase{"repartidorDeNombreLarguisimo", 390, [](Venta& v, PedidosCard::Contexto& c) {
                          // Wider than a whole line even on its own, so it moves to the second
                          // line and is still cut there.
                          v.nombreRepartidor = u"Maximiliano Bartolomé de la Santísima Trinidad Hernández"_s;
                          c.mostrarRepartidor = true;
                      }, 2, true}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// A pending request that arrives for a measured order is measured again.
TEST(FilaDeEstado, LaAlturaSigueALaSolicitudPendiente) {
    Venta v = base();
    v.tipoEntrega = TipoEntrega::local;
    PedidosCard::Contexto ctx = contextoBase();
    PedidosListModel model;
    model.setVentas({v});
    PedidosCardDelegate delegate(model, [&ctx](const Venta&) { return ctx; });
    // While measuring, the delegate asks this function for the pending flag, so a height can
    // follow a request that arrives later.
    delegate.setAutorizacionPendienteDe([&ctx](const Venta&) { return ctx.autorizacionPendiente; });
    delegate.setContextoAlturas(ctx);
    QStyleOptionViewItem opt;
    opt.font = QApplication::font();
    const int antes = delegate.sizeHint(opt, model.index(0)).height();
    // Neither the model nor the delegate is told of the change. A height remembered without the
    // flag would stay at `antes`, and the badge's second line would not fit in the row.
    ctx.autorizacionPendiente = true;
    EXPECT_EQ(delegate.sizeHint(opt, model.index(0)).height(), antes + 26);
    ctx.autorizacionPendiente = false;
    // Once the request is gone the row must shrink back to its first height.
    EXPECT_EQ(delegate.sizeHint(opt, model.index(0)).height(), antes);
}

// The printed mark tells on hover whether the sale's ticket printed; elsewhere the
// card has no tip.
TEST(TarjetaPintada, LaMarcaDeImpresionDiceSiSeImprimio) {
    const Venta v = base();
    PedidosCard::Contexto ctx = contextoBase();
    PedidosListModel model;
    model.setVentas({v});
    PedidosCardDelegate delegate(model, [&ctx](const Venta&) { return ctx; });
    // A real view is used because the tip arrives as an event on its viewport, which the view
    // passes on to the delegate.
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(390, 400);
    view.show();
    // Forces the rows to be placed now; `visualRect` is needed right after and no event loop has
    // run.
    view.doItemsLayout();
    const QRect rect = view.visualRect(model.index(0));
    // Laid out for the row's place in the view, so the mark's centre can be used directly as a
    // point of the viewport.
    const PedidosCard::Layout l = delegate.layoutDe(0, rect, view.font());
    // Sends a hover at `punto` as the system would and returns the tip on screen, or an empty
    // string when there is none.
    const auto tip = [&](QPoint punto) {
        QToolTip::hideText();
        QHelpEvent he(QEvent::ToolTip, punto, view.viewport()->mapToGlobal(punto));
        QApplication::sendEvent(view.viewport(), &he);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const QPoint marca = l.marcaImpreso.center().toPoint();
    EXPECT_EQ(tip(marca), u"Ticket de venta no impreso"_s);
    // Changing the context is enough for the tip to change; nothing is painted or laid out again
    // in between.
    ctx.impreso = true;
    EXPECT_EQ(tip(marca), u"Ticket de venta impreso"_s);
    QStyleOptionViewItem opt;
    opt.rect = rect;
    opt.font = view.font();
    // A point by the card's top right corner, away from the mark. The delegate is called directly
    // there, to see from its return value that it leaves the event unhandled.
    const QPoint monto(rect.right() - 30, rect.top() + 24);
    QHelpEvent enMonto(QEvent::ToolTip, monto, view.viewport()->mapToGlobal(monto));
    EXPECT_FALSE(delegate.helpEvent(&enMonto, &view, opt, model.index(0)));
    EXPECT_FALSE(PedidosCard::tooltipEn(l, ctx, QPointF(l.card.center())).has_value());
}

// While a wash phase changes, a turning spinner stands where the phase chips were,
// and a tap there starts nothing; the kept card follows the spinner.
TEST(TarjetaPintada, UnCambioDeFaseMuestraProgresoEnLugarDeLosChips) {
    Venta v = base();
    v.tipoEntrega = TipoEntrega::local;
    v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Versa"_s}};
    PedidosCard::Contexto ctx = contextoBase();
    const QFont font = QApplication::font();
    const PedidosCard::Layout l = PedidosCard::layout(v, ctx, QRectF(0, 0, 390, 0), font);
    ASSERT_TRUE(l.vehiculo.has_value());
    // One chip is required because `first()` is used next, and its centre is the point tapped in
    // both states.
    ASSERT_EQ(l.vehiculo->chips.size(), 1);
    const QRectF chip = l.vehiculo->chips.first().rect;
    // First the tap is shown to work: without a change under way it starts a wash action.
    // Otherwise the empty answer below would prove nothing.
    const std::optional<PedidosCard::Toque> libre = PedidosCard::toqueEn(l, v, ctx, chip.center());
    ASSERT_TRUE(libre && std::holds_alternative<PedidosCardVehiculoSection::Accion>(*libre));

    PedidosCard::Contexto enCurso = ctx;
    enCurso.avanzando = true;
    // The same layout and the same point; `avanzando` alone must switch the tap off, so a second
    // tap can't start another change.
    EXPECT_FALSE(PedidosCard::toqueEn(l, v, enCurso, chip.center()).has_value());
    auto pintarCon = [&](const PedidosCard::Contexto& c) {
        // The height is rounded up so that the last fraction of a pixel still has its row in the
        // image.
        QImage img(QSize(390, int(std::ceil(l.altura))), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        PedidosCard::paint(&p, l, v, c, font);
        return img;
    };
    // The chip's filled edge is gone; the spinner sits at the block's centre.
    const QPoint borde(int(chip.left()) + 3, int(chip.center().y()));
    EXPECT_EQ(pintarCon(ctx).pixelColor(borde), PedidosPalette::cielo());
    EXPECT_NE(pintarCon(enCurso).pixelColor(borde), PedidosPalette::cielo());
    PedidosCard::Contexto girado = enCurso;
    // Half a turn and nothing else, so a difference between the two images can only come from the
    // spinner.
    girado.giro = 180;
    EXPECT_NE(pintarCon(enCurso), pintarCon(girado));

    PedidosListModel model;
    model.setVentas({v});
    ctx = enCurso;
    PedidosCardDelegate delegate(model, [&ctx](const Venta&) { return ctx; });
    const QImage quieto = pintar(delegate, model);
    // The delegate has already kept a card for this order with the spinner at its first angle. If
    // the angle didn't count as a change, the copy would be shown and the spinner would stand
    // still.
    ctx = girado;
    EXPECT_NE(pintar(delegate, model), quieto);
    PedidosCardDelegate nuevo(model, [&ctx](const Venta&) { return ctx; });
    EXPECT_EQ(pintar(delegate, model), pintar(nuevo, model));
}

}  // namespace

// The chips of the list's rows: the whole text fits, the icon takes its room, and the
// chosen one is filled with its accent.
TEST(ChipDeFila, CabeSuTextoYMarcaLaEleccion) {
    const QColor fondo(Qt::white), borde(0xE2, 0xE8, 0xF0), texto(0x0F, 0x17, 0x2A), acento(0x1E, 0x40, 0xAF);
    for (const QString& t : {u"Todos  12"_s, u"Repartidor / Envíos  1234"_s, u"Turno #2 · Cajero (09:00 a. m. - Ahora) (8)"_s}) {
        PedidosChip sinIcono(t);
        PedidosChip conIcono(t);
        conIcono.setIcono(AppGlyphs::truck());
        // The width of the text in the chip's own font, 12 px semi-bold; measured in another font,
        // the limits below would mean little.
        const int anchoTexto = QFontMetrics(AppTheme::current().font(12, QFont::DemiBold)).horizontalAdvance(t);
        // The text needs 12 px of margin on either side, and an icon must widen the chip by at
        // least 14 more instead of taking room from the text.
        EXPECT_GE(sinIcono.sizeHint().width(), anchoTexto + 2 * 12) << t.toStdString();
        EXPECT_GE(conIcono.sizeHint().width(), sinIcono.sizeHint().width() + 14) << t.toStdString();
    }
    PedidosChip chip(u"Mesas  3"_s);
    chip.colores(fondo, borde, texto, acento);
    chip.resize(chip.sizeHint());
    // x = 10 falls inside the 12 px left margin, so the pixel shows the chip's fill and never a
    // letter.
    const QPoint dentro(10, chip.height() / 2);
    EXPECT_EQ(chip.grab().toImage().pixelColor(dentro), fondo);
    chip.setSeleccionado(true);
    EXPECT_EQ(chip.grab().toImage().pixelColor(dentro), acento);
}
