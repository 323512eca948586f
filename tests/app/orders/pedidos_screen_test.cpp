// The orders centre on the whole program against the local back end: Marco
// (administrator) opens it over his business's day, narrows it by folio,
// switches tabs, and cancels a paid order from its card (reason, activity
// entries, cash refund); another device's change shows on the next tick.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "cash_cut_support.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/dialogo_cancelar_pedido_motivo.h"
#include "presentation/screens/pedidos/dialogo_cobro_repartidor.h"
#include "presentation/screens/pedidos/dialogo_registrar_abono.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/pedidos/dialogo_cambiar_cita.h"
#include "presentation/screens/pedidos/dialogo_entrega_repartidor.h"
#include "presentation/screens/pedidos/dialogo_metodo_pago_pedido.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"
#include "presentation/screens/pedidos/dialogo_confirmar_devolucion.h"
#include "presentation/screens/pedidos/menu_reimpresion_pedido.h"
#include "presentation/screens/pedidos/pedido_items_card.h"
#include "presentation/screens/pedidos/pedido_totales_card.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "core/theme/app_glyphs.h"
#include "domain/repositories/ventas_repository.h"
#include "escpos_decoder.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include <QtWidgets/QApplication>
#include "fake_network_printer.h"
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include "presentation/screens/pedidos/pedido_meta_card.h"
#include "presentation/screens/pedidos/pedido_detalle_error.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include <QtWidgets/QProgressBar>
#include "presentation/screens/pedidos/selector_repartidor_entrega.h"
#include "presentation/widgets/pos/identificar_cliente/foto_vehiculo_origen.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/providers/printing/printers_provider.h"
#include "core/theme/app_theme.h"
#include <QtWidgets/QScrollArea>
#include "core/platform/identity/realtime_database.h"
#include "core/startup/app_startup.h"
#include "domain/entities/mesa.h"
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QFileDialog>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include "presentation/screens/pedidos/pedido_foto_vehiculo.h"
#include "presentation/screens/pedidos/filtro_operadores_flotilla.h"
#include "presentation/providers/auth/profile_provider.h"
#include <QtWidgets/QComboBox>
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "presentation/screens/pedidos/pedido_vehiculo_widget.h"
#include "presentation/screens/pedidos/barra_cobro_conjunto.h"
#include "presentation/screens/pedidos/pedidos_card_delegate.h"
#include "presentation/screens/pedidos/pedidos_list_body.h"
#include "presentation/screens/pedidos/pedidos_list_model.h"
#include "presentation/screens/pedidos/pedidos_lista_view.h"
#include "presentation/screens/pedidos/pedidos_screen.h"
#include "presentation/screens/pedidos/pedidos_search_box.h"
#include "presentation/screens/pedidos/pedidos_tabs_row.h"
#include "presentation/screens/pedidos/pedidos_tiempo_lavado_indicator.h"
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include "presentation/screens/pedidos/pedidos_chip.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// A product of the business that this test alone sells, removed afterwards.
struct ProductoPropio {
    // Filled by its default initializer before the constructor body runs, so the insert below
    // already has the id, and the destructor deletes by the same one.
    QString id = BackendFixture::newUuid();
    // Inserts the product under the shared test business with `precio` as its catalogue price. The
    // sale lines that point at it carry their own unit price, so the two may differ, as in the
    // totals test where the catalogue says 90 and the line says 130.
    ProductoPropio(const QString& nombre, double precio) {
        BackendFixture::instance().exec(
            u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, $3, $4)"_s,
            {id, cash_cut::negocio().id, nombre, precio});
    }
    // Runs when the test's scope ends, also after a failed ASSERT, which leaves the test by
    // returning. Tests declare the product after their DiaPropio, so it is deleted while the
    // order's lines still refer to it.
    ~ProductoPropio() { BackendFixture::instance().exec(u"delete from productos where id = $1::uuid"_s, {id}); }
};

// Today's orders of the business, removed afterwards.
struct DiaPropio {
    // Orders the destructor has to delete. add() records its own, and a test that inserts a sale
    // by hand must append the id itself, as the retry test does.
    QStringList ids;
    // The open register session the orders hang from. It belongs to the cashier, not to the
    // administrator, which lets the courier test tell the two sessions apart.
    QString corte;
    // Opens the session first because the sales inserted by add() carry its id. The destructor
    // takes things down in the opposite order, sales before session.
    DiaPropio() {
        corte = BackendFixture::newUuid();
        BackendFixture::instance().exec(
            u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
            "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
            {corte, cash_cut::negocio().id, cash_cut::negocio().cajero});
    }
    // Creates a sale in two steps: a bare row with zero amounts, then an update that applies
    // `sql`. A test therefore names just the columns it cares about and the rest keep the table's
    // defaults, such as the unpaid status several tests rely on. Returns the new order's id.
    QString add(const QString& sql) {
        const QString id = BackendFixture::newUuid();
        BackendFixture::instance().exec(
            u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, total, subtotal) "
            "values ($1::uuid, $2::uuid, $4, $3::uuid, 0, 0)"_s,
            {id, cash_cut::negocio().id, corte, cash_cut::negocio().cajero});
        // `sql` is spliced in as a list of assignments, for example "total = 90, propina = 10".
        // Text values need their own quotes inside it, and $1 is the one bound parameter, the
        // order's id, so the fragment can't use further placeholders.
        BackendFixture::instance().exec(u"update ventas set "_s + sql + u" where id_venta = $1::uuid"_s, {id});
        // Recorded so that the destructor finds the order. Its position also gives the creation
        // order, though the tests look orders up by id.
        ids.append(id);
        return id;
    }
    // The inserts give no folio, so the number the database assigned has to be read back. It comes
    // as text because the tests compare it with labels and type it into the search box. An unknown
    // id reads as "0", the default of toInteger().
    QString folio(const QString& id) const {
        return QString::number(BackendFixture::instance()
                                   .queryOne(u"select folio from ventas where id_venta = $1::uuid"_s, {id})
                                   .value(u"folio"_s)
                                   .toInteger());
    }
    // Rows that refer to a sale go before the sale, and the session goes last because the sales
    // and its own movements refer to it. Tests build the program after this object, so the program
    // is gone by the time the rows are deleted.
    ~DiaPropio() {
        auto& be = BackendFixture::instance();
        for (const QString& id : ids) {
            be.exec(u"delete from movimientos_caja where id_venta = $1::uuid"_s, {id});
            // Compared without the uuid cast used on the neighbouring lines: this table is queried
            // by the order's id as text throughout these tests.
            be.exec(u"delete from registro_actividad where id_venta = $1"_s, {id});
            be.exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
        }
        // Catches movements tied to the session but to none of the recorded orders, which the loop
        // above can't reach.
        be.exec(u"delete from movimientos_caja where id_corte = $1::uuid"_s, {corte});
        be.exec(u"delete from cortes_caja where id_corte = $1::uuid"_s, {corte});
    }
};

// Row of an order in the list as it is shown now, or -1. The model holds what the current tab and
// search let through, so -1 is also how the tests check that a filter has hidden an order. Rows
// move when the list refreshes, so the tests look the number up again instead of keeping it.
int fila(PedidosListBody* body, const QString& idVenta) {
    for (int i = 0; i < body->model()->rowCount(); ++i)
        if (body->model()->ventaAt(i).idVenta == idVenta) return i;
    // Not loaded yet, or hidden by the current tab or search.
    return -1;
}

// Taps the quick action `texto` on the card of `idVenta`.
bool tocarAccion(PedidosListBody* body, const QString& idVenta, const QString& texto) {
    // The quick actions are rectangles in the delegate's layout, so the tap has to be a point. The
    // function finds the row, brings it into view, asks the delegate for the same layout the card
    // is drawn with and taps the centre of the chip whose text matches. It returns false when the
    // order isn't listed or its card doesn't offer that action.
    const int row = fila(body, idVenta);
    if (row < 0) return false;
    // Scrolling comes first because visualRect() answers in viewport coordinates, which depend on
    // the scroll position. Taken before the scroll, the rectangle would place the chip where the
    // card no longer is.
    body->view()->scrollTo(body->model()->index(row));
    const QRect rect = body->view()->visualRect(body->model()->index(row));
    const PedidosCard::Layout l = body->delegate()->layoutDe(row, rect, body->view()->font());
    for (const PedidosCard::ChipRect& c : l.chips)
        if (c.chip.texto == texto) {
            // Goes through the body's own tap entry with row and point, so the body decides what
            // lies under the point, just as for a finger.
            body->tocar(row, c.rect.center().toPoint());
            return true;
        }
    // The card is there but lacks the action. Callers assert on the result, so a missing chip
    // fails at the tap and not in a later wait.
    return false;
}

// One long session over five orders, checked in an order that matters: the phone layout first,
// then the wash setting, the search, the tabs, a change made behind the program's back, and last
// the cancellation, which alters the order it acts on. Data is checked in the database and in the
// providers, because a label can change before or without a write.
TEST(PedidosPantalla, MarcoBuscaFiltraYCancelaUnPedidoPagado) {
    // Declared first so that it is undone last: the program below starts, runs and closes inside
    // this zone. The orders' day is cut by local time, and another zone could put an order made
    // now outside today's list.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // A paid delivery with a courier. Together with the next one it is what the deliveries tab
    // must keep.
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 250, costo_envio = 30, estado_venta = 'Pagada', metodo_pago = "
        "'efectivo', monto_pagado = 250, nombre_repartidor = 'Luis', nombre_cliente_mostrador = 'Sofía', "
        "estado_pedido = 'en camino'"_s);
    // Unpaid and with another courier, so the deliveries tab has two different names to offer.
    const QString envio2 = dia.add(
        u"tipo_entrega = 'domicilio', total = 180, costo_envio = 20, nombre_repartidor = 'Pedro', "
        "nombre_cliente_mostrador = 'Raúl', telefono_cliente = '5511112222'"_s);
    // The pick-up plays two parts: its folio is the one searched for, and it is later paid from
    // outside the program.
    const QString recoger = dia.add(
        u"tipo_entrega = 'llevar', sub_tipo_entrega = 'pasa', total = 90, nombre_cliente_mostrador = 'Elena'"_s);
    // The order that gets cancelled. Its $10 tip is there to be told apart from the total: the
    // refund expected further down is 150, not 160.
    const QString pagada = dia.add(
        u"tipo_entrega = 'local', total = 150, estado_venta = 'Pagada', metodo_pago = 'efectivo', monto_pagado = 150, "
        "propina = 10, estado_pedido = 'preparado'"_s);
    // Started 12 minutes ago and without an end time, so it counts as a wash in progress.
    const QString lavado = dia.add(
        u"tipo_entrega = 'local', total = 300, nombre_cliente_mostrador = 'Jorge', "
        "vehiculo_snapshot = '{\"marca_modelo\": \"Nissan Versa\", \"color\": \"Gris\", \"placa\": \"abc123\", "
        "\"tipo_tamano\": \"sedan\"}'::jsonb, inicio_lavado_en = now() - interval '12 minutes', "
        "estado_pedido = 'en preparación'"_s);

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    Navigator* nav = Navigator::navigatorKey();
    // Opens the screen through the route table, as the program's own menus would, and the cast
    // below proves that the route built the expected class.
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosProvider& pedidos = p.container().get<PedidosProvider>();
    // Counts this test's own orders instead of the list's length, so other orders of the same day
    // don't disturb it. Each match adds one because a bool converts to 0 or 1.
    ASSERT_TRUE(waitUntil(
        [&] {
            int n = 0;
            for (const Venta& v : pedidos.ventas()) n += dia.ids.contains(v.idVenta);
            return n == 5;
        },
        std::chrono::seconds(20)));
    PedidosListBody* body = pantalla->lista()->body();
    // The provider having the orders doesn't mean the view has its rows yet, so the model is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return fila(body, lavado) >= 0; }));
    // The capture also leaves the window at the size it asks for. The width checks below count on
    // 390, and tests that capture at 1280 resize back before they go on measuring.
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedidos_390"_s);
    // On the phone the date reads whole and the header's buttons keep their text on one line.
    auto* fecha = pantalla->findChild<QLabel*>(u"pedidosFecha"_s);
    ASSERT_NE(fecha, nullptr);
    // A label at least as wide as its text's advance is neither cut nor wrapped.
    EXPECT_GE(fecha->width(), fecha->fontMetrics().horizontalAdvance(fecha->text())) << fecha->text().toStdString();
    auto* junto = pantalla->findChild<QPushButton*>(u"pedidosCobrarJunto"_s);
    ASSERT_NE(junto, nullptr);
    ASSERT_TRUE(junto->isVisible());
    EXPECT_GE(junto->width(), junto->fontMetrics().horizontalAdvance(junto->text()));
    // Three font heights leave room for one line and the button's padding. Together with the width
    // check above it says that the label stayed on a single line.
    EXPECT_LT(junto->height(), 3 * junto->fontMetrics().height());

    // On the phone the summary scrolls away with the list and comes back at the top.
    QWidget* cabecera = pantalla->lista()->cabecera();
    // The height at rest, taken before any scrolling. Both checks below are measured from it.
    const int altoCabecera = cabecera->height();
    ASSERT_GT(altoCabecera, 0);
    QScrollBar* barra = body->view()->verticalScrollBar();
    // The list must be able to scroll further than 60, or setValue(60) would be clamped to a
    // smaller value and the header could not shrink by the full amount.
    ASSERT_TRUE(waitUntil([&] { return barra->maximum() > 60; })) << barra->maximum();
    barra->setValue(60);
    // The header gives up as many pixels as the list has scrolled. A header of 200 would have to
    // be at 140 or less here.
    EXPECT_TRUE(waitUntil([&] { return cabecera->height() <= altoCabecera - 60; })) << cabecera->height();
    // The pinned filters lift over the list scrolled beneath them, and lie flat at the top.
    EXPECT_NE(pantalla->lista()->banda()->graphicsEffect(), nullptr);
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedidos_390_desplazado"_s);
    barra->setValue(0);
    // Exact equality this time: back at the top the header must recover its whole height, with no
    // remainder from the way down.
    EXPECT_TRUE(waitUntil([&] { return cabecera->height() == altoCabecera; })) << cabecera->height();
    // The effect is expected to be removed, not just invisible, since the accessor has to return
    // null.
    EXPECT_EQ(pantalla->lista()->banda()->graphicsEffect(), nullptr);

    // The administrator's averaging period is the business's setting.
    PedidosTiempoLavadoIndicator* lavadoInd = pantalla->lista()->lavado();
    // Waits for the four entries before indexing them. The menu is read by position below, so a
    // menu still being filled would give the wrong entry or none.
    ASSERT_TRUE(waitUntil([&] { return lavadoInd->isVisible() && lavadoInd->periodo()->menu()->actions().size() == 4; }));
    lavadoInd->periodo()->menu()->actions()[1]->trigger();  // "Semana"
    // Reads the setting from the business row, inside its JSON configuration. `->>` yields text,
    // and a key that isn't there reads as an empty string, so a wait on it simply continues.
    auto periodoGuardado = [] {
        return BackendFixture::instance()
            .queryOne(u"select configuracion_modulos->>'periodo_promedio_lavado' as p from negocios where id = $1::uuid"_s,
                      {cash_cut::negocio().id})
            .value(u"p"_s)
            .toString();
    };
    // Stored value and button text are awaited one after the other because they change
    // independently: one proves the write, the other that the screen followed it.
    EXPECT_TRUE(waitUntil([&] { return periodoGuardado() == u"semana"_s; }, std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return lavadoInd->periodo()->text().startsWith(u"Semana"_s); }));
    // The setting sits on the shared business row, which outlives this test's orders, so the last
    // write leaves the daily period behind and not the weekly one.
    lavadoInd->periodo()->menu()->actions()[0]->trigger();
    EXPECT_TRUE(waitUntil([&] { return periodoGuardado() == u"dia"_s; }, std::chrono::seconds(10)));

    // A folio narrows the list; the tab badges keep counting the whole day.
    const int todos = pedidos.countFor(PedidosTab::todos);
    auto* buscar = pantalla->lista()->searchBox()->campo();
    ui_test::typeText(buscar, dia.folio(recoger));
    // Asks for at least one row and for the wanted order among them. An exact count would fail if
    // some other order of the day happened to match the same digits.
    EXPECT_TRUE(waitUntil([&] { return body->model()->rowCount() >= 1 && fila(body, recoger) >= 0; }));
    // The counter comes from the provider's whole day, so a search narrowing the view to one row
    // leaves it untouched. The chip's text is checked as well, in case it were fed from the view.
    EXPECT_EQ(pedidos.countFor(PedidosTab::todos), todos);
    EXPECT_TRUE(pantalla->lista()->tabsRow()->chip(PedidosTab::todos)->text().endsWith(QString::number(todos)));
    // The search has to go before the tabs are tried, or it would go on hiding the deliveries.
    buscar->clear();

    // Wide, on the deliveries tab: both deliveries, the courier chips.
    pantalla->lista()->tabsRow()->chip(PedidosTab::envios)->click();
    // The absence of the eat-in order is what proves the tab was applied. Both deliveries were
    // already visible under the first tab, so their presence alone would pass at once.
    ASSERT_TRUE(waitUntil([&] { return fila(body, envio) >= 0 && fila(body, envio2) >= 0 && fila(body, pagada) < 0; }));
    ui_test::screenshot(p.root.get(), QSize(1280, 800), u"pedidos_1280_envios"_s);
    // The capture above has left the window at 1280, and the list reports its wide layout.
    EXPECT_TRUE(pantalla->lista()->ancho());
    // The eat-in order is hidden by the deliveries tab, and the cancellation further down needs
    // its card.
    pantalla->lista()->tabsRow()->chip(PedidosTab::todos)->click();
    p.root->resize(390, 844);

    // Another device pays the pick-up: the next tick shows it.
    BackendFixture::instance().exec(
        u"update ventas set estado_venta = 'Pagada', metodo_pago = 'tarjeta', monto_pagado = 90 "
        "where id_venta = $1::uuid"_s,
        {recoger});
    // Asks for the periodic refresh now instead of waiting for its timer. The update above went
    // straight to the database, so the program has no other word of it from this test.
    pedidos.tick();
    ASSERT_TRUE(waitUntil([&] {
        // False while the order is absent too, so a moment with an empty list during the refresh
        // only prolongs the wait.
        for (const Venta& v : pedidos.ventas())
            if (v.idVenta == recoger) return v.estadoVenta == EstadoVenta::pagada;
        return false;
    }));

    // Cancelling the paid $150 order: the reason, then the refund and both activity entries.
    ASSERT_TRUE(waitUntil([&] { return fila(body, pagada) >= 0; }));
    // Right after a refresh the rows may have moved, which is why the row was awaited again just
    // before and is looked up inside the helper.
    ASSERT_TRUE(tocarAccion(body, pagada, u"Cancelar"_s));
    auto* motivo = cash_cut::dialogo<DialogoCancelarPedidoMotivo>();
    ASSERT_NE(motivo, nullptr);
    motivo->campo()->setPlainText(u"Cliente se fue"_s);
    ASSERT_TRUE(ui_test::clickButton(motivo, u"Cancelar pedido"_s));
    auto& be = BackendFixture::instance();
    // The button returns before the cancellation has reached the database, so the stored status is
    // polled. The checks after it may then read the row once, without waiting.
    ASSERT_TRUE(waitUntil(
        [&] {
            return be.queryOne(u"select estado_venta from ventas where id_venta = $1::uuid"_s, {pagada})
                       .value(u"estado_venta"_s)
                       .toString() == u"cancelada"_s;
        },
        std::chrono::seconds(10)));
    const QString motivoGuardado =
        be.queryOne(u"select motivo_cancelacion from ventas where id_venta = $1::uuid"_s, {pagada})
            .value(u"motivo_cancelacion"_s)
            .toString();
    // The stored reason is a stamp in brackets followed by what was typed. The hour between the
    // two can't be known beforehand, so the beginning and the end are compared separately.
    EXPECT_TRUE(motivoGuardado.startsWith(u"[Cancelado - Aprobado por: Marco (Admin) a las "_s));
    EXPECT_TRUE(motivoGuardado.endsWith(u"] Cliente se fue"_s));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The refund is found by amount, method and a concept that ends in the order's number.
            // In PostgreSQL `||` binds tighter than `like`, so the pattern is "%#" plus the folio.
            // For folio 12 it accepts "... #12" but not "... #112", thanks to the number sign. One
            // match exactly: a double refund would fail.
            return be.query(u"select 1 from movimientos_caja where id_negocio = $1::uuid and tipo = 'reembolso' "
                            "and monto = 150 and metodo_pago = 'efectivo' and concepto like '%#' || $2"_s,
                            {cash_cut::negocio().id, dia.folio(pagada)})
                       .size() == 1;
        },
        std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] {
        // Sorted by event type so that the positions are fixed whichever entry was written first:
        // "cancelacion_pedido" comes before "devolucion_reembolso". Exactly two are expected
        // because this order had been paid.
        const QJsonArray r = be.query(
            u"select tipo_evento from registro_actividad where id_venta = $1 order by tipo_evento"_s, {pagada});
        return r.size() == 2 && r[0].toObject().value(u"tipo_evento"_s).toString() == u"cancelacion_pedido"_s &&
               r[1].toObject().value(u"tipo_evento"_s).toString() == u"devolucion_reembolso"_s;
    }));
    nav->pop();
}

// A pull down over the top of the list reloads it with its indicator showing, and
// opens no order on the way.
TEST(PedidosPantalla, TirarDeLaListaLaRecarga) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    const QString id =
        dia.add(u"tipo_entrega = 'local', total = 70, subtotal = 70, nombre_cliente_mostrador = 'Tere'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosListBody* body = pantalla->lista()->body();
    ASSERT_TRUE(waitUntil([&] { return fila(body, id) >= 0; }, std::chrono::seconds(20)));
    // Looks the row up on each call, since a reload may move it, and tests it before reading the
    // model because the order can be missing for a moment.
    auto pagada = [&] {
        const int r = fila(body, id);
        return r >= 0 && body->model()->ventaAt(r).estadoVenta == EstadoVenta::pagada;
    };
    BackendFixture::instance().exec(
        u"update ventas set estado_venta = 'Pagada', metodo_pago = 'efectivo', monto_pagado = 70 "
        "where id_venta = $1::uuid"_s,
        {id});
    // The list must still hold the old state here. Without this the later check could pass on a
    // refresh that came before the pull.
    ASSERT_FALSE(pagada());

    // The gesture is a pull over the top of the list, so the list has to be at its start when the
    // press arrives.
    body->view()->verticalScrollBar()->setValue(0);
    QWidget* viewport = body->view()->viewport();
    // The press lands 30 pixels down in the middle of the viewport, over a card. Handled as a tap
    // it would open the order, and the last check of the test rules that out.
    const QPoint inicio(viewport->width() / 2, 30);
    bool mostro = false;
    // The signal is what tells the test that the reload came to its end. The viewport is the
    // connection's context, so the connection goes away with it.
    QObject::connect(body->pull(), &PullToRefresh::refrescado, viewport, [&] { mostro = true; });
    QTest::mousePress(viewport, Qt::LeftButton, {}, inicio);
    // Eleven moves of 20 pixels, up to 220, so the gesture arrives as a drag and not as one jump.
    for (int dy = 20; dy <= 220; dy += 20) QTest::mouseMove(viewport, inicio + QPoint(0, dy));
    // The finger has gone down 220 pixels, yet the indicator stands exactly at the threshold: its
    // travel stops there however far the pull continues.
    EXPECT_EQ(body->pull()->arrastre(), PullToRefresh::kUmbral);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, inicio + QPoint(0, 220));
    // Checked without a wait: the release itself must put the indicator into its refreshing state.
    EXPECT_TRUE(body->pull()->refrescando());
    EXPECT_TRUE(waitUntil([&] { return mostro; }, std::chrono::seconds(15)));
    // The paid status can come a little after the signal, because the rows are updated from the
    // reloaded data, so it gets a short wait of its own.
    EXPECT_TRUE(waitUntil(pagada, std::chrono::seconds(5)));
    EXPECT_EQ(nav->top(), pantalla);  // the card under the finger stays closed
    nav->pop();
}

// A card carries "Autorización Pendiente" while the inbox holds a pending request
// for its order, and the list repaints when a ticket of it prints.
TEST(PedidosPantalla, LaTarjetaSigueLaBandejaYLasMarcasDeImpresion) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    const QString id =
        dia.add(u"tipo_entrega = 'local', total = 95, subtotal = 95, nombre_cliente_mostrador = 'Nora'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosListBody* body = pantalla->lista()->body();
    ASSERT_TRUE(waitUntil([&] { return fila(body, id) >= 0; }, std::chrono::seconds(20)));
    // Asks the delegate afresh on each use. The context depends on the inbox and on the print
    // marks, both of which change during the test.
    auto contexto = [&] { return body->delegate()->contexto(fila(body, id)); };
    EXPECT_FALSE(contexto().autorizacionPendiente);
    auto alto = [&] { return body->view()->visualRect(body->model()->index(fila(body, id))).height(); };
    // Height of the card with a single status line. The badge is judged by how much it adds to
    // this.
    const int altoSinSolicitud = alto();

    RealtimeDatabase* rtdb = p.app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    // One node per order under its business, keyed by the order's id. That key is how a request is
    // matched with a card.
    const QString ruta = u"negocios/"_s + cash_cut::negocio().id + u"/solicitudes_cancelacion/"_s + id;
    // Withdraws the request when the scope ends, also when an ASSERT returns early, so that it
    // isn't left in the shared inbox. Declared after the program, it is destroyed first and the
    // database object it points to still exists.
    struct Quitar {
        RealtimeDatabase* db;
        QString ruta;
        ~Quitar() { testing_support::await(db->ref(ruta).remove()); }
    } quitar{rtdb, ruta};
    // The state "pendiente" is what makes the badge appear. The request is written directly, in
    // place of a second device asking for the cancellation.
    testing_support::await(rtdb->ref(ruta).set(QVariantMap{{u"tipo"_s, u"total"_s}, {u"estado"_s, u"pendiente"_s},
                                                           {u"folio"_s, dia.folio(id)}, {u"total"_s, 95}}));
    // The row is tested first because contexto() would otherwise be asked about row -1 while the
    // list is refreshing.
    EXPECT_TRUE(waitUntil([&] { return fila(body, id) >= 0 && contexto().autorizacionPendiente; },
                          std::chrono::seconds(10)));
    body->view()->scrollTo(body->model()->index(fila(body, id)));
    // On a phone the badge takes a second line of the status row, whole, and the row grows by it.
    const int row = fila(body, id);
    // The badge is drawn by the delegate and has no widget to look for, so its presence is read
    // from the layout computed for the card's real rectangle and font.
    const PedidosCard::Layout l =
        body->delegate()->layoutDe(row, body->view()->visualRect(body->model()->index(row)), body->view()->font());
    QStringList insignias;
    for (const PedidosCard::Insignia& i : l.insignias) insignias << i.texto;
    EXPECT_TRUE(insignias.contains(u"Autorización Pendiente"_s)) << insignias.join(u", "_s).toStdString();
    EXPECT_EQ(l.lineasEstado, 2);
    // The extra status line adds 26 pixels to the card. If the view kept its old size hints, the
    // badge would be drawn over the rows below it.
    EXPECT_EQ(alto(), altoSinSolicitud + 26);
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedidos_autorizacion_pendiente_390"_s);
    ui_test::screenshot(p.root.get(), QSize(1280, 800), u"pedidos_autorizacion_pendiente_1280"_s);
    // The height compared next was taken at phone width, where the badge needs its own line, so
    // the wide capture has to be undone first.
    p.root->resize(390, 844);
    testing_support::await(rtdb->ref(ruta).remove());
    EXPECT_TRUE(waitUntil([&] { return !contexto().autorizacionPendiente; }, std::chrono::seconds(10)));
    // The row must also shrink again, which proves that the sizes are recomputed when a request
    // goes away and not just when one arrives.
    EXPECT_EQ(alto(), altoSinSolicitud);

    // A printed ticket repaints the cards at once.
    struct Pintadas : QObject {
        // Number of paint events seen by the filter.
        int n = 0;
        // Watches without interfering: returning false lets the event go on to the viewport, so
        // the cards are still painted.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } pintadas;
    // Lets the repaints caused by the removed badge finish before counting starts. A late one
    // would otherwise be taken for the effect of the print mark.
    testing_support::pump(std::chrono::milliseconds(300));
    body->view()->viewport()->installEventFilter(&pintadas);
    // Sets the mark straight on the provider, with no printer involved: what is under test is
    // whether the list listens to it.
    p.container().get<PrintersProvider>().marcarTicketImpreso(id);
    // The context knows of the mark at once, while the painting waits for the event loop, hence
    // the wait on the next line.
    EXPECT_TRUE(contexto().impreso);
    EXPECT_TRUE(waitUntil([&] { return pintadas.n > 0; }, std::chrono::seconds(2)));
    body->view()->viewport()->removeEventFilter(&pintadas);
    nav->pop();
}

// Joint charge: the header's toggle turns selection on, a tap on an unpaid card
// ticks it and the bar counts and sums only what the filters show; "Cobrar Junto"
// needs two orders; the toggle off empties the selection.
TEST(PedidosPantalla, LaBarraDeCobroJuntoCuentaLoQueLaListaMuestra) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // The two totals, 120 and 80.50, give sums that can't be confused: $120.00, $200.50 and $80.50
    // for the three combinations shown below.
    const QString local =
        dia.add(u"tipo_entrega = 'local', total = 120, subtotal = 120, nombre_cliente_mostrador = 'Iris'"_s);
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 80.5, subtotal = 70.5, costo_envio = 10, nombre_cliente_mostrador = 'Omar'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosListBody* body = pantalla->lista()->body();
    ASSERT_TRUE(waitUntil([&] { return fila(body, local) >= 0 && fila(body, envio) >= 0; }, std::chrono::seconds(20)));
    auto* junto = pantalla->findChild<QPushButton*>(u"pedidosCobrarJunto"_s);
    ASSERT_NE(junto, nullptr);
    junto->click();
    ASSERT_TRUE(pantalla->modoSeleccion());
    BarraCobroConjunto* barra = pantalla->barra();
    ASSERT_TRUE(barra->isVisible());
    // A tap on the card's folio, away from its quick actions.
    auto marcar = [&](const QString& id) {
        // Marking toggles, so the same helper is used further down to untick an order. The point
        // is taken after scrolling, relative to the card's own corner, so it hits the same part of
        // the card on whichever row the order sits.
        const int row = fila(body, id);
        body->view()->scrollTo(body->model()->index(row));
        body->tocar(row, body->view()->visualRect(body->model()->index(row)).topLeft() + QPoint(110, 30));
    };
    marcar(local);
    EXPECT_EQ(barra->texto()->text(), u"1 pedido seleccionado"_s);
    EXPECT_EQ(barra->sumaTexto()->text(), u"$120.00"_s);
    // One order leaves the charge disabled, although the bar already shows its amount.
    EXPECT_FALSE(barra->boton()->isEnabled());
    marcar(envio);
    // Compared as a set, since the order of the ticks has no meaning here.
    EXPECT_EQ(pantalla->seleccionados(), (QSet<QString>{local, envio}));
    EXPECT_EQ(barra->texto()->text(), u"2 pedidos seleccionados"_s);
    EXPECT_EQ(barra->sumaTexto()->text(), u"$200.50"_s);
    EXPECT_TRUE(barra->boton()->isEnabled());
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedidos_cobro_junto_390"_s);
    ui_test::screenshot(p.root.get(), QSize(1280, 800), u"pedidos_cobro_junto_1280"_s);
    p.root->resize(390, 844);

    // The deliveries tab hides the eat-in order: it is neither counted nor charged.
    pantalla->lista()->tabsRow()->chip(PedidosTab::envios)->click();
    // Waits for the filtered list before reading the bar, whose figures follow what the list
    // shows.
    ASSERT_TRUE(waitUntil([&] { return fila(body, local) < 0 && fila(body, envio) >= 0; }));
    // The screen still remembers two ticked orders, but the bar works on those that are both
    // ticked and visible. One remains, $80.50, and that is below the two the button requires.
    EXPECT_EQ(barra->texto()->text(), u"1 pedido seleccionado"_s);
    EXPECT_EQ(barra->sumaTexto()->text(), u"$80.50"_s);
    EXPECT_FALSE(barra->boton()->isEnabled());
    pantalla->lista()->tabsRow()->chip(PedidosTab::todos)->click();
    // The hidden order's row is needed again, both for the bar's count and for the second tap on
    // it.
    ASSERT_TRUE(waitUntil([&] { return fila(body, local) >= 0; }));
    EXPECT_TRUE(barra->boton()->isEnabled());  // the selection survived the tab

    marcar(local);
    // The second tap takes out that order alone and leaves the delivery ticked, so there is still
    // something for the toggle to empty.
    EXPECT_EQ(pantalla->seleccionados(), QSet<QString>{envio});
    junto->click();
    EXPECT_FALSE(pantalla->modoSeleccion());
    // Leaving the mode must drop the ticks, or turning it on again later would start with orders
    // that nobody chose in that session.
    EXPECT_TRUE(pantalla->seleccionados().isEmpty());
    EXPECT_FALSE(barra->isVisible());
    nav->pop();
}

// A wash starts from the list's card: while the call runs the card shows its
// progress and a second tap starts nothing; the refreshed order offers the next
// phase. Long reception notes take two lines, the second cut.
TEST(PedidosPantalla, LaTarjetaIniciaElLavadoConProgreso) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // Paid and with a vehicle but no start time, so the first phase is the one on offer. The
    // reception note is long enough to need more than the two lines the card gives it.
    const QString id = dia.add(
        u"tipo_entrega = 'local', total = 180, subtotal = 180, estado_venta = 'Pagada', metodo_pago = 'efectivo', "
        "monto_pagado = 180, vehiculo_snapshot = '{\"marca_modelo\": \"Mazda 3\", \"placa\": \"XYZ987\"}'::jsonb, "
        "observaciones_recepcion = 'Rayón en la puerta trasera izquierda; dejar las llaves de repuesto en caja y "
        "revisar la cajuela antes de entregar el auto al cliente'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosListBody* body = pantalla->lista()->body();
    ASSERT_TRUE(waitUntil([&] { return fila(body, id) >= 0; }, std::chrono::seconds(20)));
    // Recomputes the layout on every call. The chips and their places change with the order's
    // phase, so rectangles from before a refresh would be wrong afterwards.
    auto layout = [&] {
        const int row = fila(body, id);
        body->view()->scrollTo(body->model()->index(row));
        return body->delegate()->layoutDe(row, body->view()->visualRect(body->model()->index(row)),
                                          body->view()->font());
    };
    PedidosCard::Layout l = layout();
    ASSERT_TRUE(l.vehiculo.has_value());
    // Exactly two lines: the first opens with the "Obs:" prefix, the second ends in an ellipsis
    // because the text doesn't fit.
    ASSERT_EQ(l.vehiculo->observacionesLineas.size(), 2);
    EXPECT_TRUE(l.vehiculo->observacionesLineas.first().startsWith(u"Obs: Rayón"_s));
    EXPECT_TRUE(l.vehiculo->observacionesLineas.last().endsWith(u"…"_s));
    // A wash that hasn't begun offers one step and no other, so starting it can't be skipped from
    // the card.
    ASSERT_EQ(l.vehiculo->chips.size(), 1);
    ASSERT_EQ(l.vehiculo->chips.first().accion, PedidosCardVehiculoSection::Accion::iniciarLavado);

    int fases = 0;
    // Counts the phases the list asks for. This is how the test tells a tap that was ignored from
    // one that was passed on.
    QObject::connect(body, &PedidosListBody::fase, body, [&] { ++fases; });
    // Taken before the first tap and reused for the second, so that both land on the same spot
    // even though the card draws its progress there in between.
    const QPoint chip = l.vehiculo->chips.first().rect.center().toPoint();
    body->tocar(fila(body, id), chip);
    EXPECT_EQ(fases, 1);
    // The screen and the delegate must agree that the order is advancing: one set holds it, and
    // the card's context is derived for drawing.
    EXPECT_TRUE(pantalla->avanzando().contains(id));
    EXPECT_TRUE(body->delegate()->contexto(fila(body, id)).avanzando);
    // Nothing is awaited between the two taps, so the call started by the first is still under way
    // when the second arrives.
    body->tocar(fila(body, id), chip);
    EXPECT_EQ(fases, 1);  // the second tap lands on the spinner
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedidos_lavado_en_curso_390"_s);

    ASSERT_TRUE(waitUntil(
        [&] {
            const int r = fila(body, id);
            // Two conditions, because the end of the call and the arrival of the refreshed order
            // are separate events. With just the first, the card could still be showing the old
            // phase.
            return pantalla->avanzando().isEmpty() && r >= 0 && body->model()->ventaAt(r).inicioLavadoEn.has_value();
        },
        std::chrono::seconds(15)));
    EXPECT_FALSE(body->delegate()->contexto(fila(body, id)).avanzando);
    // A new layout for the new phase: the earlier one still lists the chip that started the wash.
    l = layout();
    ASSERT_TRUE(l.vehiculo.has_value());
    QStringList textos;
    for (const PedidosCardVehiculoSection::Chip& c : l.vehiculo->chips) textos << c.texto;
    EXPECT_TRUE(textos.contains(u"Terminar Lavado"_s)) << textos.join(u", "_s).toStdString();
    // The width goes into the picture's name, so the phone and the desktop capture don't overwrite
    // each other.
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedidos_lavado_"_s + QString::number(size.width()));
    nav->pop();
}

}  // namespace

namespace {

double pagado(const QString& id) {
    const QJsonValue v = BackendFixture::instance()
                             .queryOne(u"select monto_pagado from ventas where id_venta = $1::uuid"_s, {id})
                             .value(u"monto_pagado"_s);
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// Opens the detail of an order and returns it once it has finished loading, or nullptr after ten
// seconds, which callers turn into a failure. The screen is handed over to the navigator, so tests
// leave it with pop() and don't delete it.
PedidoDetalleScreen* abrirDetalle(AppContainer& c, const QString& id) {
    Navigator* nav = Navigator::navigatorKey();
    nav->push(new PedidoDetalleScreen(c, id));
    auto* d = qobject_cast<PedidoDetalleScreen*>(nav->top());
    // Both conditions are needed: the sale may already be present while a reload is running, and
    // the buttons read by the tests belong to the finished state.
    if (!d || !waitUntil([&] { return d->venta().has_value() && !d->cargando(); }, std::chrono::seconds(10))) return nullptr;
    return d;
}

// Goes through the detail of four orders. The first two are checked for what they show; on the
// other two the deposit dialog is used, once to settle a balance and once to leave part of it
// open. Each amount is followed from the dialog to the sale, the register's movement and the
// floating message.
TEST(PedidosPantalla, DetalleYAbonosDeMarco) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // Scheduled, $500 with $200 already paid, so $300 is the balance the dialog has to propose.
    const QString agenda = dia.add(
        u"tipo_entrega = 'agendar', agendado_para = now() + interval '1 day', total = 500, subtotal = 500, "
        "monto_pagado = 200, metodo_pago = 'efectivo', nombre_cliente_mostrador = 'Paola'"_s);
    // Scheduled too, with nothing paid: a deposit of $100 leaves it open with $400 owed.
    const QString otra = dia.add(
        u"tipo_entrega = 'agendar', agendado_para = now() + interval '2 day', total = 500, subtotal = 500, "
        "nombre_cliente_mostrador = 'Iván'"_s);
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 250, subtotal = 220, costo_envio = 30, metodo_pago = 'tarjeta', "
        "nombre_repartidor = 'Luis', nombre_cliente_mostrador = 'Sofía', telefono_cliente = '5512345678', "
        "direccion_entrega_snapshot = 'Av. Juárez 10, Centro'"_s);
    // Washed from 25 minutes ago until 3 minutes ago, which makes the 22 minutes the detail must
    // show.
    const QString lavado = dia.add(
        u"tipo_entrega = 'local', total = 300, subtotal = 300, nombre_cliente_mostrador = 'Jorge', "
        "vehiculo_snapshot = '{\"marca_modelo\": \"Nissan Versa\", \"color\": \"Gris\", \"placa\": \"abc123\", "
        "\"tipo_tamano\": \"sedan\"}'::jsonb, inicio_lavado_en = now() - interval '25 minutes', "
        "fin_lavado_en = now() - interval '3 minutes', estado_pedido = 'preparado'"_s);

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    AppContainer& c = p.container();

    PedidoDetalleScreen* detalle = abrirDetalle(c, envio);
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(ui_test::showsText(detalle, u"#"_s + dia.folio(envio)));
    // The button bar can appear after the order itself, so it is awaited. On failure the texts on
    // screen are printed, which shows what was offered instead.
    EXPECT_TRUE(waitUntil([&] { return detalle->boton(u"Dividir"_s) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_envio_"_s + QString::number(size.width()));
    Navigator::navigatorKey()->pop();

    detalle = abrirDetalle(c, lavado);
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(ui_test::showsText(detalle, u"22 min"_s));  // the wash time
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_lavado_"_s + QString::number(size.width()));
    // Nothing of the wash block or the photo button widens the phone's page.
    p.root->resize(390, 844);
    // Gives the layout time to settle after the resize. The scroll range read next is recomputed
    // by the event loop and would still describe the wide window.
    testing_support::pump(std::chrono::milliseconds(300));
    // A horizontal range of zero means that the content fits the width. One block with a minimum
    // width above the page would make it positive.
    EXPECT_EQ(detalle->findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
    Navigator::navigatorKey()->pop();

    // $300 on the $500 order with $200 paid: the balance, settled through the charge.
    p.root->resize(390, 844);
    detalle = abrirDetalle(c, agenda);
    ASSERT_NE(detalle, nullptr);
    QPushButton* abonar = nullptr;
    // The assignment inside the condition keeps the pointer from the successful poll, so the
    // button clicked next is the one on screen at that moment.
    ASSERT_TRUE(waitUntil([&] { return (abonar = detalle->boton(u"Registrar Abono"_s)) != nullptr; }));
    abonar->click();
    auto* dlg = cash_cut::dialogo<DialogoRegistrarAbono>();
    ASSERT_NE(dlg, nullptr);
    // The field starts with the balance, 500 - 200, already written with two decimals, so settling
    // needs no typing.
    EXPECT_EQ(dlg->campo()->text(), u"300.00"_s);
    EXPECT_TRUE(ui_test::showsText(dlg, u"$300"_s));
    // The confirmation carries the icon font's check, not a symbol in its text.
    auto* confirmarCobro = qobject_cast<UiBoton*>(dlg->confirmar());
    ASSERT_NE(confirmarCobro, nullptr);
    EXPECT_EQ(confirmarCobro->text(), u"Confirmar Cobro"_s);
    EXPECT_EQ(confirmarCobro->icono(), AppGlyphs::check());
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        cash_cut::capturaConDialogo(detalle, dlg, size, u"dialogo_registrar_abono_"_s + QString::number(size.width()));
    // Refused: nothing written, the dialog stays.
    dlg->campo()->setText(u"300.02"_s);
    // Two cents above the $300 balance, and the dialog must refuse it.
    dlg->confirmar()->click();
    // There is no event to wait for when nothing should happen. The pause gives an unwanted write
    // time to reach the database before the amount is read.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_DOUBLE_EQ(pagado(agenda), 200);
    dlg->campo()->setText(u"300"_s);
    dlg->confirmar()->click();
    // Both clicks arrive before the first save can finish. The count of one register entry further
    // down is what shows that the second had no effect.
    dlg->confirmar()->click();  // a second tap while saving does nothing
    ASSERT_TRUE(waitUntil([&] { return pagado(agenda) == 500; }, std::chrono::seconds(10)));
    // The sale is an optional that may be empty during the reload, so it is tested before it is
    // read.
    ASSERT_TRUE(waitUntil([&] { return detalle->venta() && detalle->venta()->estadoVenta == EstadoVenta::pagada; }));
    // The full balance has its own message, different from that of a partial deposit, which is
    // checked on the next order.
    EXPECT_EQ(FloatingMessages::lastText(), u"Cuenta #"_s + dia.folio(agenda) + u" liquidada ($300 ingresado a caja)."_s);
    // One cash entry for the order: the $200 was set directly on the sale and has no movement of
    // its own, so this one is the $300.
    EXPECT_EQ(BackendFixture::instance()
                  .query(u"select 1 from movimientos_caja where id_venta = $1::uuid and tipo = 'entrada'"_s, {agenda})
                  .size(),
              1);
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(u"select concepto from movimientos_caja where id_venta = $1::uuid"_s, {agenda})
                  .value(u"concepto"_s)
                  .toString(),
              u"Abono a servicio #"_s + dia.folio(agenda));
    Navigator::navigatorKey()->pop();

    // $100 on the other leaves $400 owed, as an instalment.
    detalle = abrirDetalle(c, otra);
    ASSERT_NE(detalle, nullptr);
    // A different detail screen, so the button is looked up again: the earlier pointer belongs to
    // the page that was closed.
    ASSERT_TRUE(waitUntil([&] { return (abonar = detalle->boton(u"Registrar Abono"_s)) != nullptr; }));
    abonar->click();
    dlg = cash_cut::dialogo<DialogoRegistrarAbono>();
    ASSERT_NE(dlg, nullptr);
    // The typed comma is not read as a decimal point. As "1.00" the deposit would be one peso and
    // the wait for 100 below would fail.
    dlg->campo()->setText(u"1,00"_s);  // commas dropped: 100
    dlg->confirmar()->click();
    ASSERT_TRUE(waitUntil([&] { return pagado(otra) == 100; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Abono de $100 registrado en caja con éxito."_s; }))
        << FloatingMessages::lastText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return detalle->venta() && detalle->venta()->montoPagado == 100; }));
    // A part payment must not close the order. With 100 of 500 paid it stays pending, and the
    // balance reads 400.
    EXPECT_EQ(detalle->venta()->estadoVenta, EstadoVenta::pendientePago);
    EXPECT_DOUBLE_EQ(detalle->venta()->saldoPendiente(), 400);
    EXPECT_EQ(detalle->abonos().size(), 1);  // found by the order's id
    Navigator::navigatorKey()->pop();
}

}  // namespace

namespace {

// The courier pays the restaurant on pick-up and collects from the customer himself. With a total
// of 250 and a shipping cost of 20, he owes 230; he hands over 500 and gets 270 back. The order
// must end up paid, on its way and booked to the register of the person who took the cash.
TEST(PedidosPantalla, UnRepartidorPagaEnEfectivoYElPedidoSaleEnCamino) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // Marco's own register receives the courier's cash.
    const QString propio = BackendFixture::newUuid();
    BackendFixture::instance().exec(
        u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
        "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
        {propio, cash_cut::negocio().id, cash_cut::negocio().admin});
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 250, subtotal = 230, costo_envio = 20, metodo_pago = 'efectivo', "
        "nombre_cliente_mostrador = 'Beto'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    // The session has to be known to the program before the charge, because the charge is booked
    // to the register of whoever makes it.
    ASSERT_TRUE(waitUntil([&] { return p.container().get<CortesCajaProvider>().cortePropio().has_value(); },
                          std::chrono::seconds(15)));
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), envio);
    ASSERT_NE(detalle, nullptr);
    QPushButton* entregar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (entregar = detalle->boton(u"Entregar a repartidor"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    entregar->click();
    auto* dlg = cash_cut::dialogo<DialogoCobroRepartidor>();
    ASSERT_NE(dlg, nullptr);
    // The amount may be rendered inside a rich-text sentence or as a label of its own, and either
    // form is accepted.
    EXPECT_TRUE(ui_test::showsText(dlg, u"A Cobrar Repartidor: <b>$230</b>"_s) || ui_test::showsText(dlg, u"$230"_s));
    // Typed key by key, so the field's input rules apply. Setting the text from code would go
    // round the validator. At 229.99 the courier is one cent short and the charge stays disabled.
    QTest::keyClicks(dlg->campo(), u"229.99"_s);
    EXPECT_FALSE(dlg->confirmar()->isEnabled());
    dlg->campo()->clear();
    QTest::keyClicks(dlg->campo(), u"500.555x"_s);
    // Of "500.555x" the third decimal and the letter are rejected as they are typed, which leaves
    // 500.55.
    EXPECT_EQ(dlg->campo()->text(), u"500.55"_s);
    dlg->campo()->clear();
    QTest::keyClicks(dlg->campo(), u"500"_s);
    // 500 received less the 230 owed.
    EXPECT_DOUBLE_EQ(dlg->cobro().cambio, 270);
    dlg->confirmar()->click();
    auto& be = BackendFixture::instance();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Status and stage are read in one query, so both are seen as of the same moment and
            // the wait ends when the pair is complete.
            const QJsonObject f = be.queryOne(u"select estado_venta, estado_pedido from ventas where id_venta = $1::uuid"_s,
                                              {envio});
            return f.value(u"estado_venta"_s).toString() == u"Pagada"_s &&
                   f.value(u"estado_pedido"_s).toString() == u"en camino"_s;
        },
        std::chrono::seconds(10)));
    const QJsonObject f = be.queryOne(
        u"select monto_recibido::float8 as recibido, cambio::float8 as cambio, id_corte::text as corte from ventas "
        "where id_venta = $1::uuid"_s,
        {envio});
    EXPECT_DOUBLE_EQ(f.value(u"recibido"_s).toDouble(), 500);
    EXPECT_DOUBLE_EQ(f.value(u"cambio"_s).toDouble(), 270);
    // The order was created on the cashier's session and now carries the administrator's.
    EXPECT_EQ(f.value(u"corte"_s).toString(), propio);
    Navigator::navigatorKey()->pop();
    be.exec(u"delete from cortes_caja where id_corte = $1::uuid"_s, {propio});
}

}  // namespace

namespace {

// An order with a $20 tip, a $10 discount, a weighed half kilo and a line whose
// product was deleted: "Editar" loads all of it into the cart, and saving the
// edit keeps every line, the weight, the tip and the discount.
TEST(PedidosPantalla, EditarConservaPropinaDescuentoPesoYLineas) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    const QString queso = BackendFixture::newUuid();
    const QString pan = BackendFixture::newUuid();
    // The price travels as text and is cast to numeric in the statement, so all the values can
    // share one type in the tuple. The cheese is sold by the kilo and the bread by the piece,
    // which gives the order one weighed and one plain line.
    for (const auto& [id, nombre, precio, unidad] :
         {std::tuple{queso, u"Queso a granel"_s, u"180"_s, u"kg"_s}, std::tuple{pan, u"Pan de temporada"_s, u"50"_s, u"pieza"_s}})
        be.exec(u"insert into productos (id, id_negocio, nombre, precio_base, unidad_medida) "
                "values ($1::uuid, $2::uuid, $3, $4::numeric, $5)"_s,
                {id, cash_cut::negocio().id, nombre, precio, unidad});
    // The figures must agree for the check to mean something: 140 for the lines, plus a tip of 20,
    // less a discount of 10, makes 150. The appointment is cut to the minute, so seconds play no
    // part in it.
    const QString id = dia.add(
        u"tipo_entrega = 'local', subtotal = 140, propina = 20, descuento = 10, total = 150, "
        "nombre_cliente_mostrador = 'Rosa', agendado_para = date_trunc('minute', now() + interval '1 day')"_s);
    // Half a kilo at 180 per kilo makes 90, with quantity 1 and the weight in its own column. The
    // bread adds 50, and the two lines make the subtotal of 140.
    be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal, peso_gramos, "
            "unidad_medida) values ($1::uuid, $2::uuid, 1, 180, 90, 500, 'kg'), ($1::uuid, $3::uuid, 1, 50, 50, null, null)"_s,
            {id, queso, pan});
    // Deleted only after its line was written: the line stays in the order but no longer has a
    // product in the catalogue to be rebuilt from.
    be.exec(u"delete from productos where id = $1::uuid"_s, {pan});

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    AppContainer& c = p.container();
    // The same cart object the screens use, taken from the program's container, so the test sees
    // what "Editar" put in.
    CartProvider& cart = c.get<CartProvider>();
    PedidoDetalleScreen* detalle = abrirDetalle(c, id);
    ASSERT_NE(detalle, nullptr);
    QPushButton* editar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (editar = detalle->boton(u"Editar"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    editar->click();
    // The id of the order being edited marks the cart as an edit of that order and not a new sale.
    // Waiting for it also covers the loading of the lines.
    ASSERT_TRUE(waitUntil([&] { return cart.state().editingVentaId == id; }));
    EXPECT_FALSE(Navigator::navigatorKey()->canPop());  // back on the home screen

    ASSERT_EQ(cart.values().size(), 2);
    // The weighed line keeps its grams. Read as quantity 1 at 180 it would cost twice as much.
    EXPECT_EQ(cart.values()[0].pesoGramos, std::optional<double>(500));
    EXPECT_DOUBLE_EQ(cart.values()[1].subtotal(), 50);  // the deleted product's line, as sold
    EXPECT_DOUBLE_EQ(cart.subtotal(), 140);
    EXPECT_DOUBLE_EQ(cart.propina(), 20);
    EXPECT_DOUBLE_EQ(cart.descuentoTotal(), 10);
    // 140 + 20 - 10. Losing the tip or the discount on the way into the cart would show here.
    EXPECT_DOUBLE_EQ(cart.total(), 150);
    ASSERT_TRUE(cart.state().scheduled);
    EXPECT_TRUE(cart.state().scheduled->startsWith(u"1|"_s));
    ui_test::screenshot(p.root.get(), QSize(1280, 800), u"pedido_editado_en_pos_1280"_s);

    // Builds the draft with the till's own action class, so the cart goes through the same
    // conversion as when the sale is charged or saved from the screen.
    AccionesVentaPos acciones(c, VariantePos::amplia, p.root.get());
    const std::optional<VentaDraft> draft = acciones.buildDraft();
    ASSERT_TRUE(draft);
    // Passing the id makes it a change to the existing order. The result is empty on failure, and
    // the provider's error text is then printed by the assertion below.
    const std::optional<EditarPedidoResultado> r =
        testing_support::await(c.get<VentasProvider>().editarPedido(*draft, cash_cut::negocio().id, id));
    ASSERT_TRUE(r) << c.get<VentasProvider>().state().error.value_or(QString()).toStdString();
    // Read from the database and not from the cart, since the cart would still show the right
    // amounts if the save had dropped them.
    const QJsonObject v = be.queryOne(
        u"select propina::float8 as propina, descuento::float8 as descuento, total::float8 as total, "
        "agendado_para is not null as agendada from ventas where id_venta = $1::uuid"_s, {id});
    EXPECT_DOUBLE_EQ(v.value(u"propina"_s).toDouble(), 20);
    EXPECT_DOUBLE_EQ(v.value(u"descuento"_s).toDouble(), 10);
    EXPECT_DOUBLE_EQ(v.value(u"total"_s).toDouble(), 150);
    EXPECT_TRUE(v.value(u"agendada"_s).toBool());
    // Sorted by the stored position, so row 0 is the cheese and row 1 the bread, as they were in
    // the cart.
    const QJsonArray lineas = be.query(
        u"select peso_gramos, subtotal::float8 as subtotal from detalles_venta where id_venta = $1::uuid order by orden"_s,
        {id});
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_DOUBLE_EQ(lineas[0].toObject().value(u"peso_gramos"_s).toDouble(), 500);
    EXPECT_DOUBLE_EQ(lineas[1].toObject().value(u"subtotal"_s).toDouble(), 50);
    // Empties the cart before the second path is tried. With the first edit still loaded, the wait
    // for the order's id below would pass without the card having done anything.
    cart.clear();

    // The card's "Editar" takes the same path: the saved order comes back whole.
    Navigator* nav = Navigator::navigatorKey();
    nav->push(ShellRoutes::create(u"PedidosScreen"_s));
    auto* pantalla = qobject_cast<PedidosScreen*>(nav->top());
    ASSERT_NE(pantalla, nullptr);
    PedidosListBody* body = pantalla->lista()->body();
    ASSERT_TRUE(waitUntil([&] { return fila(body, id) >= 0; }, std::chrono::seconds(20)));
    ASSERT_TRUE(tocarAccion(body, id, u"Editar"_s));
    ASSERT_TRUE(waitUntil([&] { return cart.state().editingVentaId == id; }));
    EXPECT_FALSE(nav->canPop());
    ASSERT_EQ(cart.values().size(), 2);
    // Checks once more the value that is easiest to lose, this time on an order that has already
    // been saved by one edit.
    EXPECT_EQ(cart.values()[0].pesoGramos, std::optional<double>(500));
    EXPECT_DOUBLE_EQ(cart.propina(), 20);
    EXPECT_DOUBLE_EQ(cart.total(), 150);
    cart.clear();
    be.exec(u"delete from productos where id = $1::uuid"_s, {queso});
}

}  // namespace

namespace {

// Finds a visible dialog by its object name, for dialogs that have no class of their own to search
// by. It polls until one shows, since they open after the click has returned, and gives nullptr
// when the wait runs out.
QDialog* dialogoNombrado(const QString& nombre) {
    QDialog* found = nullptr;
    waitUntil([&] {
        // Goes over all widgets of the application, because a dialog is a window of its own and
        // needn't be found among the page's children. A hidden dialog with the same name is
        // skipped.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == nombre) found = d;
        return found != nullptr;
    });
    return found;
}

// One value of an order as text. `columna` goes into the statement as it stands, so a JSON
// expression works as well as a column name. A null comes back as an empty string, which is how
// the wash tests recognise a time that isn't set yet.
QString campo(const QString& id, const QString& columna) {
    return BackendFixture::instance()
        .queryOne(u"select "_s + columna + u"::text as v from ventas where id_venta = $1::uuid"_s, {id})
        .value(u"v"_s)
        .toString();
}

// Waits until the card exists, its row labelled `fila` has a button with that text, and the button
// can be clicked. The card is fetched again on each poll because it may be replaced when the order
// reloads. Inside this function `fila` is the row's label and hides the helper of the same name.
QPushButton* botonMeta(PedidoDetalleScreen* d, const QString& fila, const QString& texto) {
    QPushButton* b = nullptr;
    waitUntil([&] { return d->metaCard() && (b = d->metaCard()->boton(fila, texto)) != nullptr && b->isEnabled(); });
    return b;
}

// Marco works the meta card of three orders: corrects a paid order's method,
// assigns a courier after renaming and removing frequent ones, copies the
// courier's data, moves an appointment, saves an errand's link and seats a
// counter order at a table.
TEST(PedidosPantalla, AccionesDeLaTarjetaDeDatos) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // Already paid in cash and seated at a table, so the method row reads as paid and a correction
    // changes the method alone.
    const QString pagada = dia.add(
        u"tipo_entrega = 'local', total = 120, subtotal = 120, estado_venta = 'Pagada', metodo_pago = 'efectivo', "
        "monto_pagado = 120, id_mesa = '"_s + cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000902"_s) + u"'"_s);
    // $200 of $250 is paid. What is left equals the shipping cost of $50, and the copied text for
    // the courier must name it as the delivery fee. The phone is stored with country code and
    // punctuation on purpose.
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 250, subtotal = 200, costo_envio = 50, monto_pagado = 200, "
        "nombre_cliente_mostrador = 'Sofía', telefono_cliente = '+52 (55) 1234-5678', "
        "direccion_entrega_snapshot = 'Av. Juárez 10'"_s);
    // An appointment on the full hour tomorrow. The new one is three days ahead, so the change
    // can't coincide with the old value.
    const QString cita = dia.add(
        u"tipo_entrega = 'agendar', total = 300, subtotal = 300, agendado_para = date_trunc('hour', now()) + interval "
        "'1 day'"_s);
    const QString mandado = dia.add(u"tipo_entrega = 'domicilio', origen_venta = 'mandado', total = 80, subtotal = 80"_s);
    const QString mostrador = dia.add(u"tipo_entrega = 'local', total = 60, subtotal = 60"_s);
    QStringList repartidores;
    // Clears couriers a broken-off run may have left, since a failed ASSERT skips the deletion at
    // the end. The pattern looks at the end of the name, so it also catches the one that this test
    // renames.
    be.exec(u"delete from repartidores_locales where id_negocio = $1::uuid and nombre like '%Prueba'"_s,
            {cash_cut::negocio().id});
    for (const QString& n : {u"Luis Prueba"_s, u"Pedro Prueba"_s}) {
        const QString id = BackendFixture::newUuid();
        be.exec(u"insert into repartidores_locales (id, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
                {id, cash_cut::negocio().id, n});
        // Kept by position: 0 is the courier that gets removed, 1 the one that gets renamed and
        // assigned.
        repartidores << id;
    }

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    AppContainer& c = p.container();
    p.root->resize(390, 844);

    // The method: the same one closes without a call; another is written.
    PedidoDetalleScreen* d = abrirDetalle(c, pagada);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(d, u"EFECTIVO (pagada)"_s); }))
        << ui_test::visibleTexts(d).join(u" | "_s).toStdString();
    botonMeta(d, u"Cobro"_s, u"Cambiar"_s)->click();
    auto* metodo = cash_cut::dialogo<DialogoMetodoPagoPedido>();
    ASSERT_NE(metodo, nullptr);
    metodo->confirmar()->click();
    // With the method left as it was, confirming simply closes the dialog. Counting the visible
    // ones avoids touching a dialog that may already be destroyed.
    EXPECT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoMetodoPagoPedido>() == 0; }));
    botonMeta(d, u"Cobro"_s, u"Cambiar"_s)->click();
    // The dialog is a new one each time, so the pointer from the first opening must not be used
    // again.
    metodo = cash_cut::dialogo<DialogoMetodoPagoPedido>();
    ASSERT_NE(metodo, nullptr);
    metodo->opcion(MetodoPago::tarjeta)->click();
    metodo->confirmar()->click();
    ASSERT_TRUE(waitUntil([&] { return campo(pagada, u"metodo_pago"_s) == u"tarjeta"_s; }, std::chrono::seconds(10)));
    // The row is read again from the reloaded order, and the "(pagada)" suffix shows that the
    // status survived the change of method.
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(d, u"TARJETA (pagada)"_s); }));

    // A waiter's pending edit request of this order shows as the card's banner, live.
    RealtimeDatabase* rtdb = p.app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    const QString ruta = u"negocios/"_s + cash_cut::negocio().id + u"/solicitudes_cancelacion/"_s + pagada;
    // The type "parcial" stands for a change to the products, and the banner's text says so. The
    // list test uses "total" for a full cancellation.
    testing_support::await(rtdb->ref(ruta).set(QVariantMap{{u"tipo"_s, u"parcial"_s}, {u"estado"_s, u"pendiente"_s},
                                                           {u"folio"_s, dia.folio(pagada)}, {u"total"_s, 120}}));
    EXPECT_TRUE(waitUntil(
        [&] { return ui_test::showsText(d, u"🟡 Pendiente de autorización del Administrador (Modificación de productos)"_s); },
        std::chrono::seconds(10)));
    // Withdrawn by hand, so the banner has to disappear without the detail being closed or
    // reloaded by the test.
    testing_support::await(rtdb->ref(ruta).remove());
    EXPECT_TRUE(waitUntil([&] { return !ui_test::showsText(d, u"🟡 Pendiente de autorización del Administrador (Modificación de productos)"_s); },
                          std::chrono::seconds(10)));
    Navigator::navigatorKey()->pop();

    // The courier: rename one frequent courier, remove the other, assign a typed name.
    d = abrirDetalle(c, envio);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->metaCard()->boton(u"Teléfono"_s, u"WhatsApp"_s), nullptr);  // twelve digits, the last ten kept
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_meta_"_s + QString::number(size.width()));
    p.root->resize(390, 844);
    // On the phone no row label wraps: the labels' column is as wide as the longest.
    ASSERT_TRUE(waitUntil([&] { return d->metaCard()->width() < 390; }));
    int etiquetas = 0;
    for (QLabel* l : d->metaCard()->findChildren<QLabel*>()) {
        // Looks at four known labels and skips the values, which are allowed to wrap.
        if (!QStringList{u"Atendido por"_s, u"Ticket Venta"_s, u"Repartidor"_s, u"Teléfono"_s}.contains(l->text()))
            continue;
        ++etiquetas;
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        EXPECT_LT(l->height(), 2 * l->fontMetrics().height()) << l->text().toStdString();
    }
    // Guards the loop above: had the labels been renamed or not drawn, it would have checked
    // nothing and still passed.
    EXPECT_EQ(etiquetas, 4);
    d->findChild<QPushButton*>(u"metaCopiarRepartidor"_s)->click();
    // The copy is complete when click() returns, so the clipboard can be read at once.
    const QString copia = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copia.startsWith(u"📦 *PEDIDO #"_s + dia.folio(envio) + u"*"_s)) << copia.toStdString();
    EXPECT_TRUE(copia.contains(u"📞 *Teléfono:* +52 (55) 1234-5678"_s));
    // 250 less the 200 already paid. As that equals the shipping cost, the text calls it the
    // delivery fee.
    EXPECT_TRUE(copia.endsWith(u"🛵 *Cobrar al entregar:* $50 (Tarifa de envío)"_s));

    botonMeta(d, u"Repartidor"_s, u"Asignar"_s)->click();
    QDialog* asignar = dialogoNombrado(u"dialogoAsignarRepartidor"_s);
    ASSERT_NE(asignar, nullptr);
    auto* selector = asignar->findChild<SelectorRepartidorEntrega*>();
    // The couriers are loaded after the dialog opens, so both chips are awaited before one is
    // clicked.
    ASSERT_TRUE(waitUntil([&] { return selector->chip(u"Pedro Prueba"_s) && selector->chip(u"Luis Prueba"_s); }));
    selector->chip(u"Pedro Prueba"_s)->click();
    // Choosing a chip fills the name field, and the field is what gets saved. That is why the
    // rename below has to reach it too.
    EXPECT_EQ(selector->nombre(), u"Pedro Prueba"_s);
    cash_cut::capturaConDialogo(d, asignar, QSize(390, 844), u"dialogo_asignar_repartidor_390"_s);
    // Opens the courier's menu through the selector itself, with the id of the row and the name it
    // shows.
    selector->mostrarMenu(repartidores[1], u"Pedro Prueba"_s);
    QDialog* menu = dialogoNombrado(u"menuRepartidor"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui_test::clickButton(menu, u"Editar nombre"_s));
    QDialog* editar = dialogoNombrado(u"dialogoEditarRepartidor"_s);
    ASSERT_NE(editar, nullptr);
    auto* nombre = editar->findChild<QLineEdit*>(u"nombreRepartidorEditado"_s);
    nombre->clear();
    ASSERT_TRUE(ui_test::clickButton(editar, u"Guardar"_s));
    // Still open after "Guardar": an empty name is not accepted, and the dialog stays so that it
    // can be corrected.
    EXPECT_TRUE(editar->isVisible());  // a blank name is refused
    // The blanks around the name are trimmed before saving, as the comparison below expects.
    nombre->setText(u"  Pedro G. Prueba "_s);
    ASSERT_TRUE(ui_test::clickButton(editar, u"Guardar"_s));
    // The field followed the rename.
    ASSERT_TRUE(waitUntil([&] { return selector->nombre() == u"Pedro G. Prueba"_s; }, std::chrono::seconds(10)));
    // Confirms that the same row was renamed. A new row beside the old one would leave this id
    // with its former name.
    EXPECT_EQ(be.queryOne(u"select nombre from repartidores_locales where id = $1::uuid"_s, {repartidores[1]})
                  .value(u"nombre"_s)
                  .toString(),
              u"Pedro G. Prueba"_s);
    selector->mostrarMenu(repartidores[0], u"Luis Prueba"_s);
    menu = dialogoNombrado(u"menuRepartidor"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui_test::clickButton(menu, u"Eliminar de la lista"_s));
    auto* confirmar = cash_cut::dialogo<DialogoConfirmarEliminar>();
    ASSERT_NE(confirmar, nullptr);
    ASSERT_TRUE(ui_test::clickButton(confirmar, u"Eliminar"_s));
    ASSERT_TRUE(waitUntil([&] { return selector->chip(u"Luis Prueba"_s) == nullptr; }, std::chrono::seconds(10)));
    EXPECT_EQ(selector->nombre(), u"Pedro G. Prueba"_s);  // another courier's removal leaves the field
    // The courier is switched off, not deleted: the row is still there to be read, with its flag
    // at false.
    EXPECT_FALSE(be.queryOne(u"select activo from repartidores_locales where id = $1::uuid"_s, {repartidores[0]})
                     .value(u"activo"_s)
                     .toBool());
    asignar->findChild<QPushButton*>(u"guardarRepartidor"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return campo(envio, u"nombre_repartidor"_s) == u"Pedro G. Prueba"_s; },
                          std::chrono::seconds(10)));
    // The row offers "Cambiar" in place of "Asignar" once the order has a courier, which shows
    // that the card was redrawn from the saved order.
    EXPECT_TRUE(waitUntil([&] { return d->metaCard() && d->metaCard()->boton(u"Repartidor"_s, u"Cambiar"_s); }));
    Navigator::navigatorKey()->pop();

    // The appointment moves; the change is in the activity log.
    d = abrirDetalle(c, cita);
    ASSERT_NE(d, nullptr);
    botonMeta(d, u"Cita"_s, u"Cambiar"_s)->click();
    auto* dc = cash_cut::dialogo<DialogoCambiarCita>();
    ASSERT_NE(dc, nullptr);
    cash_cut::capturaConDialogo(d, dc, QSize(390, 844), u"dialogo_cambiar_cita_390"_s);
    // The device's date in the pinned zone, so it agrees with the date that the query below
    // computes for that same zone.
    const QDate nuevoDia = QDate::currentDate().addDays(3);
    dc->setFecha(nuevoDia);
    // A quarter past midnight tries two borders at once: the twelve-hour text must say 12:15 AM
    // and not 0:15, and a mix-up between local time and UTC would move the hour or even the day.
    dc->setHora(QTime(0, 15));
    dc->guardar()->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Converted to the business's zone before it is formatted. The stored instant is six
            // hours later in UTC, so 00:15 would otherwise read as 06:15.
            return be.queryOne(u"select to_char(agendado_para at time zone 'America/Mexico_City', 'YYYY-MM-DD HH24:MI') "
                               "as v from ventas where id_venta = $1::uuid"_s,
                               {cita})
                       .value(u"v"_s)
                       .toString() == nuevoDia.toString(Qt::ISODate) + u" 00:15"_s;
        },
        std::chrono::seconds(10)));
    // One entry with the new date and hour in words. The date is built with the dialog's own
    // formatter, so the test doesn't depend on its exact style.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonArray r = be.query(
            u"select descripcion from registro_actividad where id_venta = $1 and tipo_evento = 'modificacion_pedido'"_s,
            {cita});
        return r.size() == 1 && r[0].toObject().value(u"descripcion"_s).toString() ==
                                    u"Cita reprogramada al "_s + DialogoCambiarCita::formatearFecha(nuevoDia) +
                                        u" a las 12:15 AM."_s;
    }));
    Navigator::navigatorKey()->pop();

    // The errand's destination link; an empty origin link is written as empty.
    d = abrirDetalle(c, mandado);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(ui_test::showsText(d, u"Domicilio Cliente"_s));
    QPushButton* maps = nullptr;
    // The button's name carries the side of the errand it belongs to, here the destination, so it
    // can't be mistaken for the one of the origin.
    ASSERT_TRUE(waitUntil([&] { return (maps = d->findChild<QPushButton*>(u"metaMaps_destino"_s)) != nullptr; }));
    maps->click();
    QDialog* link = dialogoNombrado(u"dialogoLinkMaps"_s);
    ASSERT_NE(link, nullptr);
    // Spaces around the pasted link must not be stored, and the comparison below is with the bare
    // text.
    link->findChild<QPlainTextEdit*>()->setPlainText(u"  https://mapas.test/abc  "_s);
    ASSERT_TRUE(ui_test::clickButton(link, u"Guardar"_s));
    ASSERT_TRUE(waitUntil([&] { return campo(mandado, u"link_destino"_s) == u"https://mapas.test/abc"_s; },
                          std::chrono::seconds(10)));
    // With a link saved, the row gets a button to edit it. Its appearance means that the card was
    // rebuilt from the stored order.
    ASSERT_TRUE(waitUntil([&] { return d->findChild<QPushButton*>(u"metaEditarLink_destino"_s) != nullptr; }));
    Navigator::navigatorKey()->pop();

    // A counter order takes a table picked on the floor plan.
    d = abrirDetalle(c, mostrador);
    ASSERT_NE(d, nullptr);
    botonMeta(d, u"Mesa"_s, u"Asignar"_s)->click();
    // Assigning a table opens another screen on top of the detail, and the test waits until that
    // one is in front.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() != d; }));
    Mesa mesa;
    mesa.id = cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000903"_s);
    mesa.nombre = u"Mesa 3"_s;
    // Closing the floor plan with a table as its result is what a choice on the plan amounts to,
    // so the test gives the answer itself and needs no tap on the drawing.
    Navigator::navigatorKey()->pop(QVariant::fromValue(mesa));
    // First the stored table, then the one on the screen: the detail has to follow its own change
    // without being opened again.
    ASSERT_TRUE(waitUntil([&] { return campo(mostrador, u"id_mesa"_s) == mesa.id; }, std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return d->venta() && d->venta()->idMesa == mesa.id; }));
    Navigator::navigatorKey()->pop();

    // The table is not this test's own and outlives its orders, so it is set back to free for
    // whoever uses it next.
    be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {mesa.id});
    for (const QString& id : repartidores) be.exec(u"delete from repartidores_locales where id = $1::uuid"_s, {id});
}

}  // namespace

namespace {

template <class T>
T* visibleNombrado(const QString& nombre) {
    // Same search as dialogoNombrado(), but for a widget class given by the caller, since the
    // photo's source sheet is looked for as a plain widget. Gives nullptr if nothing with that
    // name becomes visible.
    T* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->objectName() == nombre) found = t;
        return found != nullptr;
    });
    return found;
}

// Taps the phase chip `accion` of the detail's car-wash block.
bool tocarFase(PedidoDetalleScreen* d, PedidosCardVehiculoSection::Accion accion) {
    // The phases are chips drawn inside one widget. The function waits for that widget, takes the
    // chip from its current layout and sends a real mouse click to the chip's centre. False means
    // that the block isn't shown or the phase isn't on offer.
    PedidoVehiculoWidget* w = nullptr;
    // Searched anew on each poll, because the block may be rebuilt when the order reloads between
    // two phases.
    if (!waitUntil([&] { return (w = d->findChild<PedidoVehiculoWidget*>()) != nullptr && w->isVisible(); })) return false;
    for (const PedidosCardVehiculoSection::Chip& c : w->layoutActual().chips)
        if (c.accion == accion) {
            QTest::mouseClick(w, Qt::LeftButton, {}, c.rect.center().toPoint());
            return true;
        }
    // The order is in another phase, so the wanted chip isn't among those drawn.
    return false;
}

// A car wash runs its phases from the detail and takes a photo from an image
// file: the order's snapshot and the customer's vehicle both get its address.
TEST(PedidosPantalla, LavadoConSusFasesYFotoDesdeArchivo) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    const QString cliente = BackendFixture::newUuid();
    const QString vehiculo = BackendFixture::newUuid();
    // The customer comes before the vehicle, which refers to it, and both before the order that
    // points at the two.
    be.exec(u"insert into clientes (id, id_negocio, nombre_completo) values ($1::uuid, $2::uuid, 'Jorge Lavado')"_s,
            {cliente, cash_cut::negocio().id});
    be.exec(u"insert into cliente_vehiculos (id, id_cliente, marca_modelo, color, placa) "
            "values ($1::uuid, $2::uuid, 'Nissan Versa', 'Gris', 'ABC123')"_s,
            {vehiculo, cliente});
    // The vehicle's data is held twice: in the snapshot inside the order and in the customer's own
    // vehicle. The photo has to reach both.
    const QString id = dia.add(
        u"tipo_entrega = 'local', total = 300, subtotal = 300, estado_venta = 'Pagada', metodo_pago = 'efectivo', "
        "monto_pagado = 300, id_cliente = '"_s + cliente + u"', id_vehiculo_cliente = '"_s + vehiculo +
        u"', vehiculo_snapshot = '{\"marca_modelo\": \"Nissan Versa\", \"color\": \"Gris\", \"placa\": \"ABC123\"}'::jsonb"_s);
    // A large picture with an alpha channel, saved as PNG. The stored address is expected to end
    // in .jpg, so the picture is converted on its way.
    QImage imagen(2400, 1200, QImage::Format_ARGB32);
    imagen.fill(Qt::darkCyan);
    // A name of its own in the temporary folder, so runs at the same time don't share the file. It
    // is removed at the end of the test.
    const QString archivo = QDir::temp().filePath(u"auto_"_s + BackendFixture::newUuid() + u".png"_s);
    ASSERT_TRUE(imagen.save(archivo));

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    // The desktop's file dialog, as the program registers it.
    PluginRegistrar archivosPlugin(u"FileSelectorPlugin"_s, &p.app.messenger(), p.root.get());
    FileSelectorPluginRegisterWithRegistrar(&archivosPlugin);
    p.root->resize(390, 844);
    PedidoDetalleScreen* d = abrirDetalle(p.container(), id);
    ASSERT_NE(d, nullptr);
    using A = PedidosCardVehiculoSection::Accion;
    ASSERT_TRUE(tocarFase(d, A::iniciarLavado));
    // The column is null before the phase and so reads as an empty string. A text means that the
    // time was written.
    ASSERT_TRUE(waitUntil([&] { return !campo(id, u"inicio_lavado_en"_s).isEmpty(); }, std::chrono::seconds(10)));
    // The next chip belongs to the reloaded order. Tapped before the detail has caught up with the
    // database, the block would still offer the phase just done.
    ASSERT_TRUE(waitUntil([&] { return d->venta() && d->venta()->inicioLavadoEn.has_value() && !d->cargando(); }));
    ASSERT_TRUE(tocarFase(d, A::terminarLavado));
    ASSERT_TRUE(waitUntil([&] { return !campo(id, u"fin_lavado_en"_s).isEmpty(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return d->venta() && d->venta()->finLavadoEn.has_value() && !d->cargando(); }));

    auto* foto = d->findChild<PedidoFotoVehiculo*>();
    ASSERT_NE(foto, nullptr);
    // With no photo yet, the block has a button to attach one. Once a photo exists, the buttons to
    // change and to view it are used instead.
    ASSERT_NE(foto->botonAdjuntar(), nullptr);
    foto->botonAdjuntar()->click();
    auto* hoja = visibleNombrado<QWidget>(u"fuenteFotoVehiculo"_s);
    // The sheet asks where the picture should come from. The gallery entry is the one that leads
    // to the file dialog.
    ASSERT_NE(hoja, nullptr);
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedido_foto_fuente_390"_s);
    ASSERT_TRUE(ui_test::clickButton(hoja, FotoVehiculoOrigen::kGaleria));
    auto* archivos = cash_cut::dialogo<QFileDialog>();
    ASSERT_NE(archivos, nullptr);
    // The dialog lists its folder asynchronously; the path is typed as a user would.
    auto* nombreArchivo = archivos->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(nombreArchivo, nullptr);
    nombreArchivo->setText(archivo);
    // QFileDialog redeclares accept() as protected, so it is called by name through the
    // meta-object. Its checks on the typed path still run.
    ASSERT_TRUE(QMetaObject::invokeMethod(archivos, "accept"));
    ASSERT_TRUE(waitUntil(
        [&] {
            // Waits for the address inside the snapshot, which is written after the picture has
            // been uploaded, hence the longer limit.
            return campo(id, u"vehiculo_snapshot->>'foto_url'"_s).contains(u"/vehiculos_clientes/"_s);
        },
        std::chrono::seconds(15)))
        << campo(id, u"vehiculo_snapshot"_s).toStdString();
    const QString url = campo(id, u"vehiculo_snapshot->>'foto_url'"_s);
    EXPECT_TRUE(url.endsWith(u".jpg"_s)) << url.toStdString();
    EXPECT_EQ(campo(id, u"vehiculo_snapshot->>'placa'"_s), u"ABC123"_s);  // the rest of the snapshot kept
    // The customer's vehicle must have the very same address: one upload, referred to from two
    // places.
    EXPECT_EQ(be.queryOne(u"select foto_url from cliente_vehiculos where id = $1::uuid"_s, {vehiculo})
                  .value(u"foto_url"_s)
                  .toString(),
              url);
    // The photo block is looked up again because the reload may have replaced it, which would
    // leave the earlier pointer dangling.
    ASSERT_TRUE(waitUntil([&] {
        auto* f = d->findChild<PedidoFotoVehiculo*>();
        return f && f->botonCambiar() != nullptr;
    }));
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_lavado_foto_"_s + QString::number(size.width()));
    p.root->resize(390, 844);
    d->findChild<PedidoFotoVehiculo*>()->botonVer()->click();
    QDialog* completa = dialogoNombrado(u"fotoVehiculoCompleta"_s);
    ASSERT_NE(completa, nullptr);
    cash_cut::capturaConDialogo(d, completa, QSize(390, 844), u"pedido_foto_completa_390"_s);
    auto* cerrar = completa->findChild<QPushButton*>(u"cerrarFotoVehiculo"_s);
    ASSERT_NE(cerrar, nullptr);
    // Closed before going on, so that the click for the last phase reaches the page and not the
    // picture lying over it.
    ui_test::click(cerrar);

    ASSERT_TRUE(tocarFase(d, A::entregarAuto));
    EXPECT_TRUE(waitUntil([&] { return !campo(id, u"entregado_en"_s).isEmpty(); }, std::chrono::seconds(10)));
    Navigator::navigatorKey()->pop();
    QFile::remove(archivo);
    // The order itself is deleted later, when the day's object goes out of scope. Its references
    // are cleared here so that the customer can be deleted first.
    be.exec(u"update ventas set id_vehiculo_cliente = null, id_cliente = null where id_venta = $1::uuid"_s, {id});
    be.exec(u"delete from clientes where id = $1::uuid"_s, {cliente});
}

}  // namespace

namespace {

// A fleet manager opens the orders centre on the fleet's orders and narrows them
// to one operator; the operator whose phone is on the profile sees only its own,
// and a phoneless operator profile sees no fleet at all.
TEST(PedidosPantalla, FlotillaPorGestorYPorOperador) {
    // The day's window runs from 06:00 UTC: the orders made now belong to today's
    // list only where the device keeps the business's clock.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    auto& be = BackendFixture::instance();
    // The fleet's id also serves as suffix for the three profiles, so their ids are new on each
    // run.
    const QString flota = BackendFixture::newUuid();
    const QString gerente = u"ger-"_s + flota;
    const QString opA = BackendFixture::newUuid();
    const QString opB = BackendFixture::newUuid();
    // Ten digits that change from run to run: "55" and the last eight digits of the clock in
    // milliseconds, padded with zeros. A remainder of 1234 gives "5500001234". The operator is
    // recognised by this number, so one shared with an older run could match the wrong person.
    const QString telefono = u"55"_s + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000).rightJustified(8, u'0');
    const QString usuarioOp = u"op-"_s + flota;
    const QString sinTelefono = u"opst-"_s + flota;
    be.exec(u"insert into profiles(id, display_name, rol) values ($1, 'Gerente Rayo', 'fleet_manager')"_s, {gerente});
    // Has the same phone as the first operator below. That number is the link between the
    // signed-in profile and the operator's orders.
    be.exec(u"insert into profiles(id, display_name, rol, telefono) values ($1, 'Ana Operadora', 'fleet_operator', $2)"_s,
            {usuarioOp, telefono});
    be.exec(u"insert into profiles(id, display_name, rol) values ($1, 'Sin Tel', 'fleet_operator')"_s, {sinTelefono});
    be.exec(u"insert into flotillas(id, nombre, id_administrador) values ($1::uuid, 'Rayo', $2)"_s, {flota, gerente});
    // The second operator's phone is an empty string, and the third profile has no phone at all.
    // If the two were matched as equal blanks, the phoneless profile would see this operator's
    // order; the zero expected further down rules that out.
    be.exec(u"insert into operadores_flotilla(id, id_flotilla, nombre, telefono) values ($1::uuid, $3::uuid, 'Ana', $4), "
            "($2::uuid, $3::uuid, 'Beto', '')"_s,
            {opA, opB, flota, telefono});
    QStringList ventas;
    // Two orders for the first operator and one for the second, so the counts 3, 2 and 1 tell
    // apart the whole fleet and each of the two.
    for (const QString& op : {opA, opA, opB}) {
        const QString id = BackendFixture::newUuid();
        // These orders have a fleet and no business, and they carry an errand folio of their own,
        // which the list has to show as the order's folio.
        be.exec(u"insert into ventas(id_venta, id_flotilla, id_operador, origen_venta, tipo_entrega, total, subtotal, "
                "folio_mandado) values ($1::uuid, $2::uuid, $3::uuid, 'mandado', 'domicilio', 90, 90, $4)"_s,
                {id, flota, op, u"M-"_s + id.left(6).toUpper()});
        ventas << id;
    }
    // Counts the orders of this test by id, so whatever else is in the list has no influence.
    auto deFlota = [&](const PedidosProvider& p) {
        int n = 0;
        for (const Venta& v : p.ventas()) n += ventas.contains(v.idVenta);
        return n;
    };

    {
        // Each identity gets a program of its own inside its own scope. The previous one is gone
        // before the next signs in, so nothing it had loaded can be seen by another person.
        ui_test::LiveApp app;
        ProfileProvider& perfil = app.container().get<ProfileProvider>();
        PedidosProvider& pedidos = app.container().get<PedidosProvider>();
        app.signIn(gerente);
        // The role and the phone come with the profile, and they decide which orders the screen
        // asks for. The screen is therefore built once the profile is there.
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        PedidosScreen pantalla(app.container());
        pantalla.resize(390, 844);
        pantalla.show();
        ASSERT_TRUE(waitUntil([&] { return deFlota(pedidos) == 3; }, std::chrono::seconds(15)));
        EXPECT_TRUE(pedidos.state().esFlotilla);
        FiltroOperadoresFlotilla* filtro = pantalla.filtroOperadores();
        // Three entries: the one for everybody and the two operators. They arrive with a query, so
        // they are awaited before being read by position.
        ASSERT_TRUE(waitUntil([&] { return filtro->isVisible() && filtro->combo()->count() == 3; }));
        EXPECT_EQ(filtro->combo()->itemText(0), u"Todos los operadores"_s);
        EXPECT_EQ(filtro->combo()->itemText(1), u"Ana"_s);
        for (const Venta& v : pedidos.ventas())
            if (v.idVenta == ventas[0]) EXPECT_EQ(v.folio, u"M-"_s + ventas[0].left(6).toUpper());  // the errand's folio
        ui_test::screenshot(&pantalla, QSize(390, 844), u"pedidos_flotilla_390"_s);
        filtro->combo()->setCurrentIndex(2);  // Beto
        // Both the chosen operator and the resulting list are checked. The state changes at the
        // choice, and the single order follows when the query has come back.
        ASSERT_TRUE(waitUntil([&] { return pedidos.state().idOperador == opB && deFlota(pedidos) == 1; }));
        filtro->combo()->setCurrentIndex(0);
        // The first entry stands for no operator, so the filter is emptied and all three orders
        // return.
        ASSERT_TRUE(waitUntil([&] { return !pedidos.state().idOperador && deFlota(pedidos) == 3; }));
        app.signOut();
    }
    // The same steps for both operators, with the number of orders each must see. Zero takes the
    // other branch, because a list that stays empty needs another kind of check.
    for (const auto& [uid, esperadas] : {std::pair{usuarioOp, 2}, std::pair{sinTelefono, 0}}) {
        ui_test::LiveApp app;
        ProfileProvider& perfil = app.container().get<ProfileProvider>();
        PedidosProvider& pedidos = app.container().get<PedidosProvider>();
        app.signIn(uid);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        PedidosScreen pantalla(app.container());
        pantalla.show();
        if (esperadas > 0) {
            ASSERT_TRUE(waitUntil([&] { return deFlota(pedidos) == esperadas; }, std::chrono::seconds(15)));
            // The operator was found from the phone on the profile, without anyone choosing it in
            // the screen.
            EXPECT_EQ(pedidos.state().idOperador, std::optional<QString>(opA));
        } else {
            // An empty list is also what the screen shows before loading, so the pause gives a
            // wrong load time to arrive before the zero is believed.
            testing_support::pump(std::chrono::milliseconds(1500));
            EXPECT_FALSE(pedidos.state().esFlotilla);
            EXPECT_EQ(deFlota(pedidos), 0);
        }
        EXPECT_FALSE(pantalla.filtroOperadores()->isVisible());  // only a manager picks an operator
        app.signOut();
    }
    // Orders first, then the fleet they belong to, and last the profiles, one of which is the
    // fleet's administrator.
    for (const QString& id : ventas) be.exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
    be.exec(u"delete from flotillas where id = $1::uuid"_s, {flota});
    for (const QString& id : {gerente, usuarioOp, sinTelefono}) be.exec(u"delete from profiles where id = $1"_s, {id});
}

}  // namespace

namespace {

// Ana (cashier) cancels from the detail only with a PIN: dismissing it cancels
// nothing; Marco's PIN cancels with his name in the stamp.
TEST(PedidosPantalla, AnaCancelaConElPinDeMarco) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // Without payment data, so the cancellation has nothing to refund, and the status is the one
    // the table gives by default.
    const QString id = dia.add(u"tipo_entrega = 'local', total = 80, subtotal = 80, nombre_cliente_mostrador = 'Lalo'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));
    PedidoDetalleScreen* d = abrirDetalle(p.container(), id);
    ASSERT_NE(d, nullptr);
    QPushButton* cancelar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cancelar = d->boton(u"Cancelar"_s)) != nullptr; }));
    cancelar->click();
    auto* pin = cash_cut::dialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(pin, nullptr);
    // This "Cancelar" is the dialog's own and means giving up the authorisation. The search is
    // limited to the dialog, since the page behind it has a button with the same text.
    ASSERT_TRUE(ui_test::clickButton(pin, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoAutorizacionAdmin>() == 0; }));
    // Dismissing the dialog has to leave the page usable, so the button is expected back and
    // enabled. It is fetched again instead of reusing the earlier pointer.
    ASSERT_TRUE(waitUntil([&] { return d->boton(u"Cancelar"_s) && d->boton(u"Cancelar"_s)->isEnabled(); }));
    EXPECT_EQ(campo(id, u"estado_venta"_s), u"pendiente_pago"_s);

    d->boton(u"Cancelar"_s)->click();
    pin = cash_cut::dialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(pin, nullptr);
    // The cashier's session stays as it is; the administrator takes part only through the PIN
    // typed into this dialog, along with the reason.
    pin->campoMotivo()->setPlainText(u"Se equivocó de mesa"_s);
    ui_test::typeText(pin->campoPin(), u"222222"_s);
    ASSERT_TRUE(ui_test::clickButton(pin, u"Autorizar"_s));
    ASSERT_TRUE(waitUntil([&] { return campo(id, u"estado_venta"_s) == u"cancelada"_s; }, std::chrono::seconds(10)));
    const QString motivo = campo(id, u"motivo_cancelacion"_s);
    // The stamp names the person whose PIN was given and says "(PIN)", where a cancellation by the
    // administrator's own session says "(Admin)".
    EXPECT_TRUE(motivo.startsWith(u"[Cancelado - Aprobado por: Marco (PIN) a las "_s)) << motivo.toStdString();
    EXPECT_TRUE(motivo.endsWith(u"] Se equivocó de mesa"_s)) << motivo.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        const QJsonArray r = be.query(
            u"select metodo_autorizacion, id_usuario_solicitante from registro_actividad where id_venta = $1"_s, {id});
        // One entry, not the two of a paid order, because there was no refund. It records the PIN
        // as the method and the cashier as the one who asked, so both people can be traced.
        return r.size() == 1 && r[0].toObject().value(u"metodo_autorizacion"_s).toString() == u"pin"_s &&
               r[0].toObject().value(u"id_usuario_solicitante"_s).toString() == cash_cut::negocio().cajero;
    }));
    Navigator::navigatorKey()->pop();
}

}  // namespace

namespace {

// A delivery the courier brought back: nothing is written until "Confirmar
// Retorno"; a tap outside and "Cancelar" leave the order as it was.
TEST(PedidosPantalla, LaDevolucionFisicaEsperaAConfirmarRetorno) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // Paid, on its way and with the courier's report that the customer didn't come out. That
    // report is the state from which the detail offers to confirm the return.
    const QString envio = dia.add(
        u"tipo_entrega = 'domicilio', total = 250, subtotal = 220, costo_envio = 30, estado_venta = 'Pagada', "
        "metodo_pago = 'efectivo', monto_pagado = 250, nombre_repartidor = 'Luis', nombre_cliente_mostrador = 'Sofía', "
        "estado_pedido = 'en camino', reporte_repartidor = 'cliente_no_salio'"_s);
    // Joins status and report into one text, for example "Pagada/cliente_no_salio", so a single
    // comparison notices a change in either.
    auto estado = [&] {
        const QJsonObject f = be.queryOne(
            u"select estado_venta, reporte_repartidor from ventas where id_venta = $1::uuid"_s, {envio});
        return f.value(u"estado_venta"_s).toString() + u"/"_s + f.value(u"reporte_repartidor"_s).toString();
    };
    // What left the register as a refund of this order.
    auto reembolsos = [&] {
        // Adds up the refunds instead of counting them, as the amount may be spread over several
        // movements. With none, coalesce() turns the null sum into 0.
        return be.queryOne(u"select coalesce(sum(monto), 0)::float8 as n from movimientos_caja "
                           "where id_venta = $1::uuid and tipo = 'reembolso'"_s,
                           {envio})
            .value(u"n"_s)
            .toDouble();
    };
    const QString antes = estado();
    // Makes sure the setup took effect. If it hadn't, the later checks that nothing changed would
    // compare two wrong states and pass.
    ASSERT_EQ(antes, u"Pagada/cliente_no_salio"_s);

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), envio);
    ASSERT_NE(detalle, nullptr);
    QPushButton* confirmar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirmar = detalle->boton(u"Confirmar Devolución"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();

    // A tap outside answers nothing.
    confirmar->click();
    auto* dlg = cash_cut::dialogo<DialogoConfirmarDevolucion>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(ui_test::showsText(dlg, u"Confirmar Devolución Física"_s));
    EXPECT_TRUE(ui_test::showsText(
        dlg, u"¿Confirmas que el repartidor ha devuelto físicamente la comida? Esto cancelará el pedido, pagará el envío "
             "al repartidor y generará un adeudo al cliente en su wallet."_s));
    // Rejecting the dialog is what a tap outside leads to, and it must count as no answer.
    dlg->reject();
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoConfirmarDevolucion>() == 0; }));
    // Leaves time for a write that should not happen. Only then does an unchanged state say
    // something.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_EQ(estado(), antes);

    // "Cancelar" neither.
    ASSERT_TRUE(waitUntil([&] { return (confirmar = detalle->boton(u"Confirmar Devolución"_s)) != nullptr; }));
    confirmar->click();
    dlg = cash_cut::dialogo<DialogoConfirmarDevolucion>();
    ASSERT_NE(dlg, nullptr);
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        cash_cut::capturaConDialogo(detalle, dlg, size, u"dialogo_confirmar_devolucion_"_s + QString::number(size.width()));
    ASSERT_TRUE(ui_test::clickButton(dlg, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_cut::dialogosVisibles<DialogoConfirmarDevolucion>() == 0; }));
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_EQ(estado(), antes);
    // Neither way out may have touched the register, and this is read before the confirmation that
    // does.
    EXPECT_DOUBLE_EQ(reembolsos(), 0);

    // "Confirmar Retorno": cancelled once; the reloaded detail shows a cancelled order
    // (a cancelled sale's panel comes before the confirmed return's) without the report.
    ASSERT_TRUE(waitUntil([&] { return (confirmar = detalle->boton(u"Confirmar Devolución"_s)) != nullptr; }));
    confirmar->click();
    dlg = cash_cut::dialogo<DialogoConfirmarDevolucion>();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(ui_test::clickButton(dlg, u"Confirmar Retorno"_s));
    // Status and report change together: the order is cancelled, and the report now says that the
    // return is confirmed.
    ASSERT_TRUE(waitUntil([&] { return estado() == u"cancelada/devolucion_confirmada"_s; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil(
        [&] { return ui_test::showsText(detalle, u"Pedido cancelado — sin acciones disponibles."_s); },
        std::chrono::seconds(10)))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Devolución confirmada. Pedido cancelado exitosamente."_s);
    // The offer disappears with the new state, so from the screen the return can't be confirmed a
    // second time.
    EXPECT_EQ(detalle->boton(u"Confirmar Devolución"_s), nullptr);
    EXPECT_EQ(detalle->boton(u"Cargar a Repartidor"_s), nullptr);
    EXPECT_FALSE(ui_test::visibleTexts(detalle).join(u" | "_s).contains(u"pendiente de devolución física"_s));
    // The amount paid is refunded once, however the back end splits it; the courier's
    // fee and the customer's debt too, even when the confirmation comes again.
    EXPECT_TRUE(waitUntil([&] { return reembolsos() == 250; }, std::chrono::seconds(10))) << reembolsos();
    // Counts the movements of every type for this order, refunds and others alike, so that a
    // repeated write of whichever kind would show.
    auto escrituras = [&] {
        return be.queryOne(u"select count(*)::int as n from movimientos_caja where id_venta = $1::uuid"_s, {envio})
            .value(u"n"_s)
            .toInt();
    };
    const int hechas = escrituras();
    // The button is gone by now, so the repetition goes straight to the repository, as a request
    // sent twice would. The back end has to recognise it: same number of movements, same $250,
    // same state.
    testing_support::await(p.container().get<VentasRepository>().confirmarDevolucionPedido(cash_cut::negocio().id, envio));
    EXPECT_EQ(escrituras(), hechas);
    EXPECT_DOUBLE_EQ(reembolsos(), 250);
    EXPECT_EQ(estado(), u"cancelada/devolucion_confirmada"_s);
    Navigator::navigatorKey()->pop();
}

// Split charge: the unpaid lines are ticked by their box or anywhere on their row and
// add up to the charge-selection button; a paid line shows its check-circle, has no box
// and does nothing on a tap.
TEST(PedidosPantalla, EnDivisionSoloLasLineasSinPagarSeEligen) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // $20 of $100 is paid, matching the one paid line below. The two open lines of 50 and 30 make
    // up the other 80.
    const QString id = dia.add(u"tipo_entrega = 'local', subtotal = 100, total = 100, monto_pagado = 20, "
                               "metodo_pago = 'efectivo', nombre_cliente_mostrador = 'Nora'"_s);
    // Inserts one line and returns its id, which the card uses in the names of its parts: "item_",
    // "linea_" and "pagado_" plus the id. The amount is bound once and used as price and subtotal
    // because the quantity is 1. An empty note is stored as null.
    auto linea = [&](double monto, bool pagada, const QString& nota) {
        const QString idDetalle = BackendFixture::newUuid();
        be.exec(u"insert into detalles_venta (id_detalle, id_venta, cantidad, precio_unitario, subtotal, pagado, notas_cocina) "
                "values ($1::uuid, $2::uuid, 1, $3::numeric, $3::numeric, $4::boolean, nullif($5, ''))"_s,
                {idDetalle, id, monto, pagada, nota});
        return idDetalle;
    };
    const QString cincuenta = linea(50, false, u"Sin hielo"_s);
    const QString treinta = linea(30, false, {});
    const QString pagada = linea(20, true, {});

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    // Looks the card up on each use: switching the mode or ticking a line redraws the detail, and
    // a pointer kept from before could refer to a card that is gone.
    auto items = [&] { return detalle->findChild<PedidoItemsCard*>(); };
    ASSERT_NE(items(), nullptr);
    EXPECT_NE(items()->findChild<UiIcono*>(u"pagado_"_s + pagada), nullptr);
    EXPECT_EQ(items()->findChildren<QCheckBox*>().size(), 0);  // no boxes outside split mode

    QPushButton* dividir = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dividir = detalle->boton(u"Dividir"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    dividir->click();
    // The box of an open line is the sign that split mode is on. It is searched for by name, since
    // the card was redrawn.
    ASSERT_TRUE(waitUntil([&] { return items() && items()->findChild<QCheckBox*>(u"linea_"_s + cincuenta); }));
    EXPECT_NE(items()->findChild<QCheckBox*>(u"linea_"_s + treinta), nullptr);
    // The paid line keeps its icon and gets no box, so it can't be charged again.
    EXPECT_EQ(items()->findChild<QCheckBox*>(u"linea_"_s + pagada), nullptr);
    EXPECT_NE(items()->findChild<UiIcono*>(u"pagado_"_s + pagada), nullptr);
    QPushButton* cobrarSel = nullptr;
    // The button carries the chosen sum in its text. With nothing chosen it reads $0 and must be
    // disabled, or an empty charge could be started.
    ASSERT_TRUE(waitUntil([&] { return (cobrarSel = detalle->boton(u"Cobrar Selección ($0)"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_FALSE(cobrarSel->isEnabled());

    // A tap on the row, away from its box.
    QWidget* fila = items()->findChild<QWidget*>(u"item_"_s + cincuenta);
    ASSERT_NE(fila, nullptr);
    QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(fila->width() / 2, fila->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return detalle->totalSeleccionado() == 50; }));
    // The row and its box are two ways to the same choice, so the box has to show what the tap on
    // the row did.
    ASSERT_TRUE(waitUntil([&] {
        auto* c = items() ? items()->findChild<QCheckBox*>(u"linea_"_s + cincuenta) : nullptr;
        return c && c->isChecked();
    }));
    // The box itself.
    items()->findChild<QCheckBox*>(u"linea_"_s + treinta)->click();
    // 50 from the row and 30 from the box: both ways add to the same selection.
    ASSERT_TRUE(waitUntil([&] { return (cobrarSel = detalle->boton(u"Cobrar Selección ($80)"_s)) != nullptr; }));
    EXPECT_TRUE(cobrarSel->isEnabled());

    // The paid line does nothing.
    fila = items()->findChild<QWidget*>(u"item_"_s + pagada);
    ASSERT_NE(fila, nullptr);
    QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(fila->width() / 2, fila->height() / 2));
    // Nothing is expected to happen, so there is nothing to wait for; the pause leaves room for a
    // wrong change before the sum is read.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_DOUBLE_EQ(detalle->totalSeleccionado(), 80);
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_division_lineas_"_s + QString::number(size.width()));

    // Leaving split mode empties the selection and takes the boxes away.
    p.root->resize(390, 844);
    ASSERT_TRUE(ui_test::clickButton(detalle, u"Cancelar División"_s));
    // "Dividir" coming back marks the end of the mode. The selection and the boxes are read after
    // it.
    ASSERT_TRUE(waitUntil([&] { return detalle->boton(u"Dividir"_s) != nullptr; }));
    EXPECT_DOUBLE_EQ(detalle->totalSeleccionado(), 0);
    EXPECT_EQ(items()->findChildren<QCheckBox*>().size(), 0);
    Navigator::navigatorKey()->pop();
}

// The reprint sheet over the page, while it shows.
MenuReimpresionPedido* hojaReimpresion(QWidget* root) {
    // A dismissed sheet may still be visible for a moment while it closes, so one that is already
    // done doesn't count. Tests wait for nullptr to know that the sheet has gone.
    for (MenuReimpresionPedido* m : root->findChildren<MenuReimpresionPedido*>())
        if (m->isVisible() && !m->isDone()) return m;
    return nullptr;
}

QStringList textosDe(QWidget* card, const QString& nombre) {
    // Texts of the labels with a given name, in the order in which the card holds them. Labels and
    // amounts are read in two calls and paired by position, which works because a hidden label is
    // left out of both.
    QStringList out;
    for (QLabel* l : card->findChildren<QLabel*>(nombre))
        if (l->isVisibleTo(card)) out << l->text();
    return out;
}

// One line with options, a kitchen note and a markup over the catalogue price;
// the order with points, an extra charge and rounding: the cards show each part
// and the amounts before "Total" add up to it.
TEST(PedidosPantalla, ItemsYTotalesCuadranConElTotal) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // Declared after the day's object and alive until the end of the test, so the reference taken
    // on the next line stays valid.
    const ProductoPropio producto(u"Tacos al pastor"_s, 90);
    const QString& tacos = producto.id;
    // The parts are chosen to add up: 100 of original cost, plus 30 of markup, less 15 for points,
    // plus 10 of extra charge, less 0.50 of rounding, makes 124.50.
    const QString id = dia.add(
        u"tipo_entrega = 'local', subtotal = 130, total_pos = 100, ganancia_markup = 30, descuento_puntos = 15, "
        "puntos_canjeados = 15, cargo_extra = 10, cargo_extra_porcentaje = 10, redondeo = -0.5, total = 124.5, "
        "nombre_cliente_mostrador = 'Rosa'"_s);
    // The line's 130 is the 90 of the catalogue, plus 10 for the extra cheese, plus 30 of markup.
    // One option has an empty name and must be left out of the text, with no separator in its
    // place.
    be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal, opciones, notas_cocina) "
            "values ($1::uuid, $2::uuid, 1, 130, 130, '[{\"nombre\": \"Sin cebolla\"}, {\"nombre\": \"\"}, "
            "{\"nombre\": \"Extra queso\", \"precio_adicional\": 10}]'::jsonb, 'Bien dorado')"_s,
            {id, tacos});

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    auto* items = detalle->findChild<PedidoItemsCard*>();
    auto* totales = detalle->findChild<PedidoTotalesCard*>();
    ASSERT_NE(items, nullptr);
    ASSERT_NE(totales, nullptr);
    for (const QString& t : {u"ITEMS"_s, u"1×"_s, u"Tacos al pastor"_s, u"Sin cebolla · Extra queso"_s,
                             u"Bien dorado"_s, u"Costo original: $100"_s, u"Markup: +$30"_s, u"$130"_s})
        EXPECT_TRUE(ui_test::showsText(items, t)) << t.toStdString() << " | "
                                                   << ui_test::visibleTexts(items).join(u" | "_s).toStdString();
    // The kitchen note comes after the icon font's pencil, not a symbol in its text.
    auto* nota = items->findChild<QLabel*>(u"itemNota"_s);
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->text(), u"Bien dorado"_s);
    EXPECT_TRUE(nota->font().italic());
    bool conLapiz = false;
    // Looks through all the icons, because the card may hold others besides the pencil.
    for (UiIcono* i : items->findChildren<UiIcono*>()) conLapiz = conLapiz || i->simbolo() == AppGlyphs::edit();
    EXPECT_TRUE(conLapiz);
    // Two lists of equal order: the label at position i names the amount at position i. The sum
    // below depends on that.
    const QStringList etiquetas = textosDe(totales, u"etiquetaTotal"_s);
    const QStringList montos = textosDe(totales, u"montoTotal"_s);
    EXPECT_EQ(etiquetas, (QStringList{u"Costo original"_s, u"Markup"_s, u"Puntos canjeados"_s, u"Cargo extra (10%)"_s,
                                      u"Redondeo"_s, u"Total"_s, u"Restante"_s}));
    // Whole amounts appear without decimals. A deduction has its minus before the currency sign,
    // while the rounding, being a negative amount itself, has it after.
    EXPECT_EQ(montos, (QStringList{u"$100"_s, u"$30"_s, u"-$15"_s, u"$10"_s, u"$-0.50"_s, u"$124.50"_s, u"$124.50"_s}));
    // The shown amounts before "Total" make the total.
    double suma = 0;
    // Stops at "Total", since the total and the balance after it are results and not parts. If the
    // label were missing, the loop wouldn't run and the sum of 0 would fail the check.
    for (int i = 0; i < etiquetas.indexOf(u"Total"_s); ++i) {
        QString m = montos[i];
        const bool menos = m.startsWith(u"-"_s);
        m.remove(u"-"_s).remove(u"$"_s).remove(u","_s);
        // Reads the sign from either of the two places. "-$15" gives -15, and "$-0.50" loses its
        // signs to become 0.50 and is then subtracted, so the five parts give 100 + 30 - 15 + 10 -
        // 0.5 = 124.5.
        suma += (menos || montos[i].startsWith(u"$-"_s) ? -1 : 1) * m.toDouble();
    }
    EXPECT_NEAR(suma, 124.5, 0.001);
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_totales_"_s + QString::number(size.width()));
    // Nothing of the cards widens the phone's page.
    p.root->resize(390, 844);
    auto* area = detalle->findChild<QScrollArea*>();
    // The last capture was 1280 wide, so the page is given time to become narrow before it is
    // measured.
    ASSERT_TRUE(waitUntil([&] { return area->viewport()->width() <= 390; }));
    // Compares the least width the content accepts with the width it has. Anything larger would
    // make the phone's page scroll sideways.
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());

    // The charge is filled green, "Cancelar" only outlined in red.
    auto fondo = [&](QPushButton* b) {
        // Takes one pixel from the page as drawn, 8 pixels inside the button's left edge at half
        // its height. That is within the padding, so it shows the fill and not a letter.
        const QPoint punto = b->mapTo(detalle, QPoint(8, b->height() / 2));
        return detalle->grab(QRect(punto, QSize(1, 1))).toImage().pixelColor(0, 0);
    };
    QPushButton* cobrar = detalle->boton(u"Cobrar"_s);
    QPushButton* cancelar = detalle->boton(u"Cancelar"_s);
    ASSERT_NE(cobrar, nullptr);
    ASSERT_NE(cancelar, nullptr);
    // Compared by colour without transparency, as the grabbed pixel is opaque.
    EXPECT_EQ(fondo(cobrar).rgb(), QColor::fromRgba(AppTheme::kSuccess).rgb()) << fondo(cobrar).name().toStdString();
    // Lightness goes from 0 to 255. Above 230 is close to white, which a button filled with red
    // could not reach.
    EXPECT_GT(fondo(cancelar).lightness(), 230) << fondo(cancelar).name().toStdString();
    // Wide, the bar keeps to the cards' column.
    const QWidget* fila = cancelar->parentWidget();
    // Bar and card are children of different widgets, so both are mapped to the page before their
    // positions are compared.
    const QRect barra(fila->mapTo(detalle, QPoint(0, 0)), fila->size());
    const QRect tarjeta(totales->mapTo(detalle, QPoint(0, 0)), totales->size());
    EXPECT_LE(barra.width(), 600);
    EXPECT_LE(std::abs(barra.center().x() - tarjeta.center().x()), 12) << barra.center().x() << " " << tarjeta.center().x();
    Navigator::navigatorKey()->pop();
}

// The header's reprint menu: its two entries, the sheet closed before the
// receipt prints, and the meta card's "Sin imprimir" turned into "Impreso" at once.
TEST(PedidosPantalla, ReimprimirDesdeElEncabezado) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    const QString id = dia.add(
        u"tipo_entrega = 'local', subtotal = 80, total = 80, estado_venta = 'Pagada', metodo_pago = 'efectivo', "
        "monto_pagado = 80, nombre_cliente_mostrador = 'Hugo'"_s);
    FakeNetworkPrinter impresora;
    // Assigns the fake printer to the administrator by its port. It is set up before the program
    // signs in, so the program finds it with the employee's data.
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    cash_cut::Programa p;
    // The native side that sends the lines to the printer. It is registered before signing in, so
    // it is in place when the first ticket is sent.
    PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&lineas);
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    ASSERT_TRUE(ui_test::showsText(detalle->metaCard(), u"Sin imprimir"_s));

    // Dismissed: nothing prints.
    (void)detalle->reimprimir();
    // The call above is not awaited: the sheet it opens has to be answered from here while that
    // call is still pending.
    MenuReimpresionPedido* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = hojaReimpresion(p.root.get())) != nullptr; }));
    ASSERT_NE(menu, nullptr);
    for (const QString& t : {u"Reimprimir Pedido"_s, u"Imprimir Ticket de Caja"_s, u"Genera el recibo de venta para el cliente"_s,
                             u"Imprimir Comanda de Cocina"_s, u"Imprime la orden completa en todas las cocinas"_s})
        EXPECT_TRUE(ui_test::showsText(menu, t)) << t.toStdString();
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_reimprimir_"_s + QString::number(size.width()));
    menu->dismiss();
    ASSERT_TRUE(waitUntil([&] { return hojaReimpresion(p.root.get()) == nullptr; }));
    // A ticket would take a moment to reach the printer, so the empty list is checked after a
    // pause.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_TRUE(impresora.documents().isEmpty());

    // The cashier's receipt: the sheet closes first, then the paper and the mark.
    p.root->resize(390, 844);
    (void)detalle->reimprimir();
    ASSERT_TRUE(waitUntil([&] { return (menu = hojaReimpresion(p.root.get())) != nullptr; }));
    ui_test::click(menu->findChild<QPushButton*>(u"reimprimirTicketCaja"_s));
    // The sheet has to be gone before the ticket is looked for, which is the order the user sees.
    ASSERT_TRUE(waitUntil([&] { return hojaReimpresion(p.root.get()) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(10)));
    // The printer receives control codes, so they are decoded to text lines first. The folio shows
    // that it is this order's receipt.
    EXPECT_NE(EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s).indexOf(u"#"_s + dia.folio(id)), -1);
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(detalle->metaCard(), u"Impreso"_s); }));
    EXPECT_FALSE(ui_test::showsText(detalle->metaCard(), u"Sin imprimir"_s));
    Navigator::navigatorKey()->pop();
}

// A business whose kitchen prints on paper: the reprint menu's kitchen entry sends
// the whole order to the cook's station and nothing to the cashier's printer.
TEST(PedidosPantalla, ReimprimirComandaEnUnNegocioConCocinaImpresa) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    auto& be = BackendFixture::instance();
    // Two printers, so the test can tell where the paper came out and not just that something was
    // printed.
    FakeNetworkPrinter caja, cocina;
    // A business of its own, because the kitchen's mode is a setting of the whole business. On the
    // shared one it would change what other tests see.
    const QString negocio = BackendFixture::newUuid();
    const QString duena = u"reimp-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString cocinero = duena + u"-coc"_s;
    be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado, configuracion_modulos) values "
            "($1::uuid, 'Fonda Irene', $2, true, '{\"impresoras\": true, \"modo_kds\": \"impresora\"}'::jsonb)"_s,
            {negocio, duena});
    be.exec(u"insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Irene Paz', 'admin', $3::uuid), "
            "($2, 'Tomás Cruz', 'cocinero', $3::uuid)"_s,
            {duena, cocinero, negocio});
    // Builds the printer setting of an employee as compact JSON text, with the printer under the
    // key `clave`, for example {"cocina": {...}}. The port is that of a fake printer, which is
    // free to differ on each run.
    auto impresora = [](const char* clave, const QString& id, const QString& nombre, quint16 port, const QString& rol) {
        const QJsonObject p{{u"id"_s, id},           {u"name"_s, nombre}, {u"type"_s, u"network"_s},
                            {u"address"_s, u"127.0.0.1"_s}, {u"port"_s, int(port)}, {u"role"_s, rol}};
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{QString::fromLatin1(clave), p}}).toJson(QJsonDocument::Compact));
    };
    // Each printer hangs from an employee: the cashier's from the owner, who signs in below, and
    // the kitchen's from the cook, who doesn't. The kitchen order therefore has to find a station
    // that isn't the acting person's.
    be.exec(u"insert into empleados_negocio (id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso, impresora) "
            "values ($1, $3::uuid, '135790', 'admin', 'Irene', true, $4::jsonb), "
            "($2, $3::uuid, '864200', 'cocinero', 'Tomás', true, $5::jsonb)"_s,
            {duena, cocinero, negocio, impresora("caja", u"f-caja"_s, u"Caja Fonda"_s, caja.port(), u"cajero"_s),
             impresora("cocina", u"f-cocina"_s, u"Cocina Fonda"_s, cocina.port(), u"cocina"_s)});
    const QString producto = BackendFixture::newUuid();
    be.exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, 'Enchiladas suizas', 95)"_s,
            {producto, negocio});
    const QString id = BackendFixture::newUuid();
    be.exec(u"insert into ventas (id_venta, id_negocio, id_usuario, tipo_entrega, subtotal, total, estado_venta, "
            "metodo_pago, monto_pagado) values ($1::uuid, $2::uuid, $3, 'local', 190, 190, 'Pagada', 'efectivo', 190)"_s,
            {id, negocio, duena});
    // Two portions at 95 make the order's 190. The note is there to be found on the kitchen's
    // paper.
    be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal, notas_cocina) "
            "values ($1::uuid, $2::uuid, 2, 95, 190, 'Sin crema')"_s,
            {id, producto});
    const QString folio = be.queryOne(u"select folio::text as f from ventas where id_venta = $1::uuid"_s, {id})
                              .value(u"f"_s)
                              .toString();

    cash_cut::Programa p;
    PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&lineas);
    ASSERT_TRUE(p.entrar(duena, u"135790"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);

    (void)detalle->reimprimir();
    MenuReimpresionPedido* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = hojaReimpresion(p.root.get())) != nullptr; }));
    ui_test::click(menu->findChild<QPushButton*>(u"reimprimirComanda"_s));
    ASSERT_TRUE(waitUntil([&] { return hojaReimpresion(p.root.get()) == nullptr; }));
    // Waits for one document at the kitchen's printer. If none comes, the last floating message is
    // printed, which is where the program reports a failed print.
    ASSERT_TRUE(waitUntil([&] { return cocina.documents().size() == 1; }, std::chrono::seconds(15)))
        << FloatingMessages::lastText().toStdString();
    const QString comanda = EscPosDecoder::lines(cocina.documents().first()).join(u"\n"_s);
    // Dish, note and folio must all be on the paper.
    EXPECT_NE(comanda.indexOf(u"Enchiladas suizas"_s), -1) << comanda.toStdString();
    EXPECT_NE(comanda.indexOf(u"Sin crema"_s), -1) << comanda.toStdString();
    EXPECT_NE(comanda.indexOf(folio), -1) << comanda.toStdString();
    EXPECT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Comanda de cocina enviada correctamente."_s; }))
        << FloatingMessages::lastText().toStdString();
    // Read after the success message, when the job is over, so a stray copy at the cashier's
    // printer would already be here.
    EXPECT_TRUE(caja.documents().isEmpty());
    Navigator::navigatorKey()->pop();
}

// The errand's tasks: a tick strikes the task through and survives a redraw of
// the detail (split mode); a reload clears it.
TEST(PedidosPantalla, LasTareasDelMandadoSeTachanYSobrevivenAlRedibujo) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    // Four tasks, the last one long enough to need several lines on a phone.
    const QString id = dia.add(
        u"tipo_entrega = 'domicilio', origen_venta = 'mandado', total = 60, subtotal = 60, "
        "items_mandado = array['Comprar pan', 'Pagar luz', 'Recoger receta', "
        "'Pasar a la farmacia de la esquina por el jarabe y pedir factura a nombre del negocio']"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    // Finds the row of a task by its position, counted from 0. It searches each time, since a
    // redraw replaces the rows and earlier pointers would be lost.
    auto tarea = [&](int i) { return detalle->findChild<QPushButton*>(u"tarea_"_s + QString::number(i)); };
    auto texto = [&](int i) { return tarea(i)->findChild<QLabel*>(u"textoTarea"_s); };
    ASSERT_NE(tarea(1), nullptr) << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_TRUE(ui_test::showsText(detalle, u"TAREAS DEL MANDADO (4)"_s));
    // A long task wraps inside its row: the row is as tall as its text.
    ASSERT_NE(tarea(3), nullptr);
    ASSERT_TRUE(waitUntil([&] { return texto(3)->isVisible() && texto(3)->height() > 0; }));
    // heightForWidth() gives the height the wrapped text needs at the width it has. A shorter row
    // would cut the last lines.
    EXPECT_GE(tarea(3)->height(), texto(3)->heightForWidth(texto(3)->width()));
    // Colour of the task while still open, kept to compare with the same label after the tick.
    const QColor oscuro = texto(1)->palette().color(QPalette::WindowText);
    ui_test::click(tarea(1));
    // Done: struck through, grey and lighter than an open task.
    EXPECT_TRUE(texto(1)->font().strikeOut());
    EXPECT_FALSE(texto(0)->font().strikeOut());
    // The other task stays open and serves as the measure, so no particular font weight has to be
    // assumed.
    EXPECT_LT(texto(1)->font().weight(), texto(0)->font().weight());
    EXPECT_NE(texto(1)->palette().color(QPalette::WindowText), oscuro);
    // A redraw of the same order (split mode on and off) keeps the tick.
    detalle->toggleLinea(u"ninguna"_s);
    // Entering and leaving split mode redraws the detail twice without reading the order again.
    // The id toggled before it belongs to no line.
    testing_support::await(detalle->accion(PedidoAccionesReglas::Boton::dividir));
    testing_support::await(detalle->accion(PedidoAccionesReglas::Boton::cancelarDivision));
    // These are new widgets after the redraw, so the tick they show must come from something the
    // screen remembers and not from the button itself.
    ASSERT_NE(tarea(1), nullptr);
    EXPECT_TRUE(tarea(1)->isChecked());
    EXPECT_TRUE(texto(1)->font().strikeOut());
    EXPECT_FALSE(tarea(0)->isChecked());
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_mandado_tareas_"_s + QString::number(size.width()));
    // A reload reads the order anew: no ticks.
    testing_support::await(detalle->recargar());
    // The same rows after a real reload. The ticks are kept in the screen alone, so reading the
    // order again starts the list over.
    ASSERT_NE(tarea(1), nullptr);
    EXPECT_FALSE(tarea(1)->isChecked());
    EXPECT_FALSE(texto(1)->font().strikeOut());
    Navigator::navigatorKey()->pop();

    // No tasks: the empty note.
    const QString vacio = dia.add(u"tipo_entrega = 'domicilio', origen_venta = 'mandado', total = 40, subtotal = 40"_s);
    // Created while the program is running and opened by id, so it needn't have appeared in the
    // day's list.
    detalle = abrirDetalle(p.container(), vacio);
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(ui_test::showsText(detalle, u"TAREAS DEL MANDADO (0)"_s));
    EXPECT_TRUE(ui_test::showsText(detalle, u"No se especificaron instrucciones en lista para este mandado."_s));
    Navigator::navigatorKey()->pop();
}

// An order that cannot be loaded: progress while it loads, then the red alert
// with the failure and "Reintentar", which loads it again once it exists.
TEST(PedidosPantalla, ElDetalleQueNoCargaSeReintenta) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    // An id with no order behind it yet. The same id is inserted later, so the retry asks for
    // exactly what failed.
    const QString id = BackendFixture::newUuid();
    Navigator* nav = Navigator::navigatorKey();
    // Pushed by hand: abrirDetalle() waits for a loaded sale, so here it would run out of time and
    // return nullptr.
    auto* detalle = new PedidoDetalleScreen(p.container(), id);
    nav->push(detalle);
    // Read before the event loop gets to run, so the load can't have finished yet.
    EXPECT_TRUE(detalle->cargando());
    auto* progreso = detalle->findChild<QProgressBar*>(u"cargandoPedido"_s);
    ASSERT_NE(progreso, nullptr);
    // Asks whether the bar would show within the detail, which doesn't depend on the window itself
    // being on screen.
    EXPECT_TRUE(progreso->isVisibleTo(detalle));
    QPushButton* reintentar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (reintentar = detalle->boton(u"Reintentar"_s)) != nullptr; },
                          std::chrono::seconds(10)))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_NE(detalle->findChild<PedidoDetalleError*>(), nullptr);
    // The missing order is named in Spanish, not in the wire's words.
    EXPECT_TRUE(ui_test::visibleTexts(detalle).join(u" | "_s).contains(u"Venta "_s + id + u" no existe."_s))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_FALSE(progreso->isVisibleTo(detalle));
    // Without an order there are no cards: the error takes their place and isn't shown beside
    // empty data.
    EXPECT_EQ(detalle->findChild<PedidoMetaCard*>(), nullptr);
    for (QSize size : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(p.root.get(), size, u"pedido_detalle_error_"_s + QString::number(size.width()));

    // The order now exists: the retry shows it.
    BackendFixture::instance().exec(
        u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, tipo_entrega, total, subtotal, "
        "nombre_cliente_mostrador) values ($1::uuid, $2::uuid, $4, $3::uuid, 'local', 45, 45, 'Iris')"_s,
        {id, cash_cut::negocio().id, dia.corte, cash_cut::negocio().cajero});
    // Inserted without add(), so it is handed to the day's object here, or the destructor would
    // leave it behind.
    dia.ids.append(id);
    ui_test::click(reintentar);
    // The same screen recovers: it is not opened again, and only the retry button was pressed.
    ASSERT_TRUE(waitUntil([&] { return detalle->venta().has_value() && !detalle->cargando(); },
                          std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return detalle->metaCard() && ui_test::showsText(detalle->metaCard(), u"Iris"_s); }));
    EXPECT_TRUE(ui_test::showsText(detalle, u"#"_s + dia.folio(id)));
    nav->pop();
}

// The meta card names the employee who took the order from the employees list,
// and follows that list: a new load with the employee renamed renames the row at once.
TEST(PedidosPantalla, ElAtendidoPorSigueALosEmpleados) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    auto& be = BackendFixture::instance();
    // A separate business, since the test renames an employee and other tests use the shared ones.
    const QString negocio = BackendFixture::newUuid();
    const QString duena = u"atiende-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const QString cajera = duena + u"-caj"_s;
    be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado) values "
            "($1::uuid, 'Café Lirio', $2, true)"_s,
            {negocio, duena});
    be.exec(u"insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Lidia Sol', 'admin', $3::uuid), "
            "($2, 'Rocío Vera', 'cajero', $3::uuid)"_s,
            {duena, cajera, negocio});
    // The name used at the till differs from the one on the profile, "Rocío" against "Rocío Vera",
    // and the card follows the till's.
    be.exec(u"insert into empleados_negocio (id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso) "
            "values ($1, $3::uuid, '246801', 'admin', 'Lidia', true), ($2, $3::uuid, '975310', 'cajero', 'Rocío', true)"_s,
            {duena, cajera, negocio});
    const QString id = BackendFixture::newUuid();
    // Taken by the cashier but opened by the owner below, so a card showing whoever is signed in
    // would give the wrong name.
    be.exec(u"insert into ventas (id_venta, id_negocio, id_usuario, tipo_entrega, subtotal, total) "
            "values ($1::uuid, $2::uuid, $3, 'local', 30, 30)"_s,
            {id, negocio, cajera});

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(duena, u"246801"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    EXPECT_TRUE(waitUntil([&] { return detalle->metaCard() && ui_test::showsText(detalle->metaCard(), u"Rocío"_s); },
                          std::chrono::seconds(10)))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_TRUE(ui_test::showsText(detalle->metaCard(), u"Atendido por"_s));

    be.exec(u"update empleados_negocio set nombre_pos = 'Rocío V.' where id = $1"_s, {cajera});
    // Loads the employees again while the detail stays open. Neither the order nor the screen is
    // reloaded by the test, so the row can only change by listening to this list.
    testing_support::await(p.container().get<EmpleadosProvider>().cargarEmpleados(negocio));
    EXPECT_TRUE(waitUntil([&] { return detalle->metaCard() && ui_test::showsText(detalle->metaCard(), u"Rocío V."_s); }))
        << ui_test::visibleTexts(detalle->metaCard()).join(u" | "_s).toStdString();
    Navigator::navigatorKey()->pop();
}

// "Precuenta" prints the pre-bill on the cashier's printer and leaves the
// order's receipt mark as it was: a pre-bill is not the receipt.
TEST(PedidosPantalla, LaPrecuentaSeImprimeSinMarcarElTicket) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    DiaPropio dia;
    const QString id = dia.add(u"tipo_entrega = 'local', subtotal = 95, total = 95, nombre_cliente_mostrador = 'Olga'"_s);
    FakeNetworkPrinter impresora;
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    cash_cut::Programa p;
    PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&lineas);
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    // Offered because the order is unpaid; the receipt's printing is reached through another menu
    // and sets a mark.
    QPushButton* precuenta = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (precuenta = detalle->boton(u"Precuenta"_s)) != nullptr; }));
    ui_test::click(precuenta);
    // One document at the cashier's printer, or the program's last message as the explanation.
    ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(10)))
        << FloatingMessages::lastText().toStdString();
    const QString papel = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
    EXPECT_NE(papel.indexOf(u"#"_s + dia.folio(id)), -1) << papel.toStdString();
    EXPECT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Precuenta impreso"_s); }))
        << FloatingMessages::lastText().toStdString();
    // The mark would be set after printing. The pause gives it time to appear, so that its absence
    // means something.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(ui_test::showsText(detalle->metaCard(), u"Sin imprimir"_s));
    // Checked at the provider too, since the card's text could be out of date while the mark is
    // already set.
    EXPECT_FALSE(p.container().get<PrintersProvider>().esTicketImpreso(id));
    Navigator::navigatorKey()->pop();
}

// The action bar: outlined buttons draw a faint border, a disabled button looks
// disabled though it has its own colour, and a change of the acting employee's
// role changes the offered buttons at once.
TEST(PedidosPantalla, LaBarraDeAccionesSigueSusColoresYAlEmpleado) {
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    const ProductoPropio producto(u"Café de olla"_s, 35);
    const QString& cafe = producto.id;
    const QString id = dia.add(u"tipo_entrega = 'local', subtotal = 70, total = 70, nombre_cliente_mostrador = 'Eva'"_s);
    be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
            "values ($1::uuid, $2::uuid, 2, 35, 70)"_s,
            {id, cafe});

    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    PedidoDetalleScreen* detalle = abrirDetalle(p.container(), id);
    ASSERT_NE(detalle, nullptr);
    // Colour of one pixel, given in the button's own coordinates and taken from a picture of the
    // page. This way the test sees what is really drawn, with opacity and border, and not what the
    // style asks for.
    auto pixel = [&](QPushButton* b, QPoint en) {
        return detalle->grab(QRect(b->mapTo(detalle, en), QSize(1, 1))).toImage().pixelColor(0, 0);
    };
    // Beside the edge: a label that shrinks to fit may reach further in.
    auto relleno = [&](QPushButton* b) { return pixel(b, QPoint(4, b->height() / 2)); };

    // "Cancelar" outlined: its border is a faint red, not the full colour. The bar shows once the order is read.
    QPushButton* cancelar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cancelar = detalle->boton(u"Cancelar"_s)) != nullptr; }))
        << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    const QColor rojo = QColor::fromRgba(AppTheme::kDanger);
    // Middle of the top edge, at height 0, where there is border and no text.
    const QColor borde = pixel(cancelar, QPoint(cancelar->width() / 2, 0));
    // Far lighter than the full red, by more than 60 of 255, but still with more red than green:
    // faint, and not simply grey.
    EXPECT_GT(borde.lightness(), rojo.lightness() + 60) << borde.name().toStdString();
    EXPECT_GT(borde.red(), borde.green()) << borde.name().toStdString();

    // Split mode with nothing chosen: the charge is disabled and drawn faded.
    testing_support::await(detalle->accion(PedidoAccionesReglas::Boton::dividir));
    // The charge for the selection exists as soon as split mode starts, with $0 in its text and
    // disabled.
    QPushButton* seleccion = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (seleccion = detalle->boton(u"Cobrar Selección ($0)"_s)) != nullptr; })) << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_FALSE(seleccion->isEnabled());
    QPushButton* cancelarDivision = detalle->boton(u"Cancelar División"_s);
    ASSERT_NE(cancelarDivision, nullptr);
    // Leaving the mode must be possible with nothing chosen, so this button doesn't follow the
    // state of the charge beside it.
    EXPECT_TRUE(cancelarDivision->isEnabled());
    const QColor verde = QColor::fromRgba(AppTheme::kSuccess);
    EXPECT_NE(relleno(seleccion).rgb(), verde.rgb()) << relleno(seleccion).name().toStdString();
    // Not just another colour but a clearly lighter one. A style that gives the button its own
    // green could otherwise hide the disabled state.
    EXPECT_GT(relleno(seleccion).lightness(), verde.lightness() + 40) << relleno(seleccion).name().toStdString();
    ui_test::screenshot(p.root.get(), QSize(390, 844), u"pedido_detalle_division_390"_s);
    // One line chosen: the charge takes its full colour.
    ASSERT_EQ(detalle->venta()->detalles.size(), 1);
    detalle->toggleLinea(detalle->venta()->detalles.first().idDetalle);
    // Two pieces at 35. The button is fetched again, since the changed text may belong to a new
    // widget.
    ASSERT_TRUE(waitUntil([&] { return (seleccion = detalle->boton(u"Cobrar Selección ($70)"_s)) != nullptr; })) << ui_test::visibleTexts(detalle).join(u" | "_s).toStdString();
    EXPECT_TRUE(seleccion->isEnabled());
    // Enabled, the same spot of the button has exactly the theme's green, which confirms that the
    // earlier difference came from being disabled.
    EXPECT_EQ(relleno(seleccion).rgb(), verde.rgb()) << relleno(seleccion).name().toStdString();
    testing_support::await(detalle->accion(PedidoAccionesReglas::Boton::cancelarDivision));
    ASSERT_TRUE(waitUntil([&] { return detalle->boton(u"Cobrar"_s) != nullptr; }));

    // The acting employee becomes a waiter: only the pre-bill is left, at once.
    ActiveEmpleadoProvider& activo = p.container().get<ActiveEmpleadoProvider>();
    ASSERT_TRUE(activo.empleadoActivo().has_value());
    // A copy of the whole employee, used below to put everything back as it was.
    const Empleado antes = *activo.empleadoActivo();
    Empleado mesero = antes;
    mesero.rol = UserRole::mesero;
    // Changes the employee in the provider and not in the database: the bar has to react to the
    // provider's notice, with no reload of the order.
    activo.actualizarEmpleadoActivo(mesero);
    // Two conditions: the charge goes and the pre-bill stays. An emptied bar would satisfy the
    // first alone.
    EXPECT_TRUE(waitUntil([&] { return detalle->boton(u"Cobrar"_s) == nullptr && detalle->boton(u"Precuenta"_s); }));
    EXPECT_EQ(detalle->boton(u"Editar"_s), nullptr);
    EXPECT_EQ(detalle->boton(u"Cancelar"_s), nullptr);
    // The way back is tried as well, so the bar is shown to follow the role in both directions.
    activo.actualizarEmpleadoActivo(antes);
    EXPECT_TRUE(waitUntil([&] { return detalle->boton(u"Cobrar"_s) != nullptr; }));
    Navigator::navigatorKey()->pop();
}

}  // namespace

#include "presentation/screens/pedidos/modal_quien_paga_cuenta.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "ui_theme_support.h"

namespace {

// Who pays for orders charged together: each row's diner, place and what is
// still owed, their sum, the first order chosen until a tap anywhere on a row
// chooses another and tints it.
TEST(PedidosPantalla, QuienPagaLaCuentaConjunta) {
    // There is no program running in this test, so the theme has to be installed by hand before
    // colours are read from it.
    ui_test::installTheme();
    // $150 is owed out of 200. The customer's name is present but empty, so the row falls back on
    // the table's name.
    Venta a;
    a.idVenta = u"a"_s;
    a.folio = u"31"_s;
    a.total = 200;
    a.montoPagado = 50;
    a.nombreClienteMostrador = u""_s;  // present though empty: the recipient is not used
    a.nombreDestinatario = u"Rita"_s;
    a.nombreMesa = u"Terraza 2"_s;
    // Fully paid, and still listed with its whole $120.00, which the expected sum also includes.
    // The name has blanks around it that the row must trim. With no table, the place is the
    // counter and the folio.
    Venta b;
    b.idVenta = u"b"_s;
    b.folio = u"32"_s;
    b.total = 120;
    b.montoPagado = 120;
    b.nombreClienteMostrador = u"  Beto "_s;
    // No name and no table, so both texts are made from the folio.
    Venta c;
    c.idVenta = u"c"_s;
    c.folio = u"33"_s;
    c.total = 1500;
    ModalQuienPagaCuenta dlg({a, b, c});
    dlg.resize(420, 560);
    dlg.setVisible(true);
    // The rows are named by position, which is the order of the list given to the dialog.
    auto fila = [&](int i) { return dlg.findChild<UiSuperficie*>(u"filaComensal_"_s + QString::number(i)); };
    auto texto = [&](int i, const QString& nombre) { return fila(i)->findChild<QLabel*>(nombre)->text(); };
    struct Caso {
        QString nombre, lugar, monto;
    };
    // What each of the three orders above must show, in the same order: name, place and amount.
    // Amounts keep two decimals and have no thousands separator.
    const QList<Caso> casos{{u"Comensal de Terraza 2"_s, u"Terraza 2"_s, u"$150.00"_s},
                            {u"Beto"_s, u"Mostrador #32"_s, u"$120.00"_s},
                            {u"Pedido #33"_s, u"Mostrador #33"_s, u"$1500.00"_s}};
    for (int i = 0; i < casos.size(); ++i) {
        ASSERT_NE(fila(i), nullptr) << i;
        EXPECT_EQ(texto(i, u"nombreComensal"_s), casos[i].nombre) << i;
        EXPECT_EQ(texto(i, u"ubicacionComensal"_s), casos[i].lugar) << i;
        EXPECT_EQ(texto(i, u"montoComensal"_s), casos[i].monto) << i;
    }
    EXPECT_TRUE(ui_test::showsText(&dlg, u"Total a cobrar (3 pedidos)"_s));
    // 150 + 120 + 1500.
    EXPECT_TRUE(ui_test::showsText(&dlg, u"$1770.00"_s));
    EXPECT_EQ(dlg.elegida().idVenta, u"a"_s);
    const QColor acento = AppTheme::current().primary;
    // The chosen row is told by the accent colour on its border. The check after the tap makes
    // sure that the first one loses it.
    EXPECT_EQ(fila(0)->borde(), acento);
    // A tap on the amount of the last row chooses it.
    QWidget* monto = fila(2)->findChild<QLabel*>(u"montoComensal"_s);
    QTest::mouseClick(fila(2), Qt::LeftButton, {}, monto->geometry().center());
    EXPECT_EQ(dlg.elegida().idVenta, u"c"_s);
    EXPECT_EQ(fila(2)->borde(), acento);
    EXPECT_NE(fila(0)->borde(), acento);
    for (QSize size : {QSize(390, 560)})
        ui_test::screenshot(&dlg, size, u"modal_quien_paga_cuenta_"_s + QString::number(size.width()));
}

// The cancel-reason dialog: the scheduled order's note with or without its
// deposit, a quick reason replacing what was typed, and an empty field an
// empty reason.
TEST(PedidosPantalla, MotivoDeCancelacionConSuNotaYMotivosRapidos) {
    ui_test::installTheme();
    // One situation of the dialog and the note it must show. The name is used in the failure
    // messages to tell which one broke.
    struct Caso {
        const char* nombre;
        bool agendado;
        double pagado;
        QString nota;  // empty: no note
    };
    // The note depends on two things: whether the order is scheduled and whether something was
    // paid. The last case has a payment but no appointment, to show that the payment alone brings
    // no note.
    const QList<Caso> casos{
        {"agendadoConAnticipo", true, 150,
         u"Al cancelar, el horario agendado quedará disponible. El anticipo ($150.00) se conserva en caja del negocio."_s},
        {"agendadoSinAnticipo", true, 0,
         u"Al cancelar, el horario agendado quedará inmediatamente disponible en la agenda."_s},
        {"noAgendado", false, 80, QString()}};
    for (const Caso& c : casos) {
        DialogoCancelarPedidoMotivo dlg(c.agendado, u"#41"_s, c.pagado);
        dlg.resize(390, 480);
        dlg.show();
        EXPECT_TRUE(ui_test::showsText(&dlg, u"Cancelar #41"_s)) << c.nombre;
        auto* nota = dlg.findChild<UiAviso*>(u"notaAgendado"_s);
        if (c.nota.isEmpty()) {
            // The note must not exist at all in this case; an empty notice would still take up
            // room in the dialog.
            EXPECT_EQ(nota, nullptr) << c.nombre;
        } else {
            ASSERT_NE(nota, nullptr) << c.nombre;
            EXPECT_EQ(nota->text(), c.nota) << c.nombre;
        }
        // Only the longest form of the note is captured, as it is the one most likely to break the
        // layout.
        if (c.agendado && c.pagado > 0) {
            for (QSize size : {QSize(390, 520), QSize(520, 480)})
                ui_test::screenshot(&dlg, size, u"dialogo_cancelar_motivo_"_s + QString::number(size.width()));
        }
    }
    DialogoCancelarPedidoMotivo dlg(false, u"#42"_s, 0);
    dlg.show();
    dlg.campo()->setPlainText(u"Cliente se fue"_s);
    ASSERT_TRUE(ui_test::clickButton(&dlg, u"Mucha demanda"_s));
    // The quick reason takes the place of the typed one. Appended to it, the text would hold both.
    EXPECT_EQ(dlg.motivo(), u"Mucha demanda"_s);
    dlg.campo()->setPlainText(u"   "_s);
    // Blanks count as no reason at all, so nothing made only of spaces gets stored.
    EXPECT_EQ(dlg.motivo(), QString());
}

}  // namespace

namespace {

// The floating notice's title and line, while one shows.
std::optional<QString> avisoMostrado() {
    // Looks once and answers at once, without waiting, because the test also uses it to state that
    // no notice is there. Callers wait around it when they expect one. No visible notice gives an
    // empty optional.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<QLabel*>(w); l && l->objectName() == u"lineaNuevoPedido"_s && l->isVisible())
            return l->text();
    return std::nullopt;
}

// The inbox starts over with the PIN entered again: what it loads after the home
// screen opened is not news. Back from the console the home screen is made anew over
// the same inbox, already holding that order, and announces the next delivery order.
TEST(PedidosPantalla, ElInicioAnunciaElPrimerPedidoNuevoConLaBandejaLlena) {
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    auto& be = BackendFixture::instance();
    DiaPropio dia;
    // Already waiting before the program starts. It is the order that must not be announced,
    // however often the home screen is rebuilt.
    const QString esperando = dia.add(
        u"origen_venta = 'b2c', estado_pedido = 'recibido', tipo_entrega = 'domicilio', total = 210, "
        "nombre_cliente_mostrador = 'Primera Espera'"_s);
    cash_cut::Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    NotificationsProvider& bandeja = p.container().get<NotificationsProvider>();
    ActiveEmpleadoProvider& activo = p.container().get<ActiveEmpleadoProvider>();
    // Whether the inbox holds an order. This is asked of the provider, separately from whether a
    // notice is being shown.
    auto enBandeja = [&](const QString& id) {
        for (const Venta& v : bandeja.pedidosEntrantes())
            if (v.idVenta == id) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return enBandeja(esperando); }, std::chrono::seconds(20)));

    // The PIN again: the inbox is emptied meanwhile and loads again under the new home screen.
    testing_support::await(activo.logoutEmpleado());
    // Signing the employee out brings the keypad back. The screen is identified by its class,
    // since the guard replaces it in its own time.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(p.guard()->screen()) != nullptr; },
                          std::chrono::seconds(15)));
    auto* teclado = qobject_cast<PinLoginScreen*>(p.guard()->screen());
    // Pressed digit by digit on the keypad, as a person would, so the sign-in starts by itself
    // with the last one.
    for (QChar ch : u"222222"_s) teclado->onNumberPressed(ch.digitValue());
    ASSERT_TRUE(waitUntil([&] { return p.guard()->decision().screen == GuardScreen::home; }, std::chrono::seconds(15)));
    // The inbox has to be full again before the silence is checked, or the notice might be missing
    // simply because nothing had been loaded.
    ASSERT_TRUE(waitUntil([&] { return enBandeja(esperando); }, std::chrono::seconds(20)));
    // Time for a wrong notice to come up after the inbox was filled.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(avisoMostrado().has_value());  // what was there is not news

    // To the console and back: a new home screen over the inbox that kept its orders.
    QPointer<QWidget> inicio = p.guard()->screen();
    activo.setModoErp(true);
    ASSERT_TRUE(waitUntil([&] { return p.guard()->decision().screen == GuardScreen::erpDashboard; },
                          std::chrono::seconds(15)));
    activo.setModoErp(false);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<HomeScreen*>(p.guard()->screen()) != nullptr; },
                          std::chrono::seconds(15)));
    // The old screen is held by a QPointer, which turns null when the screen is destroyed. With a
    // plain pointer, a new screen placed at the same address would look like the old one.
    EXPECT_NE(p.guard()->screen(), inicio.data());
    // Not awaited, on purpose: the inbox must have kept its orders through the change of screen.
    // This is the difference from the sign-in above, where it started empty.
    ASSERT_TRUE(enBandeja(esperando));
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(avisoMostrado().has_value());

    const QString nuevo = dia.add(
        u"origen_venta = 'b2c', estado_pedido = 'recibido', tipo_entrega = 'domicilio', total = 185.9, "
        "nombre_cliente_mostrador = 'Nueva Llegada'"_s);
    // The order reaches the inbox first and the notice follows, so the two are awaited in that
    // order and a failure tells which step is missing.
    ASSERT_TRUE(waitUntil([&] { return enBandeja(nuevo); }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitUntil([&] { return avisoMostrado().has_value(); }, std::chrono::seconds(5)));
    // The amount is cut to whole pesos, not rounded: 185.9 is announced as $185.
    EXPECT_EQ(*avisoMostrado(), u"Nueva Llegada · $185"_s);
    // Both ids go in one parameter, written as a PostgreSQL array literal of the form {a,b}. This
    // takes the orders out of the received state; the rows themselves are deleted by the day's
    // object.
    be.exec(u"update ventas set estado_pedido = 'cancelado' where id_venta = any($1::uuid[])"_s,
            {u"{"_s + esperando + u","_s + nuevo + u"}"_s});
}

}  // namespace
