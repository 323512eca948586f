// The owner's books through the real screens: the template, a group linked to
// drinks, a cashier's session posted as income per group once, a split expense
// edited, a transfer and a refused delete; and the console's screens at phone size.

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "domain/entities/venta_draft.h"
#include "engine/plugin_registrar.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/caja/corte_caja_screen.h"
#include "presentation/screens/caja/dialogo_autorizacion_cierre_caja.h"
#include "presentation/screens/caja/dialogo_cerrar_caja_confirmacion.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"
#include "presentation/screens/erp/erp_categorias_screen.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/grupos_screen.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/widgets/erp_categoria_form_dialog.h"
#include "presentation/screens/erp/widgets/grupo_catalogo_filter_sheet.h"
#include "presentation/screens/erp/widgets/modal_crear_editar_grupo.h"
#include "presentation/screens/erp/widgets/modal_reparto_prorrateo.h"
#include "presentation/screens/erp/widgets/modal_transferencia_fondos.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::dialogo;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// The process's own business's copy of the demo category.
QString categoriaBebidas() { return cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000202"_s); }

// The business's ledger starts empty (the delete guards are the clients'; the test clears as the owner of the data).
void limpiarLibro() {
    // Setting session_replication_role to replica switches off ordinary triggers and foreign key
    // checks, and "set local" ends that with the block's own transaction. A do block takes no
    // bound parameters, so the business id is put into the text, where arg replaces every %1. Rows
    // of erp_cortes_contabilizados carry no business filter here: they are found by joining
    // cortes_caja, so the cuts must still exist when this runs.
    be().exec(u"do $$ begin set local session_replication_role = replica; "
              "delete from erp_transacciones where id_negocio = '%1'; "
              "delete from erp_cortes_contabilizados c using cortes_caja k where k.id_corte = c.id_corte "
              "and k.id_negocio = '%1'; "
              "delete from erp_categorias where id_negocio = '%1'; "
              "delete from grupos_negocio where id_negocio = '%1'; end $$"_s.arg(cash_cut::negocio().id));
}

// Reads the stored balance from the database rather than the provider's copy, so the expectations
// check what was really written. A result without a value converts to 0, which means an expected
// zero says nothing about whether the group exists.
double balance(const QString& nombre) {
    return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_negocio = $1::uuid and nombre = $2"_s,
                         {cash_cut::negocio().id, nombre})
        .value(u"b"_s).toDouble();
}

// The visible content of type T, shown as a dialog or as a sheet.
template <class T>
T* abierto(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    // Polls until a visible T turns up and returns null when the timeout passes, so callers check
    // the pointer before using it. The result is borrowed, and T must be a QObject class that
    // qobject_cast can recognise.
    T* found = nullptr;
    waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            // findChildren does not include the widget it is called on, so a T that is itself the
            // top-level window needs its own test. With several visible matches the last one
            // visited is returned.
            if (auto* t = qobject_cast<T*>(top)) found = t;
            for (T* t : top->findChildren<T*>())
                if (t->isVisible()) found = t;
        }
        return found != nullptr;
    }, timeout);
    return found;
}

// Climbs from the content itself through its parents to the nearest QDialog. Null means no dialog
// surrounds it, which captura takes as a sheet drawn inside the page.
QDialog* marcoDe(QWidget* contenido) {
    for (QWidget* w = contenido; w; w = w->parentWidget())
        if (auto* d = qobject_cast<QDialog*>(w)) return d;
    return nullptr;
}

// Saves the page, with the dialog over it when the content is shown as one.
void captura(Programa& p, QWidget* contenido, QSize size, const QString& nombre) {
    // Null content and content without a dialog around it both end in a plain page screenshot. A
    // dialog is a window of its own, so it has to be handed over together with the page.
    if (QDialog* d = contenido ? marcoDe(contenido) : nullptr)
        cash_cut::capturaConDialogo(p.root.get(), d, size, nombre);
    else
        ui_test::screenshot(p.root.get(), size, nombre);
}

// Returns a copy of the first group with that name, so the caller's value stays valid when the
// provider reloads its list. Most callers dereference it directly, which requires the group to be
// loaded by then.
std::optional<GrupoNegocio> grupo(ErpProvider& erp, const QString& nombre) {
    for (const GrupoNegocio& g : erp.grupos())
        if (g.nombre == nombre) return g;
    return std::nullopt;
}

// Works like grupo: a copy of the first match, or nullopt when the name is not in the list loaded
// so far.
std::optional<ErpCategoria> categoria(ErpProvider& erp, const QString& nombre) {
    for (const ErpCategoria& c : erp.categorias())
        if (c.nombre == nombre) return c;
    return std::nullopt;
}

// Signing in does not mean the ledger has arrived. This also waits until the provider reports this
// business and the loaded status; checking the id as well keeps a ledger loaded for another
// business from passing.
bool entrarConLibro(Programa& p, const QString& uid, const QString& pin) {
    if (!p.entrar(uid, pin)) return false;
    auto& erp = p.container().get<ErpProvider>();
    return waitUntil([&] { return erp.idNegocio() == cash_cut::negocio().id && erp.state().status == ErpStatus::loaded; });
}

// An order with products on both sides of the later split: one soft drink at 28 and two tacos at
// 22, so 28 + 44 = 72. Totals are written by hand and must change together with the lines; the
// expected balances of 28 and 44 come from here too.
VentaDraft refrescoYDosTacos() {
    VentaDraft d;
    d.idNegocio = cash_cut::negocio().id;
    d.idUsuario = cash_cut::negocio().cajero;
    d.subtotal = 72;
    d.total = 72;
    DetalleVentaDraft refresco;
    refresco.idProducto = cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000304"_s);
    refresco.cantidad = 1;
    refresco.precioUnitario = 28;
    refresco.subtotal = 28;
    refresco.nombreProducto = u"Refresco"_s;
    DetalleVentaDraft tacos;
    tacos.idProducto = cash_cut::negocio().delDemo(u"d0000000-0000-4000-8000-000000000301"_s);
    tacos.cantidad = 2;
    tacos.precioUnitario = 22;
    tacos.subtotal = 44;
    tacos.nombreProducto = u"Taco al pastor"_s;
    d.detalles = {refresco, tacos};
    return d;
}

// Saves a new 100 expense split in three through the account selector.
ErpTransaccionScreen* gastoRepartido(Programa& p, ErpProvider& erp, QSize size, bool capturar, const QString& sufijo) {
    // The screen is returned with its split confirmed but not yet stored: pressing the save button
    // is left to the caller. Null comes back when the account selector or the split dialog never
    // opens. The category "Luz CFE" must already be loaded, because its id forms the button's name
    // and the optional is dereferenced.
    auto* pantalla = new ErpTransaccionScreen(p.container(), u"gasto"_s);
    Navigator::navigatorKey()->push(pantalla);
    testing_support::pump(std::chrono::milliseconds(100));
    pantalla->monto()->setText(u"100"_s);
    ui_test::click(ui_test::find<QPushButton>(pantalla, u"categoria_"_s + categoria(erp, u"Luz CFE"_s)->idCategoriaErp));
    if (capturar) ui_test::screenshot(p.root.get(), size, u"erp_movimiento_"_s + sufijo);
    pantalla->abrirSelectorCuenta();
    QWidget* selector = nullptr;
    // Either the named selector or any visible adaptive content ends the wait, so the helper works
    // with both ways of showing it. The content is then looked up again, because the button is
    // searched inside it.
    waitUntil([&] { return (selector = ui_test::find<QWidget>(p.root.get(), u"selectorCuenta"_s)) || abierto<AdaptiveContent>(); });
    auto* hoja = abierto<AdaptiveContent>();
    if (!hoja) return nullptr;
    ui_test::click(hoja->findChild<QPushButton*>(u"cuentaReparto"_s));
    auto* reparto = abierto<ModalRepartoProrrateo>();
    if (!reparto) return nullptr;
    if (capturar) captura(p, reparto, size, u"erp_reparto_"_s + sufijo);
    ui_test::click(reparto->findChild<QPushButton*>(u"confirmarReparto"_s));
    // Confirming the split changes the assignment type on the expense screen. Waiting for it here
    // lets the caller read distribucion() with the shares in place.
    waitUntil([&] { return pantalla->tipoAsignacion() == u"prorrateo"_s; });
    return pantalla;
}

}  // namespace

TEST(ErpRoad, PlantillaCorteRepartoTraspasoYBorradoRechazado) {
    // The ledger is cleared before the cash data because limpiarLibro reaches the posted cuts
    // through cortes_caja.
    limpiarLibro();
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
    const QSize ancho(1280, 800);
    {
        // 1. The template, twice: three groups and thirteen categories once.
        Programa p;
        // The first part runs as the administrator. Each block creates its own Programa and
        // destroys it at the closing brace, so the next user starts with a fresh session and reads
        // what the previous one left in the database.
        ASSERT_TRUE(entrarConLibro(p, cash_cut::negocio().admin, u"222222"_s));
        p.root->resize(ancho);
        auto& erp = p.container().get<ErpProvider>();
        auto* grupos = new GruposScreen(p.container());
        Navigator::navigatorKey()->push(grupos);
        testing_support::pump(std::chrono::milliseconds(150));
        // With no groups there is an empty state, and the transfer button exists but stays hidden,
        // since a transfer needs two groups.
        ASSERT_NE(ui_test::find<QWidget>(grupos, u"gruposVacio"_s), nullptr);
        EXPECT_FALSE(ui_test::find<QPushButton>(grupos, u"transferirBarra"_s)->isVisible());
        ui_test::screenshot(p.root.get(), ancho, u"erp_grupos_vacio_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(grupos, u"cargarPlantilla"_s));
        // Both conditions are needed: the group count alone could be reached while the provider is
        // still loading, and the categories are counted right after this.
        ASSERT_TRUE(waitUntil([&] { return erp.grupos().size() == 3 && erp.state().status == ErpStatus::loaded; }));
        EXPECT_EQ(FloatingMessages::lastText(), u"Plantilla de Velmora configurada con éxito."_s);
        // The template's thirteen, after the income category the first load made.
        const qsizetype categorias = erp.categorias().size();
        EXPECT_EQ(categorias, 14);
        EXPECT_TRUE(categoria(erp, u"Ventas de Mostrador POS"_s) && categoria(erp, u"Licores y Cervezas"_s));
        // Called directly on the provider the second time. Group and category counts must come out
        // as before, 3 and 14, so running the template again is harmless to a ledger that already
        // has it.
        await(erp.inicializarDefaults());
        EXPECT_EQ(erp.grupos().size(), 3);
        EXPECT_EQ(erp.categorias().size(), categorias) << "a second run adds none";
        testing_support::pump(std::chrono::milliseconds(100));
        EXPECT_TRUE(ui_test::find<QPushButton>(grupos, u"transferirBarra"_s)->isVisible());
        ui_test::screenshot(p.root.get(), ancho, u"erp_grupos_1280"_s);

        // The group dialog, as a new group would be made.
        grupos->abrirModalGrupo();
        auto* dialogoGrupo = abierto<ModalCrearEditarGrupo>();
        ASSERT_NE(dialogoGrupo, nullptr);
        cash_cut::capturaConDialogo(p.root.get(), dialogoGrupo, ancho, u"erp_grupo_dialogo_1280"_s);
        // Rejecting closes the dialog without saving, so the template's three groups are all that
        // the later split finds. The pump lets it disappear before the next search for an open
        // window.
        dialogoGrupo->reject();
        testing_support::pump(std::chrono::milliseconds(100));

        // 2. Bar takes the drinks, Restaurante the whole catalogue.
        const GrupoNegocio bar = *grupo(erp, u"Bar"_s);
        const GrupoNegocio restaurante = *grupo(erp, u"Restaurante"_s);
        auto& catalogo = p.container().get<CatalogoProvider>();
        // The catalogue loads separately from the ledger, and the filter sheet needs its products
        // to offer a switch for the category.
        ASSERT_TRUE(waitUntil([&] { return !catalogo.productos().isEmpty(); }));
        ui_test::click(ui_test::find<QPushButton>(grupos, u"catalogoGrupo_"_s + bar.idGrupo));
        auto* filtro = abierto<GrupoCatalogoFilterSheet>();
        ASSERT_NE(filtro, nullptr);
        EXPECT_TRUE(filtro->todoElCatalogo()) << "a group without a link starts with everything";
        captura(p, filtro, ancho, u"erp_filtro_1280"_s);
        // Leaving whole-catalogue mode comes first, then a pump, so the sheet has updated before
        // its category switch is looked up.
        filtro->setTodo(false);
        testing_support::pump(std::chrono::milliseconds(50));
        QCheckBox* bebidas = filtro->findChild<QCheckBox*>(u"interruptorCategoria_"_s + categoriaBebidas());
        ASSERT_NE(bebidas, nullptr);
        bebidas->click();
        // One click on the category selects its products: the demo category holds two, so two are
        // selected without touching them one by one.
        EXPECT_EQ(filtro->productosSeleccionados().size(), 2);
        EXPECT_FALSE(filtro->todoElCatalogo());
        ui_test::click(filtro->findChild<QPushButton*>(u"guardarFiltro"_s));
        // Saving is asynchronous, so this waits until the provider's own copy of Bar shows the
        // narrower link. The second sheet is opened after that, from updated groups.
        ASSERT_TRUE(waitUntil([&] { return !grupo(erp, u"Bar"_s)->todoElCatalogo(); }));
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::click(ui_test::find<QPushButton>(grupos, u"catalogoGrupo_"_s + restaurante.idGrupo));
        filtro = abierto<GrupoCatalogoFilterSheet>();
        ASSERT_NE(filtro, nullptr);
        // Saved without touching a switch, so the sheet's starting choice is what gets stored.
        ui_test::click(filtro->findChild<QPushButton*>(u"guardarFiltro"_s));
        ASSERT_TRUE(waitUntil([&] {
            const auto r = grupo(erp, u"Restaurante"_s);
            return r->filtroCatalogo && r->filtroCatalogo->value(u"todo_el_catalogo"_s).toBool();
        }));
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::screenshot(p.root.get(), ancho, u"erp_grupos_enlazados_1280"_s);
    }
    QString idCorte;
    {
        // 3. Ana sells a drink and two tacos and closes on the cash screen.
        FakeNetworkPrinter impresora;
        cash_cut::ImpresoraDeCaja configurada(cash_cut::negocio().cajero, impresora.port());
        Programa p;
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().cajero, u"333333"_s));
        auto& cortes = p.container().get<CortesCajaProvider>();
        // The cash state has to settle first, either as no open register or as an open one.
        // Opening during the initial load would act on a state not yet known.
        ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
            return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
        }));
        const std::optional<CorteCaja> corte = await(cortes.abrir(cash_cut::negocio().id, cash_cut::negocio().cajero, false, 0));
        ASSERT_TRUE(corte);
        idCorte = corte->idCorte;
        auto& ventas = p.container().get<VentasProvider>();
        // The order is created and then charged against the cut just opened, in cash and for the
        // full 72. That ties the sale to idCorte, from which the income is later posted.
        const std::optional<Venta> venta = await(ventas.crearPedido(refrescoYDosTacos()));
        ASSERT_TRUE(venta);
        ASSERT_TRUE(await(ventas.cobrar(corte->idCorte, venta->idVenta, MetodoPago::efectivo, 0, 0, 72, 72)));
        Navigator* nav = Navigator::navigatorKey();
        nav->push(ShellRoutes::create(u"CorteCajaScreen"_s));
        auto* pantalla = qobject_cast<CorteCajaScreen*>(nav->top());
        ASSERT_NE(pantalla, nullptr);
        // The screen reads its summary asynchronously; the text "1 pedido" shows that it has
        // picked up the charged order before the count begins.
        ASSERT_TRUE(waitUntil([&] { return cash_cut::visibleText(pantalla).contains(u"1 pedido"_s); }));
        // Counts a single 100 although the sales come to 72. The balances below still add up to
        // 72, so income follows the lines sold and not the cash counted.
        ui_test::click(ui_test::find<QPushButton>(pantalla, u"mas_100"_s));
        ASSERT_TRUE(waitUntil([&] { return ui_test::find<QLabel>(pantalla, u"totalContado"_s)->text() == u"$100"_s; }));
        // A count that just changed rebuilds the action bar; its new button shows on the next turn.
        ASSERT_TRUE(waitUntil([&] { return ui_test::clickButton(pantalla, u"Cerrar caja"_s); }));
        // This dialog may or may not appear, so its absence after three seconds is not a failure.
        // When it does appear it has to be answered before the confirmation can follow.
        if (auto* pendientes = dialogo<DialogoVentasPendientesCierreCaja>(std::chrono::seconds(3)))
            ui_test::click(pendientes->findChild<QPushButton*>(u"Dejar como pendientes de pago"_s));
        auto* confirmar = dialogo<DialogoCerrarCajaConfirmacion>();
        ASSERT_TRUE(confirmar && ui_test::clickButton(confirmar, u"Sí, Cerrar Caja"_s));
        auto* pin = dialogo<DialogoAutorizacionCierreCaja>();
        ASSERT_NE(pin, nullptr);
        // The PIN is typed as key presses and sent with Return, the way a cashier would do it, so
        // the field's own input handling takes part.
        auto* campo = pin->findChild<QLineEdit*>(u"campoPinCierre"_s);
        QTest::keyClicks(campo, u"333333"_s);
        QTest::keyClick(campo, Qt::Key_Return);
        // Posting goes on after the dialog closes, hence polling the database for up to 20
        // seconds. The tacos give 2 × 22 = 44. Restaurante is linked to the whole catalogue, yet
        // the drink is not added to it: the group with the specific link takes it, otherwise this
        // would be 72.
        const bool posted = waitUntil([&] { return balance(u"Restaurante"_s) == 44; }, std::chrono::seconds(20));
        if (!posted) {
            // Gathers the movements, the state of the cut, the group links and the program's Erp
            // log lines before the assertion below ends the test, since a timeout alone would not
            // tell which step stopped.
            ADD_FAILURE() << QJsonDocument(be().query(u"select id_grupo::text, monto::float8, descripcion, etiquetas::text from erp_transacciones where id_negocio = $1::uuid"_s, {cash_cut::negocio().id})).toJson().toStdString()
                          << QJsonDocument(be().query(u"select estado from cortes_caja where id_corte = $1::uuid"_s, {idCorte})).toJson().toStdString()
                          << QJsonDocument(be().query(u"select nombre, filtro_catalogo::text from grupos_negocio where id_negocio = $1::uuid"_s, {cash_cut::negocio().id})).toJson().toStdString()
                          << p.app.logLines().filter(u"Erp"_s).join(u"\n"_s).toStdString();
        }
        ASSERT_TRUE(posted);
        // The single drink at 28 lands in Bar and nowhere else, and 28 + 44 accounts for the whole
        // sale. Car Wash, whose link this test never edits, receives nothing.
        EXPECT_DOUBLE_EQ(balance(u"Bar"_s), 28);
        EXPECT_DOUBLE_EQ(balance(u"Car Wash"_s), 0);
        // A second posting, and two at once, add nothing.
        auto& erp = p.container().get<ErpProvider>();
        // The cut was already posted by closing it, so an empty result is the provider's answer
        // for "nothing new to post".
        EXPECT_TRUE(await(erp.alimentarIngresoPorCorteCaja(idCorte, cash_cut::negocio().id, cash_cut::negocio().cajero)).isEmpty());
        // Both calls are made before either is awaited, so they can overlap. Awaiting the first
        // before starting the second would merely repeat the sequential case above.
        auto a = erp.alimentarIngresoPorCorteCaja(idCorte, cash_cut::negocio().id, cash_cut::negocio().cajero);
        auto b = erp.alimentarIngresoPorCorteCaja(idCorte, cash_cut::negocio().id, cash_cut::negocio().cajero);
        EXPECT_TRUE(await(std::move(a)).isEmpty());
        EXPECT_TRUE(await(std::move(b)).isEmpty());
        // Checks the outcome in the tables, whatever the calls returned: one posted mark for the
        // cut, and two movements carrying its tag, one for Restaurante and one for Bar.
        EXPECT_EQ(be().queryOne(u"select count(*)::int as n from erp_cortes_contabilizados where id_corte = $1::uuid"_s, {idCorte})
                      .value(u"n"_s).toInt(), 1);
        EXPECT_EQ(be().queryOne(u"select count(*)::int as n from erp_transacciones where $1 = any(etiquetas)"_s,
                                {u"corte_"_s + idCorte})
                      .value(u"n"_s).toInt(), 2);
        EXPECT_DOUBLE_EQ(balance(u"Restaurante"_s), 44);
    }
    {
        Programa p;
        ASSERT_TRUE(entrarConLibro(p, cash_cut::negocio().admin, u"222222"_s));
        p.root->resize(ancho);
        auto& erp = p.container().get<ErpProvider>();
        await(erp.cargarDatos(cash_cut::negocio().id, true));

        // 4. A 100 expense split 33.33/33.33/33.34, then edited to 90.
        ErpTransaccionScreen* pantalla = gastoRepartido(p, erp, ancho, true, u"1280"_s);
        // The helper has already chosen the category and confirmed the split; one share for each
        // of the three groups is expected before saving.
        ASSERT_NE(pantalla, nullptr);
        ASSERT_EQ(pantalla->distribucion().size(), 3);
        ui_test::screenshot(p.root.get(), ancho, u"erp_movimiento_repartido_1280"_s);
        ui_test::click(pantalla->botonGuardar());
        // The movements already in the ledger are incomes from the cut, so an expense at index 0
        // shows both that the new one has arrived and that it is listed first.
        ASSERT_TRUE(waitUntil([&] { return !erp.transacciones().isEmpty() && erp.transacciones()[0].esGasto(); }));
        EXPECT_EQ(FloatingMessages::lastText(), u"Gasto registrado correctamente por $100.0 MXN."_s);
        // 100 / 3 rounds to 33.33, and the cent left over goes to the last share, making it 33.34.
        // Car Wash: 0 - 33.33. Restaurante: 44 - 33.33 = 10.67. Bar: 28 - 33.34 = -5.34. A balance
        // may go below zero.
        EXPECT_DOUBLE_EQ(balance(u"Car Wash"_s), -33.33);
        EXPECT_DOUBLE_EQ(balance(u"Restaurante"_s), 10.67);
        EXPECT_DOUBLE_EQ(balance(u"Bar"_s), -5.34);

        // Copied before editing, because saving changes the provider's list and the edit screen
        // needs the movement as it was stored.
        const ErpTransaccion guardado = erp.transacciones()[0];
        auto* edicion = new ErpTransaccionScreen(p.container(), std::nullopt, std::nullopt, std::nullopt, guardado);
        Navigator::navigatorKey()->push(edicion);
        testing_support::pump(std::chrono::milliseconds(100));
        EXPECT_EQ(edicion->monto()->text(), u"100"_s);
        // The stored split is read back into the screen, so changing just the amount keeps the
        // same three groups.
        EXPECT_EQ(edicion->nombreCuentaSeleccionada(), u"Reparto (3 grupos)"_s);
        edicion->monto()->setText(u"90"_s);
        ui_test::click(edicion->botonGuardar());
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Transacción modificada correctamente."_s; }));
        // The edit undoes the old shares before applying 90 / 3 = 30 to each group: 0 - 30 = -30,
        // 44 - 30 = 14 and 28 - 30 = -2. Adding the new shares on top of the old ones would leave
        // Car Wash at -63.33.
        EXPECT_DOUBLE_EQ(balance(u"Car Wash"_s), -30);
        EXPECT_DOUBLE_EQ(balance(u"Restaurante"_s), 14);
        EXPECT_DOUBLE_EQ(balance(u"Bar"_s), -2);

        // 5. A transfer of 20 from Restaurante to Bar: two tagged movements.
        auto* grupos = new GruposScreen(p.container());
        Navigator::navigatorKey()->push(grupos);
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::click(ui_test::find<QPushButton>(grupos, u"transferirBarra"_s));
        auto* traspaso = abierto<ModalTransferenciaFondos>();
        ASSERT_NE(traspaso, nullptr);
        const QString idBar = grupo(erp, u"Bar"_s)->idGrupo;
        const QString idRest = grupo(erp, u"Restaurante"_s)->idGrupo;
        // With nothing chosen, the dialog proposes the first two groups as origin and destination.
        // Choosing Restaurante as origin next therefore collides with the proposed destination.
        EXPECT_EQ(traspaso->origen(), grupo(erp, u"Car Wash"_s)->idGrupo);
        EXPECT_EQ(traspaso->destino(), idRest);
        traspaso->elegirOrigen(idRest);
        EXPECT_EQ(traspaso->destino(), grupo(erp, u"Car Wash"_s)->idGrupo) << "the clashing destination moves on";
        traspaso->elegirDestino(idBar);
        // An amount with a thousands separator is refused outright, not read as 1 or 1500. The
        // message is there right after the click, without a wait, so the check happens before
        // anything is sent.
        traspaso->monto()->setText(u"1,500"_s);
        ui_test::click(traspaso->findChild<QPushButton*>(u"confirmarTransferencia"_s));
        EXPECT_EQ(FloatingMessages::lastText(), u"Ingresa un monto válido mayor a $0."_s);
        traspaso->monto()->setText(u"20"_s);
        traspaso->concepto()->setText(u"  Fondo de caja "_s);
        captura(p, traspaso, ancho, u"erp_traspaso_1280"_s);
        ui_test::click(traspaso->findChild<QPushButton*>(u"confirmarTransferencia"_s));
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Traspaso de fondos realizado exitosamente."_s; }));
        // Restaurante had 14 and gives 20, so it ends at -6: the transfer does not require enough
        // funds. Bar goes from -2 to 18.
        EXPECT_DOUBLE_EQ(balance(u"Restaurante"_s), -6);
        EXPECT_DOUBLE_EQ(balance(u"Bar"_s), 18);
        // One movement for each side of the transfer. A count of exactly two also shows that the
        // refused attempt left nothing behind.
        EXPECT_EQ(be().queryOne(u"select count(*)::int as n from erp_transacciones where id_negocio = $1::uuid "
                                "and tipo = 'transferencia' and 'transferencia' = any(etiquetas)"_s,
                                {cash_cut::negocio().id})
                      .value(u"n"_s).toInt(), 2);

        // 6. Deleting the used category is refused; it stays.
        auto* categorias = new ErpCategoriasScreen(p.container());
        Navigator::navigatorKey()->push(categorias);
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::screenshot(p.root.get(), ancho, u"erp_categorias_1280"_s);
        // This category is used by the expense saved in step 4, which is what makes its deletion
        // refusable. It is copied before the attempt.
        const ErpCategoria luz = *categoria(erp, u"Luz CFE"_s);
        categorias->confirmarEliminarCategoria(luz);
        auto* pregunta = dialogo<DialogoConfirmarEliminar>();
        ASSERT_NE(pregunta, nullptr);
        ui_test::click(pregunta->botonConfirmar());
        // The refusal arrives asynchronously, so the wait is on the prefix and the wording is
        // checked afterwards; a different error then shows its full text in the failure.
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error: "_s); }));
        EXPECT_TRUE(FloatingMessages::lastText().contains(u"tiene movimientos o subcategorías."_s))
            << FloatingMessages::lastText().toStdString();
        EXPECT_TRUE(categoria(erp, u"Luz CFE"_s).has_value());

        categorias->abrirModalCategoria();
        auto* forma = abierto<ErpCategoriaFormDialog>();
        ASSERT_NE(forma, nullptr);
        cash_cut::capturaConDialogo(p.root.get(), forma, ancho, u"erp_categoria_form_1280"_s);
        forma->reject();
        testing_support::pump(std::chrono::milliseconds(100));

        auto* nuevo = new ErpTransaccionScreen(p.container(), u"gasto"_s);
        Navigator::navigatorKey()->push(nuevo);
        nuevo->abrirCalculadora();
        auto* calc = abierto<ErpCalculadoraModal>();
        ASSERT_NE(calc, nullptr);
        // 2×(3+4) gives 14, while ignoring the parentheses would give 10, so the keys also test
        // grouping. The applied amount is the plain text "14", without decimals.
        for (const QString& k : {u"2"_s, u"×"_s, u"("_s, u"3"_s, u"+"_s, u"4"_s, u")"_s}) calc->pulsar(k);
        captura(p, calc, ancho, u"erp_calculadora_1280"_s);
        ui_test::click(calc->findChild<QPushButton*>(u"calcAplicar"_s));
        ASSERT_TRUE(waitUntil([&] { return nuevo->monto()->text() == u"14"_s; }));
    }
}

TEST(ErpRoad, LaConsolaEnElTelefono) {
    // Starts from an empty ledger again, so this test does not depend on what the previous one
    // left or on the order in which they run.
    limpiarLibro();
    const QSize tel(390, 844);
    Programa p;
    ASSERT_TRUE(entrarConLibro(p, cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(tel);
    auto& erp = p.container().get<ErpProvider>();
    auto* grupos = new GruposScreen(p.container());
    Navigator::navigatorKey()->push(grupos);
    testing_support::pump(std::chrono::milliseconds(150));
    ui_test::screenshot(p.root.get(), tel, u"erp_grupos_vacio_390"_s);

    // One group: no transfer anywhere; two: every transfer button.
    GrupoNegocio solo;
    solo.idNegocio = cash_cut::negocio().id;
    solo.nombre = u"Caja Chica"_s;
    solo.orden = 1;
    await(erp.guardarGrupo(solo));
    testing_support::pump(std::chrono::milliseconds(100));
    // The two buttons are absent in different ways: the one in the bar exists but is hidden, while
    // the one in the summary is not created at all, so it is looked up and compared with null.
    EXPECT_FALSE(ui_test::find<QPushButton>(grupos, u"transferirBarra"_s)->isVisible());
    EXPECT_EQ(ui_test::find<QPushButton>(grupos, u"transferirResumen"_s), nullptr);
    // The template is added to the existing group instead of replacing it: Caja Chica plus three
    // makes four.
    await(erp.inicializarDefaults());
    testing_support::pump(std::chrono::milliseconds(150));
    ASSERT_EQ(erp.grupos().size(), 4);
    EXPECT_TRUE(ui_test::find<QPushButton>(grupos, u"transferirBarra"_s)->isVisible());
    EXPECT_NE(ui_test::find<QPushButton>(grupos, u"transferirResumen"_s), nullptr);
    ui_test::screenshot(p.root.get(), tel, u"erp_grupos_390"_s);

    // Passing a group opens the dialog for editing it, where the wide test opens it empty for a
    // new one.
    grupos->abrirModalGrupo(*grupo(erp, u"Bar"_s));
    auto* dialogoGrupo = abierto<ModalCrearEditarGrupo>();
    ASSERT_NE(dialogoGrupo, nullptr);
    cash_cut::capturaConDialogo(p.root.get(), dialogoGrupo, tel, u"erp_grupo_dialogo_390"_s);
    dialogoGrupo->reject();
    testing_support::pump(std::chrono::milliseconds(100));

    ASSERT_TRUE(waitUntil([&] { return !p.container().get<CatalogoProvider>().productos().isEmpty(); }));
    grupos->abrirFiltro(*grupo(erp, u"Bar"_s));
    auto* filtro = abierto<GrupoCatalogoFilterSheet>();
    ASSERT_NE(filtro, nullptr);
    captura(p, filtro, tel, u"erp_filtro_390"_s);
    // Closes the content with 0, without saving. The pump gives it time to go, so that the next
    // abierto does not meet the previous sheet.
    filtro->finish(0);
    testing_support::pump(std::chrono::milliseconds(200));

    grupos->abrirTransferencia();
    auto* traspaso = abierto<ModalTransferenciaFondos>();
    ASSERT_NE(traspaso, nullptr);
    captura(p, traspaso, tel, u"erp_traspaso_390"_s);
    traspaso->finish(0);
    testing_support::pump(std::chrono::milliseconds(200));

    // Given a group id, the screen narrows its list to that group, so of all the template's
    // expense categories just one remains visible.
    auto* categorias = new ErpCategoriasScreen(p.container(), grupo(erp, u"Bar"_s)->idGrupo);
    Navigator::navigatorKey()->push(categorias);
    testing_support::pump(std::chrono::milliseconds(150));
    EXPECT_EQ(categorias->visibles(u"gasto"_s).size(), 1) << "only Bar's own";
    ui_test::screenshot(p.root.get(), tel, u"erp_categorias_390"_s);
    categorias->abrirModalCategoria();
    auto* forma = abierto<ErpCategoriaFormDialog>();
    ASSERT_NE(forma, nullptr);
    cash_cut::capturaConDialogo(p.root.get(), forma, tel, u"erp_categoria_form_390"_s);
    forma->reject();
    testing_support::pump(std::chrono::milliseconds(100));

    ErpTransaccionScreen* pantalla = gastoRepartido(p, erp, tel, true, u"390"_s);
    ASSERT_NE(pantalla, nullptr);
    // The split covers all the groups that exist, now four with Caja Chica, where the wide test
    // had three.
    EXPECT_EQ(pantalla->distribucion().size(), 4);
    pantalla->abrirCalculadora();
    auto* calc = abierto<ErpCalculadoraModal>();
    ASSERT_NE(calc, nullptr);
    // Dividing by zero leaves the text "Error" as the result instead of a number. The calculator
    // is then closed without applying, so the 100 typed earlier must survive.
    for (const QString& k : {u"5"_s, u"÷"_s, u"0"_s}) calc->pulsar(k);
    EXPECT_EQ(calc->resultado(), u"Error"_s);
    captura(p, calc, tel, u"erp_calculadora_390"_s);
    calc->finish(0);
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_EQ(pantalla->monto()->text(), u"100"_s) << "closing the calculator keeps the amount";
}
