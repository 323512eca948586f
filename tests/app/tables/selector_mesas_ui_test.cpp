// The floor-plan page over the real holders, signed in as the demo's people
// against the local back end: waiter and edit modes, picking a free table, the
// occupied-table sheet and its results, at phone and wide sizes.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPointingDevice>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "domain/entities/mesa_action.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/pos/selector_mesas_page.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/pos/seleccion_mesa_pos.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/cobro/cobro_screen.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal_sheet.h"
#include "presentation/screens/pos/widgets/mesas/mesas_canvas.h"
#include "presentation/screens/pos/widgets/mesas/modal_propina_mesa.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Ids of rows already present in the demo data. The tests share these tables through the back end,
// so whatever a test changes on them has to be put back.
const QString kMesa1 = u"d0000000-0000-4000-8000-000000000901"_s;
const QString kMesa2 = u"d0000000-0000-4000-8000-000000000902"_s;
const QString kMesa3 = u"d0000000-0000-4000-8000-000000000903"_s;
const QString kTerraza1 = u"d0000000-0000-4000-8000-000000000904"_s;
const QString kTerraza2 = u"d0000000-0000-4000-8000-000000000905"_s;
const QString kTerraza = u"d0000000-0000-4000-8000-000000000702"_s;
const QString kSalon = u"d0000000-0000-4000-8000-000000000701"_s;

// Opens the plan as a page whose result the test can read. Tests usually insert their orders
// first, then call abrir(), act through the canvas and sheets, and check both the page's result
// and the stored rows. TearDown undoes the navigation before the window goes and deletes the
// orders listed in `ventas`.
class PlanoPantalla : public ::testing::Test {
protected:
    void SetUp() override {
        // Orders other tests left open on the demo tables would show them occupied.
        auto& be = BackendFixture::instance();
        // The open orders are detached rather than deleted, and paid ones keep their table. This
        // runs before the app signs in, so its first load already sees the tables free.
        be.exec(u"update ventas set id_mesa = null where id_mesa in ($1::uuid, $2::uuid) and estado_venta <> 'Pagada'"_s,
                {kMesa1, kMesa3});
        be.exec(u"update mesas set estatus = 'libre' where id_mesa in ($1::uuid, $2::uuid)"_s, {kMesa1, kMesa3});
    }
    // Signs in, waits for the profile and the tables, and pushes the plan over a plain first page.
    // An ASSERT in here leaves this helper only; the calling test goes on to its next line.
    void abrir(const QString& uid, QSize tam) {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& perfil = app.container().get<ProfileProvider>();
        // Set before signing in because TearDown signs out only when `mesas` is not null, which
        // must also hold if a wait below fails.
        mesas = &app.container().get<MesasProvider>();
        app.signIn(uid);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        // Fetched again once the profile is loaded, so the tests work with the holder the
        // container gives out after sign-in.
        mesas = &app.container().get<MesasProvider>();
        // At least five tables are expected, the five whose ids are declared above; a shorter list
        // would make later lookups by id fail.
        ASSERT_TRUE(waitUntil([&] { return !mesas->state().isLoading && mesas->state().mesas.size() >= 5; },
                              std::chrono::seconds(15)));
        // toggleAdminMode() flips the mode, so it is called only when editing is on. Tests can
        // then count on starting in waiter mode.
        if (mesas->state().isAdminMode) mesas->toggleAdminMode();
        mesas->setArea(kSalon);
        ShellRoutes::setContainer(&app.container());
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        view = new NavigatorView(window.get());
        col->addWidget(view);
        // The navigator needs its view before the first page is placed with replaceAll().
        Navigator::navigatorKey()->attach(view);
        // This label is the bottom page: the plan is pushed above it, and popToFirst() in TearDown
        // comes back to it.
        auto* inicio = new QLabel(u"Punto de venta"_s);
        Navigator::navigatorKey()->replaceAll(inicio);
        window->resize(tam);
        window->show();
        pagina = new SelectorMesasPage(app.container());
        // The outer optional tells whether the page has finished and the QVariant inside is its
        // answer, hence the double dereference in the tests.
        resultado = std::make_shared<std::optional<QVariant>>();
        // The lambda captures nothing and takes its data as parameters, because those are copied
        // into the coroutine's frame. Captures would live in the temporary lambda, which is gone
        // at the end of this statement while the coroutine is still waiting.
        [](QWidget* p, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await Navigator::navigatorKey()->pushForResult(p);
        }(pagina, resultado);
        pump(std::chrono::milliseconds(200));
    }
    void TearDown() override {
        pump(std::chrono::milliseconds(300));  // the page's refreshes still in flight end first
        // The pages are closed while the view still exists, and the navigator is detached before
        // window.reset() destroys that view.
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        auto& be = BackendFixture::instance();
        // Orders go first and the tables are marked free afterwards. Only "Mesa 1" and "Mesa 3"
        // are reset here, so a test that occupies another table has to free it itself.
        for (const QString& v : ventas) be.exec(u"delete from ventas where id_venta = $1::uuid"_s, {v});
        be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {kMesa1});
        be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {kMesa3});
        window.reset();
        // `mesas` is still null when abrir() was not reached, and then there is no session to
        // close.
        if (mesas) app.signOut();
    }
    // A tap at the centre of a table, through the canvas's own view.
    void tocarMesa(const QString& id) {
        // The optional is dereferenced unchecked: the table must already be in the loaded state.
        // It must also belong to the area on display, since the tap goes to a point on the canvas
        // and not to an id.
        const Mesa m = *mesas->state().mesa(id);
        MesasCanvas* c = pagina->canvas();
        // posX and posY are the table's top-left corner in plan units; half the size gives the
        // centre, which aPantalla() turns into widget pixels under the current zoom and offset.
        const QPoint p = c->aPantalla(QPointF(m.posX + m.ancho / 2, m.posY + m.alto / 2)).toPoint();
        QTest::mouseClick(c, Qt::LeftButton, {}, p);
        pump(std::chrono::milliseconds(100));
    }
    // Writes an order straight to the back end, three units at 50 for a total of 150, and notes
    // its id for TearDown. The table's own `estatus` is left alone; tests that check the freeing
    // of a table set it to 'ocupada' themselves.
    QString ventaEnMesa(const QString& idMesa, const QString& estado) {
        auto& be = BackendFixture::instance();
        const QString id = BackendFixture::newUuid();
        be.exec(u"insert into ventas (id_venta, id_negocio, id_mesa, subtotal, total, estado_venta, estado_pedido) "
                u"values ($1::uuid, $2::uuid, $3::uuid, 150, 150, $4, 'recibido')"_s,
                {id, ui_test::kDemoNegocio, idMesa, estado});
        // The line is inserted after the order because it refers to the order's id.
        be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                u"values ($1::uuid, 'd0000000-0000-4000-8000-000000000304'::uuid, 3, 50, 150)"_s,
                {id});
        ventas << id;
        return id;
    }

    // Taps the table and waits for its sheet with the order read.
    MesaOcupadaModalSheet* abrirHoja(const QString& idMesa) {
        // The table shows occupied once the day's orders hold its order.
        auto& pedidos = app.container().get<PedidosProvider>();
        // Each pass that does not find the order asks for another refresh and lets events run for
        // 200 ms. Tapping earlier could find the table still free, which would answer the page
        // with that table instead of opening a sheet.
        waitUntil([&] {
            for (const Venta& v : pedidos.ventas())
                if (v.idMesa == idMesa) return true;
            (void)pedidos.refresh();
            pump(std::chrono::milliseconds(200));
            return false;
        }, std::chrono::seconds(10));
        tocarMesa(idMesa);
        MesaOcupadaModalSheet* hoja = nullptr;
        // The sheet is sought first inside the window and then inside a visible dialog, so the
        // same helper serves both phone and wide sizes. If none turns up in ten seconds the result
        // is null, which the callers assert against.
        waitUntil([&] {
            hoja = window->findChild<MesaOcupadaModalSheet*>();
            if (!hoja)
                if (QDialog* d = ui_test::visibleTopLevel<QDialog>()) hoja = d->findChild<MesaOcupadaModalSheet*>();
            // Its buttons are shown once the body built for the loaded order is laid out.
            return hoja && !hoja->cargando() && hoja->venta() && ui_test::findButton(hoja, u"Cerrar"_s);
        }, std::chrono::seconds(10));
        return hoja;
    }
    // Returns the topmost open sheet, or null on timeout. It is satisfied by a sheet that was
    // already open, so after a click that replaces one sheet with another, events must be pumped
    // before calling it.
    BottomSheet* hojaSuperior() {
        BottomSheet* h = nullptr;
        waitUntil([&] {
            const auto abiertas = Navigator::navigatorKey()->openSheets();
            h = abiertas.isEmpty() ? nullptr : abiertas.last();
            return h != nullptr;
        });
        return h;
    }
    // Reads the stored row rather than the app's memory, so a check on it proves that the change
    // reached the back end. id_mesa is cast to text to compare it with the id constants.
    QJsonObject venta(const QString& id) {
        return BackendFixture::instance().queryOne(
            u"select id_mesa::text, estado_venta, propina, total from ventas where id_venta = $1::uuid"_s, {id});
    }

    // Declared first and therefore destroyed last, after the window and the other members that
    // depend on the app.
    ui_test::LiveApp app;
    std::unique_ptr<QWidget> window;
    NavigatorView* view = nullptr;
    MesasProvider* mesas = nullptr;
    // A QPointer turns null by itself when the navigator deletes the page after it has answered.
    QPointer<SelectorMesasPage> pagina;
    // Shared with the coroutine in abrir(), which may finish after a test has put a new object
    // here for a second visit.
    std::shared_ptr<std::optional<QVariant>> resultado;
    QStringList ventas;
};

TEST_F(PlanoPantalla, MeseroEligeUnaMesaLibreYNoVeElModoEdicion) {
    abrir(ui_test::kDemoMesero, {390, 844});
    ASSERT_TRUE(ui_test::showsText(pagina, u"Sin Mesa (Mostrador / Para Llevar)"_s));
    // A waiter gets neither the mode label nor the button that adds tables, whereas the
    // administrator's test finds "Modo Mesero" on the same page.
    EXPECT_FALSE(ui_test::showsText(pagina, u"Modo Mesero"_s));
    EXPECT_FALSE(ui_test::findButton(pagina, u"Agregar Mesa"_s));
    // The plan is drawn around its tables once the view is placed.
    ASSERT_TRUE(waitUntil([&] {
        // The table's centre has to fall inside the canvas before tapping, since the tap is sent
        // to that very point.
        const std::optional<Mesa> m = mesas->state().mesa(kMesa2);
        MesasCanvas* c = pagina->canvas();
        return m && c->isVisible() &&
               c->rect().contains(c->aPantalla(QPointF(m->posX + m->ancho / 2, m->posY + m->alto / 2)).toPoint());
    }));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_mesero_390"_s);
    ui_test::screenshot(window.get(), {1280, 800}, u"mesas_mesero_1280"_s);
    tocarMesa(kMesa2);
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    // mesaLibreDe() yields a table only if the answer is a free table, so this also rules out the
    // "CLEAR" and action answers.
    const std::optional<Mesa> elegida = mesaLibreDe(**resultado);
    ASSERT_TRUE(elegida);
    EXPECT_EQ(elegida->id, kMesa2);
}

TEST_F(PlanoPantalla, SinMesaDevuelveClear) {
    abrir(ui_test::kDemoCajero, {1280, 800});
    ASSERT_TRUE(ui_test::clickButton(pagina, u"Sin Mesa (Mostrador / Para Llevar)"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    EXPECT_TRUE(mesaSelectionEsClear(**resultado));
}

TEST_F(PlanoPantalla, AdministradorAgregaUnaMesaEnModoEdicion) {
    abrir(ui_test::kDemoAdmin, {1280, 800});
    ASSERT_TRUE(ui_test::showsText(pagina, u"Modo Mesero"_s));
    // The mode is changed through the holder, not through a button; the page must follow the
    // holder's state.
    mesas->toggleAdminMode();
    pump(std::chrono::milliseconds(100));
    ASSERT_TRUE(ui_test::showsText(pagina, u"Modo Edición"_s));
    // Picking "no table" belongs to waiter mode and must vanish while editing.
    EXPECT_FALSE(ui_test::showsText(pagina, u"Sin Mesa (Mostrador / Para Llevar)"_s));
    // The count is taken before creating: it gives both the suggested name below and the size
    // expected afterwards.
    const int antes = mesas->mesas().size();
    ui_test::screenshot(window.get(), {1280, 800}, u"mesas_edicion_1280"_s);
    ASSERT_TRUE(ui_test::clickButton(pagina, u"Agregar Mesa"_s));
    pump(std::chrono::milliseconds(100));
    auto* dialogo = ui_test::visibleTopLevel<QDialog>();
    ASSERT_NE(dialogo, nullptr);
    auto* campo = dialogo->findChild<QLineEdit*>(u"campoNombre"_s);
    ASSERT_NE(campo, nullptr);
    // The suggested name is the number of tables plus one, so five tables would suggest "Mesa 6".
    EXPECT_EQ(campo->text(), u"Mesa "_s + QString::number(antes + 1));
    ui_test::screenshotWithDialogs(window.get(), {dialogo}, u"mesas_nueva_mesa_1280"_s);
    campo->setText(u"Prueba VIP"_s);
    ui_test::clickButton(dialogo, u"Crear"_s);
    ASSERT_TRUE(waitUntil([&] { return mesas->mesas().size() == antes + 1; }, std::chrono::seconds(10)));
    // Placed around the plan point at the centre of the view.
    const QPointF centro = pagina->canvas()->centroDeVistaEnPlano();
    for (const Mesa& m : mesas->mesas())
        if (m.nombre == u"Prueba VIP"_s) {
            // The comparison is between centres, so half the size is added to the stored corner;
            // 30 plan units of difference are accepted on each axis.
            EXPECT_NEAR(m.posX + m.ancho / 2, centro.x(), 30);
            EXPECT_NEAR(m.posY + m.alto / 2, centro.y(), 30);
        }
    mesas->toggleAdminMode();
    // Removed by name, because the test does not keep the new table's id and TearDown deletes only
    // orders.
    BackendFixture::instance().exec(u"delete from mesas where id_negocio = $1::uuid and nombre_mesa = 'Prueba VIP'"_s,
                                    {ui_test::kDemoNegocio});
}

TEST_F(PlanoPantalla, MesaOcupadaAbreSuPedidoYCobrarDevuelveLaAccion) {
    // Inserted before abrir() so that the order is already there at the first load. The table's
    // `estatus` stays 'libre': the pending order alone is enough for the tap to open the sheet.
    ventaEnMesa(kMesa1, u"pendiente_pago"_s);
    abrir(ui_test::kDemoCajero, {390, 844});
    MesaOcupadaModalSheet* hoja = abrirHoja(kMesa1);
    ASSERT_NE(hoja, nullptr);
    EXPECT_TRUE(ui_test::showsText(hoja, u"Cobrar"_s));
    EXPECT_TRUE(ui_test::showsText(hoja, u"Liberar mesa (Motivos)"_s));
    EXPECT_TRUE(ui_test::showsText(hoja, u"$150.00"_s));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_ocupada_390"_s);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Cobrar"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    // The answer is an action that carries the order along, so the caller can charge it without
    // looking it up by table.
    EXPECT_TRUE(mesaSelectionEsCobrar(**resultado));
    ASSERT_TRUE(ventaDeAction(**resultado));
    EXPECT_EQ(ventaDeAction(**resultado)->total, 150);
}

TEST_F(PlanoPantalla, TransferirMueveElPedidoALaMesaElegidaYCierraElPlano) {
    const QString id = ventaEnMesa(kMesa3, u"pendiente_pago"_s);
    // Marked occupied beforehand so that the check for 'libre' at the end proves a change.
    BackendFixture::instance().exec(u"update mesas set estatus = 'ocupada' where id_mesa = $1::uuid"_s, {kMesa3});
    abrir(ui_test::kDemoCajero, {1280, 800});
    MesaOcupadaModalSheet* hoja = abrirHoja(kMesa3);
    ASSERT_NE(hoja, nullptr);
    ui_test::screenshotWithDialogs(window.get(), {hoja->window()}, u"mesas_ocupada_1280"_s);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(hoja, u"Liberar mesa (Motivos)"_s) != nullptr; }));
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Liberar mesa (Motivos)"_s));
    BottomSheet* motivos = hojaSuperior();
    ASSERT_NE(motivos, nullptr);
    EXPECT_TRUE(ui_test::showsText(motivos, u"Pedido Cancelado"_s));
    // The reasons are named by position from 0, so this is the third one.
    motivos->findChild<QPushButton*>(u"opcion_2"_s)->click();  // "Cambio de Mesa / Transferir"
    // Lets the list of tables open over the reasons; otherwise hojaSuperior() could return the
    // reasons sheet again.
    pump(std::chrono::milliseconds(100));
    BottomSheet* lista = hojaSuperior();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(ui_test::showsText(lista, u"Transferir a..."_s));
    // Neither the table itself nor an occupied one is offered.
    for (QPushButton* b : lista->findChildren<QPushButton*>())
        EXPECT_NE(b->accessibleName(), u"Mesa 3"_s);
    // Stays empty if "Terraza 2" is not offered, so the assertion after the loop tells a missing
    // option apart from a failed move.
    QString destino;
    for (QPushButton* b : lista->findChildren<QPushButton*>())
        if (b->accessibleName() == u"Terraza 2"_s) {
            destino = b->accessibleName();
            b->click();
        }
    ASSERT_EQ(destino, u"Terraza 2"_s);
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }, std::chrono::seconds(10)));
    // Moving the order answers "CLEAR", so the plan closes without a table for the ticket.
    EXPECT_TRUE(mesaSelectionEsClear(**resultado));
    EXPECT_EQ(venta(id).value(u"id_mesa"_s).toString(), kTerraza2);
    auto& be = BackendFixture::instance();
    EXPECT_EQ(be.queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {kMesa3}).value(u"estatus"_s).toString(),
              u"libre"_s);
    // TearDown does not reset this table, so it is freed here.
    be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {kTerraza2});
}

TEST_F(PlanoPantalla, PropinaSeGuardaConElNuevoTotal) {
    const QString id = ventaEnMesa(kTerraza1, u"pendiente_pago"_s);
    abrir(ui_test::kDemoCajero, {390, 844});
    // abrir() leaves the Salón selected; the Terraza has to be on display before its table can be
    // tapped.
    mesas->setArea(kTerraza);
    pump(std::chrono::milliseconds(100));
    MesaOcupadaModalSheet* hoja = abrirHoja(kTerraza1);
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Agregar propina"_s));
    ModalPropinaMesa* modal = nullptr;
    // The modal must be visible and not merely created, because the next step clicks one of its
    // buttons.
    ASSERT_TRUE(waitUntil([&] {
        modal = window->findChild<ModalPropinaMesa*>();
        return modal != nullptr && modal->isVisible();
    }));
    // The quick amount of 20 on an order of 150 previews 170 before anything is saved.
    ASSERT_TRUE(ui_test::clickButton(modal, u"+$20"_s));
    EXPECT_TRUE(ui_test::showsText(modal, u"$170.00"_s));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_propina_390"_s);
    ASSERT_TRUE(ui_test::clickButton(modal, u"Guardar propina"_s));
    // Saving is asynchronous, so the stored row is polled. The total is read next and must already
    // include the tip.
    ASSERT_TRUE(waitUntil([&] { return venta(id).value(u"propina"_s).toDouble() == 20; }, std::chrono::seconds(10)));
    EXPECT_EQ(venta(id).value(u"total"_s).toDouble(), 170);
    // The sheet reads the order again and offers to change the tip.
    ASSERT_TRUE(waitUntil([&] { return hoja && !hoja->cargando() && ui_test::showsText(hoja, u"Modificar propina (+$20.00)"_s); },
                          std::chrono::seconds(10)));
}

TEST_F(PlanoPantalla, EnModoEdicionArrastrarAZoomDosMueveLaMitadYGuardaUnaVez) {
    abrir(ui_test::kDemoAdmin, {1280, 800});
    mesas->toggleAdminMode();
    pump(std::chrono::milliseconds(150));
    MesasCanvas* c = pagina->canvas();
    // Zoom stays between 0.3 and 2; an empty plan is centred on its middle.
    c->setVista(QTransform(5, 0, 0, 5, 0, 0));
    EXPECT_DOUBLE_EQ(c->vista().m11(), 2.0);
    c->setVista(QTransform(0.1, 0, 0, 0.1, 0, 0));
    EXPECT_DOUBLE_EQ(c->vista().m11(), 0.3);
    // With neither tables nor sections there is no content to frame, and the view falls back to
    // the plan point (2500, 2500).
    c->centrarVistaEnContenido({}, {});
    EXPECT_EQ(c->centroDeVistaEnPlano(), QPointF(2500, 2500));

    // A copy of the table, kept to measure the drag and to restore the row at the end.
    const Mesa antes = *mesas->state().mesa(kMesa2);
    const QPointF centro(antes.posX + antes.ancho / 2, antes.posY + antes.alto / 2);
    // At scale 2 a plan point x lands on 2x plus the offset. With a canvas 1280 wide and a centre
    // at 2500, the offset is 640 - 5000 = -4360, which puts the table at pixel 640, the middle of
    // the view.
    c->setVista(QTransform(2, 0, 0, 2, c->width() / 2.0 - centro.x() * 2, c->height() / 2.0 - centro.y() * 2));
    const QPoint inicio = c->aPantalla(centro).toPoint();
    QTest::mousePress(c, Qt::LeftButton, {}, inicio);
    for (int i = 1; i <= 4; ++i) {
        // A move during a drag is triggered by no button but reports the left one as held; both
        // values are given so the canvas sees a drag and not a hover.
        QMouseEvent mover(QEvent::MouseMove, QPointF(inicio + QPoint(10 * i, 5 * i)), c->mapToGlobal(QPointF(inicio + QPoint(10 * i, 5 * i))),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &mover);
    }
    // Checked before the release, while the drag is still under way.
    EXPECT_TRUE(c->arrastrando());
    QTest::mouseRelease(c, Qt::LeftButton, {}, inicio + QPoint(40, 20));
    const Mesa despues = *mesas->state().mesa(kMesa2);
    // The pointer travelled 40 by 20 pixels; at scale 2 that is 20 by 10 plan units.
    EXPECT_DOUBLE_EQ(despues.posX - antes.posX, 20);
    EXPECT_DOUBLE_EQ(despues.posY - antes.posY, 10);
    auto& be = BackendFixture::instance();
    // The holder has the new place right after the release, but the write takes its time, so the
    // row is polled until it matches.
    ASSERT_TRUE(waitUntil([&] {
        return be.queryOne(u"select pos_x from mesas where id_mesa = $1::uuid"_s, {kMesa2}).value(u"pos_x"_s).toDouble() ==
               despues.posX;
    }, std::chrono::seconds(10)));
    // The demo table goes back to its place because other tests tap it as well.
    be.exec(u"update mesas set pos_x = $2, pos_y = $3 where id_mesa = $1::uuid"_s, {kMesa2, antes.posX, antes.posY});
    mesas->toggleAdminMode();
}

// The waiter's road: Luis picks the free "Mesa 1" on the phone and sells on it
// through the point of sale's own draft; the plan shows it occupied with its
// total; he reopens it, tips 10 % (the tip is his) and moves the order to a free
// table, which frees "Mesa 1".
TEST_F(PlanoPantalla, RecorridoDelMeseroVendeEnLaMesaUnoPropinaYCambiaDeMesa) {
    abrir(ui_test::kDemoMesero, {390, 844});
    tocarMesa(kMesa1);
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    const std::optional<Mesa> elegida = mesaLibreDe(**resultado);
    ASSERT_TRUE(elegida);
    ASSERT_EQ(elegida->id, kMesa1);

    CartProvider& cart = app.container().get<CartProvider>();
    // The cart belongs to the container and may carry lines; it is emptied so the order holds just
    // what is added here.
    cart.clear();
    cart.setModality(OrderModality::local);
    cart.setMesa(elegida->nombre, elegida->id);
    const auto& productos = app.container().get<CatalogoProvider>().productos();
    ASSERT_TRUE(waitUntil([&] { return !app.container().get<CatalogoProvider>().productos().isEmpty(); }, std::chrono::seconds(10)));
    // The same product that ventaEnMesa() puts in its lines, here sold through the catalogue.
    const auto refresco = std::find_if(productos.begin(), productos.end(),
                                       [](const Producto& p) { return p.id == u"d0000000-0000-4000-8000-000000000304"_s; });
    ASSERT_NE(refresco, productos.end());
    cart.addConfiguracion(*refresco, {}, 4);
    AccionesVentaPos acciones(app.container(), VariantePos::telefono, window.get());
    // The draft comes from the point of sale's own code, so the table and modality set on the cart
    // must reach the order through it.
    const std::optional<VentaDraft> draft = acciones.buildDraft();
    ASSERT_TRUE(draft);
    const std::optional<Venta> vendida = testing_support::await(app.container().get<VentasProvider>().crearPedido(*draft));
    ASSERT_TRUE(vendida);
    const QString idVenta = vendida->idVenta;
    // ventaEnMesa() was not used, so the id has to be added by hand for TearDown to delete the
    // order.
    ventas << idVenta;
    cart.clear();
    // The total before the tip, kept for the sheet's text and for the sum checked after tipping.
    const double total = vendida->total;
    ASSERT_GT(total, 0);

    // The plan again: "Mesa 1" occupied, its sheet with the order's total.
    pagina = new SelectorMesasPage(app.container());
    // A fresh object for the second visit; the old one already holds an answer and would satisfy
    // the waits at once. The first coroutine keeps its own reference to it.
    resultado = std::make_shared<std::optional<QVariant>>();
    [](QWidget* p, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
        *r = co_await Navigator::navigatorKey()->pushForResult(p);
    }(pagina, resultado);
    pump(std::chrono::milliseconds(200));
    MesaOcupadaModalSheet* hoja = abrirHoja(kMesa1);
    ASSERT_NE(hoja, nullptr);
    // English formatting gives a comma for thousands and two decimals, so 1234.5 is sought as
    // "$1,234.50".
    EXPECT_TRUE(ui_test::showsText(hoja, u"$"_s + QLocale(QLocale::English).toString(total, 'f', 2)));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_mesero_ocupada_390"_s);

    // 10 % of the subtotal, his own tip.
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Agregar propina"_s));
    ModalPropinaMesa* modal = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (modal = window->findChild<ModalPropinaMesa*>()) && modal->isVisible(); }));
    // The modal is switched from amount to percentage first, because the "10%" button belongs to
    // that mode.
    ASSERT_TRUE(ui_test::clickButton(modal, u"Porcentaje (%)"_s));
    pump(std::chrono::milliseconds(50));
    ASSERT_TRUE(ui_test::clickButton(modal, u"10%"_s));
    ASSERT_TRUE(ui_test::clickButton(modal, u"Guardar propina"_s));
    // Ten per cent rounded to cents: a subtotal of 199.99 gives 1999.9, which rounds to 2000 and
    // becomes 20.00.
    const double propina = std::round(vendida->subtotal * 10) / 100;
    auto& be = BackendFixture::instance();
    ASSERT_TRUE(waitUntil([&] { return venta(idVenta).value(u"propina"_s).toDouble() == propina; }, std::chrono::seconds(10)));
    // The cast to float8 makes the total arrive as a number fit for a comparison of doubles.
    const QJsonObject fila = be.queryOne(u"select total::float8 as total, id_usuario from ventas where id_venta = $1::uuid"_s,
                                         {idVenta});
    EXPECT_DOUBLE_EQ(fila.value(u"total"_s).toDouble(), total + propina);
    // The order is still in the waiter's name after the tip, so the tip counts as his.
    EXPECT_EQ(fila.value(u"id_usuario"_s).toString(), ui_test::kDemoMesero);

    // Moved to a free table: "Mesa 1" is free again.
    ASSERT_TRUE(waitUntil([&] { return hoja && !hoja->cargando() && ui_test::clickButton(hoja, u"Cambiar de mesa"_s); },
                          std::chrono::seconds(10)));
    BottomSheet* lista = hojaSuperior();
    ASSERT_NE(lista, nullptr);
    // Stops the loop from clicking a second button after the list has begun to react to the first.
    bool elegido = false;
    for (QPushButton* b : lista->findChildren<QPushButton*>())
        if (!elegido && b->accessibleName() == u"Terraza 1"_s) {
            elegido = true;
            b->click();
        }
    ASSERT_TRUE(elegido);
    ASSERT_TRUE(waitUntil([&] { return venta(idVenta).value(u"id_mesa"_s).toString() == kTerraza1; }, std::chrono::seconds(10)));
    EXPECT_EQ(be.queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {kMesa1}).value(u"estatus"_s).toString(),
              u"libre"_s);
    // "Terraza 1" was occupied by the move and TearDown does not reset it.
    be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {kTerraza1});
}

// The cashier's step of the road: Ana, with her register open, charges the order
// on "Mesa 1" from its sheet; the order is paid and the table free.
TEST_F(PlanoPantalla, RecorridoDeLaCajeraCobraDesdeLaHojaYLiberaLaMesa) {
    auto& be = BackendFixture::instance();
    // Closes whatever register the demo business has open, so that opening one below starts from a
    // known state.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid and estado = 'abierta'"_s,
            {ui_test::kDemoNegocio});
    const QString id = ventaEnMesa(kMesa1, u"pendiente_pago"_s);
    // Set by hand so that finding 'libre' after the payment proves that charging freed the table.
    be.exec(u"update mesas set estatus = 'ocupada' where id_mesa = $1::uuid"_s, {kMesa1});
    abrir(ui_test::kDemoCajero, {1280, 800});
    auto& cortes = app.container().get<CortesCajaProvider>();
    // Waits until the register's state has settled on either none or open; before that, opening
    // could cross with the first load.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    const std::optional<CorteCaja> corte =
        testing_support::await(cortes.abrir(ui_test::kDemoNegocio, ui_test::kDemoCajero, false, 500));
    ASSERT_TRUE(corte);
    MesaOcupadaModalSheet* hoja = abrirHoja(kMesa1);
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Cobrar"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    // The point of sale takes the plan's answer as it does after every pick.
    bool cobrado = false;
    // As in abrir(), the coroutine takes parameters instead of captures. `fin` points to a local
    // of the test, so the test has to wait for the coroutine before it ends.
    [](QWidget* host, AppContainer& c, QVariant r, bool* fin) -> QCoro::Task<> {
        co_await SeleccionMesaPos::aplicar(host, c, std::move(r));
        *fin = true;
    }(window.get(), app.container(), **resultado, &cobrado);
    CobroDialog* dialogo = nullptr;
    // The charge dialog is a top-level window and not a child of `window`, so it is looked for
    // among the application's own windows.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CobroDialog*>(w); d && d->isVisible()) dialogo = d;
        return dialogo != nullptr;
    }, std::chrono::seconds(10)));
    dialogo->setFocus();
    // 200 typed against an order of 150 covers the charge, and Return confirms it.
    QTest::keyClicks(dialogo, u"200"_s);
    QTest::keyClick(dialogo, Qt::Key_Return);
    // The flag is set only after aplicar() has run to its end, so the rows checked below are
    // final. On failure the last floating message is printed as a clue.
    ASSERT_TRUE(waitUntil([&] { return cobrado; }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(venta(id).value(u"estado_venta"_s).toString(), u"Pagada"_s);
    EXPECT_EQ(be.queryOne(u"select estatus from mesas where id_mesa = $1::uuid"_s, {kMesa1}).value(u"estatus"_s).toString(),
              u"libre"_s);
    // Closes the register opened by this test so that later ones do not find it open.
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {corte->idCorte});
}

// On a phone the table's charge is the full-screen charge page, not the dialog.
TEST_F(PlanoPantalla, EnElTelefonoElCobroDeLaMesaAbreLaPantallaDeCobro) {
    auto& be = BackendFixture::instance();
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1::uuid and estado = 'abierta'"_s,
            {ui_test::kDemoNegocio});
    ventaEnMesa(kMesa1, u"pendiente_pago"_s);
    // Marked as the cashier's test does, so that both sizes start from the same occupied table.
    be.exec(u"update mesas set estatus = 'ocupada' where id_mesa = $1::uuid"_s, {kMesa1});
    abrir(ui_test::kDemoCajero, {390, 844});
    auto& cortes = app.container().get<CortesCajaProvider>();
    // The same wait for a settled register state as at the wide size.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    const std::optional<CorteCaja> corte =
        testing_support::await(cortes.abrir(ui_test::kDemoNegocio, ui_test::kDemoCajero, false, 500));
    ASSERT_TRUE(corte);
    MesaOcupadaModalSheet* hoja = abrirHoja(kMesa1);
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Cobrar"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    bool fin = false;
    [](QWidget* host, AppContainer& c, QVariant r, bool* f) -> QCoro::Task<> {
        co_await SeleccionMesaPos::aplicar(host, c, std::move(r));
        *f = true;
    }(window.get(), app.container(), **resultado, &fin);
    // On the narrow window the charge appears as a page on the navigator, so the top page is
    // inspected rather than the top-level windows.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CobroScreen*>(Navigator::navigatorKey()->top()) != nullptr; },
                          std::chrono::seconds(10)));
    EXPECT_EQ(ui_test::visibleTopLevel<CobroDialog>(), nullptr);
    ui_test::screenshot(window.get(), {390, 844}, u"mesa_cobro_telefono_390"_s);
    // Leaving the page without paying must also end aplicar(). The wait for `fin` confirms it and
    // keeps that local alive until the coroutine has written to it.
    Navigator::navigatorKey()->pop();
    ASSERT_TRUE(waitUntil([&] { return fin; }));
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {corte->idCorte});
}

// Two fingers zoom about their midpoint with the wheel's clamps; the platform's
// zoom gesture does the same.
TEST_F(PlanoPantalla, PellizcarAmpliaAlrededorDeLosDedosEntreLosLimites) {
    abrir(ui_test::kDemoMesero, {1280, 800});
    MesasCanvas* c = pagina->canvas();
    // Starts from scale 1 with no offset, so the scales expected below are simply the ratios
    // between finger distances.
    c->setVista(QTransform(1, 0, 0, 1, 0, 0));
    // Static so that a single touch device is registered for the whole run.
    static QPointingDevice* pantalla = QTest::createTouchDevice();
    const QPoint medio(640, 400);
    // The plan point under the midpoint, noted before the zoom; it must still be there afterwards.
    const QPointF bajoLosDedos = c->aPlano(medio);
    // QTest sends the touch points when the temporary sequence is destroyed, so each statement is
    // one event with both fingers. They start 100 pixels apart.
    QTest::touchEvent(c, pantalla).press(0, medio - QPoint(50, 0)).press(1, medio + QPoint(50, 0));
    // From 100 to 150 pixels apart gives a scale of 1.5, with the midpoint unmoved.
    QTest::touchEvent(c, pantalla).move(0, medio - QPoint(75, 0)).move(1, medio + QPoint(75, 0));
    EXPECT_NEAR(c->vista().m11(), 1.5, 1e-9);
    EXPECT_NEAR(c->aPlano(medio).x(), bajoLosDedos.x(), 1e-6);
    EXPECT_NEAR(c->aPlano(medio).y(), bajoLosDedos.y(), 1e-6);
    // 600 pixels apart would mean a scale of 6, so the upper limit of 2 holds.
    QTest::touchEvent(c, pantalla).move(0, medio - QPoint(300, 0)).move(1, medio + QPoint(300, 0));
    EXPECT_DOUBLE_EQ(c->vista().m11(), 2.0);
    // Four pixels apart would shrink the plan far below the minimum, so the scale stops at 0.3.
    QTest::touchEvent(c, pantalla).move(0, medio - QPoint(2, 0)).move(1, medio + QPoint(2, 0));
    EXPECT_DOUBLE_EQ(c->vista().m11(), 0.3);
    // Both fingers are lifted so that the native gesture below does not arrive in the middle of a
    // pinch.
    QTest::touchEvent(c, pantalla).release(0, medio - QPoint(2, 0)).release(1, medio + QPoint(2, 0));

    // The gesture's value is an increment on the current scale: 0.3 times (1 + 0.5) is 0.45.
    QNativeGestureEvent gesto(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(medio),
                              QPointF(medio), c->mapToGlobal(QPointF(medio)), 0.5, QPointF(), 0);
    QApplication::sendEvent(c, &gesto);
    EXPECT_NEAR(c->vista().m11(), 0.45, 1e-9);
}

// The administrator's road over the demo business: the "Salón" laid out in the
// top-left corner is re-centred once and stored; then an area of the road's own
// gets a section and two tables, and one table is dragged: nothing is written
// while the finger moves, the final place once it is lifted.
TEST_F(PlanoPantalla, RecorridoDelAdministradorCentraElSalonYArmaUnArea) {
    auto& be = BackendFixture::instance();
    const QString nombreArea = u"Patio del recorrido"_s;
    // Clears an area of the same name that an interrupted run may have left behind.
    be.exec(u"delete from areas_mesas where nombre = $1 and id_negocio = $2::uuid"_s, {nombreArea, ui_test::kDemoNegocio});
    // Reads a table's place from the back end, so it can be set against the holder's copy to tell
    // whether a write has happened.
    auto posicion = [&](const QString& id) {
        const QJsonObject f = be.queryOne(u"select pos_x::float8 as x, pos_y::float8 as y from mesas where id_mesa = $1::uuid"_s, {id});
        return QPointF(f.value(u"x"_s).toDouble(), f.value(u"y"_s).toDouble());
    };
    // Read before the administrator signs in, because opening the plan is what triggers the
    // centring.
    const QPointF salonAntes = posicion(kMesa1);
    abrir(ui_test::kDemoAdmin, {1280, 800});

    // 1. The Salón: centred on the plan, in memory and in the back end, and only once.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<Mesa> m = mesas->state().mesa(kMesa1);
        return m && posicion(kMesa1) == QPointF(m->posX, m->posY) && m->posX > 600;
    }, std::chrono::seconds(10)));
    // Starts as a null rectangle, which a union ignores, so the corner (0, 0) does not stretch the
    // result.
    QRectF contenido;
    for (const Mesa& m : mesas->state().mesasDelArea()) contenido |= QRectF(m.posX, m.posY, m.ancho, m.alto);
    for (const SeccionArea& s : mesas->state().seccionesDelArea()) contenido |= QRectF(s.posX, s.posY, s.ancho, s.alto);
    // The centre of the whole content is compared, tables and sections together, with 20 plan
    // units of tolerance on each axis.
    EXPECT_NEAR(contenido.center().x(), MesasProvider::kCentro, 20);
    EXPECT_NEAR(contenido.center().y(), MesasProvider::kCentro, 20);
    // The move is demanded only if the table began near the corner. If an earlier run already
    // centred the Salón, its place may rightly stay the same.
    if (salonAntes.x() < 200) EXPECT_NE(posicion(kMesa1), salonAntes);
    const QPointF centrada = posicion(kMesa1);
    // Leaving the area, coming back and refreshing are occasions to centre again; the stored place
    // must not change.
    mesas->setArea(kTerraza);
    mesas->setArea(kSalon);
    testing_support::await(mesas->refresh());
    pump(std::chrono::milliseconds(300));
    EXPECT_EQ(posicion(kMesa1), centrada);

    // 2. An area of its own with a section and two tables.
    mesas->toggleAdminMode();
    const AreaMesa area = testing_support::await(mesas->createArea(nombreArea));
    ASSERT_FALSE(area.id.isEmpty());
    // The new area has to be in the holder's state before it can be selected.
    ASSERT_TRUE(waitUntil([&] { return mesas->state().area(area.id).has_value(); }, std::chrono::seconds(10)));
    mesas->setArea(area.id);
    testing_support::await(mesas->createSeccion(SeccionArea::paleta().first(), u"Barra"_s, QPointF(2500, 2500)));
    testing_support::await(mesas->createMesa(MesaForma::cuadrada, u"Patio 1"_s, QPointF(2300, 2300)));
    testing_support::await(mesas->createMesa(MesaForma::redonda, u"Patio 2"_s, QPointF(2700, 2300)));
    // Creation is confirmed first in the holder and then by counting rows, so both sides hold two
    // tables and one section.
    ASSERT_TRUE(waitUntil([&] {
        return mesas->state().mesasDelArea().size() == 2 && mesas->state().seccionesDelArea().size() == 1;
    }, std::chrono::seconds(10)));
    EXPECT_EQ(be.queryOne(u"select count(*)::int as n from mesas where id_area = $1::uuid"_s, {area.id}).value(u"n"_s).toInt(), 2);
    EXPECT_EQ(be.queryOne(u"select count(*)::int as n from secciones_areas where id_area = $1::uuid"_s, {area.id})
                  .value(u"n"_s).toInt(), 1);
    pump(std::chrono::milliseconds(150));
    ui_test::screenshot(window.get(), {1280, 800}, u"mesas_recorrido_area_1280"_s);

    // 3. A drag at zoom 1: the back end keeps the old place during the moves and gets the new one on release.
    Mesa antes;
    // The table is found by its name within the area, since the value given back by createMesa()
    // was not kept.
    for (const Mesa& m : mesas->state().mesasDelArea())
        if (m.nombre == u"Patio 1"_s) antes = m;
    ASSERT_FALSE(antes.id.isEmpty());
    MesasCanvas* c = pagina->canvas();
    const QPointF centro(antes.posX + antes.ancho / 2, antes.posY + antes.alto / 2);
    // At scale 1 the offset is just the view's middle minus the table's centre, which places the
    // table at the middle of the canvas.
    c->setVista(QTransform(1, 0, 0, 1, c->width() / 2.0 - centro.x(), c->height() / 2.0 - centro.y()));
    const QPoint inicio = c->aPantalla(centro).toPoint();
    QTest::mousePress(c, Qt::LeftButton, {}, inicio);
    for (int i = 1; i <= 6; ++i) {
        const QPointF p(inicio + QPoint(10 * i, 5 * i));
        QMouseEvent mover(QEvent::MouseMove, p, c->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &mover);
        // Gives a write started by the move time to reach the back end; without it the check that
        // nothing was stored would prove little.
        pump(std::chrono::milliseconds(20));
    }
    // Checked before the release: the row must still hold the place from before the drag.
    EXPECT_EQ(posicion(antes.id), QPointF(antes.posX, antes.posY));
    QTest::mouseRelease(c, Qt::LeftButton, {}, inicio + QPoint(60, 30));
    const Mesa despues = *mesas->state().mesa(antes.id);
    // Only a change is required, not an exact distance; the value the holder settled on is what
    // the row is compared with.
    EXPECT_NE(QPointF(despues.posX, despues.posY), QPointF(antes.posX, antes.posY));
    EXPECT_TRUE(waitUntil([&] { return posicion(antes.id) == QPointF(despues.posX, despues.posY); },
                          std::chrono::seconds(10)));
    // A further pause shows that no late write replaces the final place.
    pump(std::chrono::milliseconds(300));
    EXPECT_EQ(posicion(antes.id), QPointF(despues.posX, despues.posY));

    mesas->toggleAdminMode();
    mesas->setArea(kSalon);
    // Tables and sections are deleted before the area they refer to.
    be.exec(u"delete from mesas where id_area = $1::uuid"_s, {area.id});
    be.exec(u"delete from secciones_areas where id_area = $1::uuid"_s, {area.id});
    be.exec(u"delete from areas_mesas where id_area = $1::uuid"_s, {area.id});
}

TEST_F(PlanoPantalla, CancelarPedidoSinCobrarLoAsientaYCierraElPlano) {
    // A table of its own, so no other test's order sits on it.
    const QString propia = BackendFixture::newUuid();
    // The table is created before the order that points to it and before sign-in, so the app loads
    // both together.
    BackendFixture::instance().exec(
        u"insert into mesas (id_mesa, id_negocio, id_area, nombre_mesa, pos_x, pos_y, ancho, alto) "
        u"values ($1::uuid, $2::uuid, $3::uuid, 'Prueba Cancelar', 2600, 2600, 100, 100)"_s,
        {propia, ui_test::kDemoNegocio, kTerraza});
    const QString id = ventaEnMesa(propia, u"pendiente_pago"_s);
    abrir(ui_test::kDemoAdmin, {1280, 800});
    // The new table belongs to the Terraza, while abrir() shows the Salón.
    mesas->setArea(kTerraza);
    ASSERT_TRUE(waitUntil([&] { return mesas->state().mesa(propia).has_value(); }, std::chrono::seconds(10)));
    pump(std::chrono::milliseconds(100));
    MesaOcupadaModalSheet* hoja = abrirHoja(propia);
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Liberar mesa (Motivos)"_s));
    BottomSheet* motivos = hojaSuperior();
    ASSERT_NE(motivos, nullptr);
    motivos->findChild<QPushButton*>(u"opcion_0"_s)->click();  // "Pedido Cancelado"
    QDialog* pregunta = nullptr;
    // A sheet can also live in a dialog, so the first visible dialog is not enough: the wait goes
    // on until the one found shows the question.
    ASSERT_TRUE(waitUntil([&] {
        pregunta = ui_test::visibleTopLevel<QDialog>();
        return pregunta && ui_test::showsText(pregunta, u"¿Cancelar Pedido?"_s);
    }));
    // Unpaid: no refund is promised.
    EXPECT_TRUE(ui_test::showsText(pregunta, u"Esta acción cancelará permanentemente el pedido en el sistema."_s));
    if (auto* d = ui_test::visibleTopLevel<DialogoConfirmacionMesa>())
        testing_support::grabToPng(d, u"mesa_cancelar_pedido_pregunta"_s);
    ASSERT_TRUE(ui_test::clickButton(pregunta, u"Sí, Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(mesaSelectionEsClear(**resultado));
    // The order is not deleted by the cancellation; it remains with the state 'cancelada'.
    EXPECT_EQ(venta(id).value(u"estado_venta"_s).toString(), u"cancelada"_s);
    // Cancelling also leaves an entry in the activity log. With the administrator signed in, the
    // authorisation is recorded as given directly.
    const QJsonObject registro = BackendFixture::instance().queryOne(
        u"select tipo_evento, metodo_autorizacion, detalles_json from registro_actividad where id_venta = $1::uuid"_s, {id});
    EXPECT_EQ(registro.value(u"tipo_evento"_s).toString(), u"cancelacion_pedido"_s);
    EXPECT_EQ(registro.value(u"metodo_autorizacion"_s).toString(), u"admin_directo"_s);
    // The log entry goes before its order and the order before its table, since each refers to the
    // next. TearDown's own delete then finds no row, which does no harm.
    BackendFixture::instance().exec(u"delete from registro_actividad where id_venta = $1::uuid"_s, {id});
    BackendFixture::instance().exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
    BackendFixture::instance().exec(u"delete from mesas where id_mesa = $1::uuid"_s, {propia});
}

// One tip calculation: the typed text and its kind, the order's amounts, and the results expected.
// `total` already includes `propinaActual`.
struct CasoPropina {
    const char* texto;
    ModalPropinaMesa::Tipo tipo;
    double subtotal, total, propinaActual;
    double propina, nuevoTotal;
};
class Propina : public ::testing::TestWithParam<CasoPropina> {};
TEST_P(Propina, CalculoDeLaPropinaYDelTotal) {
    const CasoPropina c = GetParam();
    Venta v;
    v.subtotal = c.subtotal;
    v.total = c.total;
    v.propina = c.propinaActual;
    // The text goes in as typed, so parsing and arithmetic are tested together.
    const double p = ModalPropinaMesa::calcularPropina(QString::fromUtf8(c.texto), c.tipo, v);
    EXPECT_DOUBLE_EQ(p, c.propina);
    // The new total takes the previous tip out before adding the new one, so changing a tip does
    // not pile it on the old.
    EXPECT_DOUBLE_EQ(ModalPropinaMesa::calcularNuevoTotal(v, p), c.nuevoTotal);
}
// The first case gives 312.5 - 12.5 + 13 = 313. Ten per cent of a subtotal of 300 is 30; when the
// subtotal is 0 the total of 200 is the base, giving 20. Lowering a tip from 50 to 30 takes 350 to
// 330. Empty or non-numeric text counts as no tip, so an earlier tip of 50 is removed.
INSTANTIATE_TEST_SUITE_P(
    Casos, Propina,
    ::testing::Values(CasoPropina{"13", ModalPropinaMesa::Tipo::monto, 300, 312.5, 12.5, 13, 313},
                      CasoPropina{"10", ModalPropinaMesa::Tipo::porcentaje, 300, 300, 0, 30, 330},
                      CasoPropina{"10", ModalPropinaMesa::Tipo::porcentaje, 0, 200, 0, 20, 220},
                      CasoPropina{"30", ModalPropinaMesa::Tipo::monto, 300, 350, 50, 30, 330},
                      CasoPropina{"", ModalPropinaMesa::Tipo::monto, 300, 350, 50, 0, 300},
                      CasoPropina{"abc", ModalPropinaMesa::Tipo::monto, 300, 300, 0, 0, 300}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The case name is put together from its data, so a failure tells which combination broke.
        return testing_support::juntar(c.tipo == ModalPropinaMesa::Tipo::monto ? "monto" : "porcentaje", c.texto, "subtotal", c.subtotal, "previa", c.propinaActual);
    }));

TEST(PropinaTexto, SoloDigitosUnPuntoYDosDecimales) {
    // The third decimal is cut, not rounded.
    EXPECT_EQ(ModalPropinaMesa::filtrarValor(u"12.345"_s), u"12.34"_s);
    // Text that begins with a letter is dropped whole; the digits after it are not rescued.
    EXPECT_EQ(ModalPropinaMesa::filtrarValor(u"x12"_s), QString());
    // A trailing point is kept, or nobody could type on to the decimals.
    EXPECT_EQ(ModalPropinaMesa::filtrarValor(u"15."_s), u"15."_s);
}

// The phone's table flow where no order is charged: without a business it stops
// with its message; an occupied table with no open order only takes the ticket's
// table, telling how to charge it; adding to one without lines, or a free table,
// takes the table silently; "CLEAR" takes it off.
TEST(FlujoMesaPos, SinPedidoAbiertoSoloCambiaLaMesaDelTicket) {
    ui_test::LiveApp app;
    AppContainer& c = app.container();
    QWidget host;
    host.resize(390, 844);
    host.show();
    FloatingMessages::hideAll();
    // Nobody has signed in, so there is no business; the call must end by itself with the message
    // and not wait on a plan.
    testing_support::await(SeleccionMesaPos::abrirPlano(&host, c));
    EXPECT_EQ(FloatingMessages::lastText(), u"Error: Negocio no cargado"_s);

    CartProvider& cart = c.get<CartProvider>();
    Mesa uno;
    uno.id = kMesa1;
    uno.nombre = u"Mesa 1"_s;
    Mesa tres;
    tres.id = kMesa3;
    tres.nombre = u"Mesa 3"_s;
    // An answer from the plan, the table the ticket should end up with, and the message expected;
    // an empty message means that none is shown.
    struct Caso {
        QVariant seleccion;
        std::optional<QString> mesa;
        QString mensaje;
    };
    // The cases run in order on the same cart: "Mesa 1", none, "Mesa 3", "Mesa 1". Each expects a
    // different table from the one before, so an answer that had no effect would be noticed.
    const QList<Caso> casos{
        {QVariant::fromValue(MesaAction{uno, std::nullopt, std::nullopt, QString::fromLatin1(MesaAction::kCobrar)}),
         u"Mesa 1"_s, u"Mesa lista para cobrar — abre el carrito y presiona Cobrar"_s},
        {QVariant(kMesaSelectionClear), std::nullopt, QString()},
        {QVariant::fromValue(MesaAction{tres, std::nullopt, std::nullopt, QString::fromLatin1(MesaAction::kAgregarMas)}),
         u"Mesa 3"_s, QString()},
        {QVariant::fromValue(uno), u"Mesa 1"_s, QString()},
    };
    for (const Caso& caso : casos) {
        FloatingMessages::hideAll();
        // Taken after hiding the messages, because the last text may outlive them; a silent case
        // must leave it exactly as it was.
        const QString antes = FloatingMessages::lastText();
        testing_support::await(SeleccionMesaPos::aplicar(&host, c, caso.seleccion));
        EXPECT_EQ(cart.state().mesa, caso.mesa) << caso.mesa.value_or(u"(ninguna)"_s).toStdString();
        // The expected id follows from the expected name, so a ticket with the right name and
        // another table's id fails.
        EXPECT_EQ(cart.state().mesaId, caso.mesa ? std::optional<QString>(caso.mesa == uno.nombre ? kMesa1 : kMesa3)
                                                 : std::nullopt);
        EXPECT_EQ(FloatingMessages::lastText(), caso.mensaje.isEmpty() ? antes : caso.mensaje);
    }
    EXPECT_TRUE(cart.values().isEmpty());  // no order was loaded into the ticket
}

}  // namespace
