// The tips owed to the acting cashier in the drawer and in the wide rail, read
// through the real binder and cash holder from paid sales with a tip made in
// the local back end: the load when the drawer opens, the refresh buttons and
// their loading mark, and a failed load that keeps the amount shown.

#include <gtest/gtest.h>

#include <QtCore/QUuid>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/repositories/cortes_caja_repository_impl.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// The one of the last drawing: a redrawn drawer or rail hides its old widgets
// until they are deleted, and shows the new ones on the next turn of the loop.
template <class W>
W* mostrado(QWidget* root, const QString& nombre) {
    for (W* w : root->findChildren<W*>(nombre)) {
        bool oculto = false;
        for (QWidget* p = w; p && p != root; p = p->parentWidget())
            if (p->testAttribute(Qt::WA_WState_ExplicitShowHide) && p->isHidden()) oculto = true;
        if (!oculto) return w;
    }
    return nullptr;
}

class PropinasResumen : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        await(app.prefs().setBool(QString::fromLatin1(TabletLayout::kPrefPinned), true));
        auto& perfil = app.container().get<ProfileProvider>();
        app.signIn(ui_test::negocioDelProceso().cajero);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ShellRoutes::setContainer(&app.container());
        sources = std::make_unique<ShellSources>();
        binder = std::make_unique<ShellBinder>(app.container(), *sources);
        ASSERT_EQ(sources->snapshot().actingId, ui_test::negocioDelProceso().cajero);
        ASSERT_EQ(sources->snapshot().idNegocioPerfil, ui_test::negocioDelProceso().id);
        // Every load the drawer starts, counted on its way to the holder.
        real = sources->actions.cargarDeudaPropina;
        ASSERT_TRUE(real);
        sources->actions.cargarDeudaPropina = [this](QString negocio, QString usuario) {
            ++cargas;
            real(std::move(negocio), std::move(usuario));
        };
        const std::optional<DeudaPropina> antes = await(
            app.container().get<CortesCajaProvider>().repository().obtenerDeudaPropinasEmpleado(ui_test::negocioDelProceso().id,
                                                                                                ui_test::negocioDelProceso().cajero));
        base = antes ? antes->deudaPendiente : 0;
        // The cashier's open register takes the charges; one the test opens it closes again.
        auto& be = BackendFixture::instance();
        corte = be.queryOne(u"select id_corte::text as id from cortes_caja where id_negocio = $1::uuid "
                            "and id_usuario = $2 and estado = 'abierta' order by fecha_apertura desc limit 1"_s,
                            {ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero})
                    .value(u"id"_s)
                    .toString();
        if (corte.isEmpty()) {
            corte = BackendFixture::newUuid();
            be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                    "values ($1::uuid, $2::uuid, $3, 0, 'abierta')"_s,
                    {corte, ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero});
            cortePropio = true;
        }
    }
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        delete drawer;
        wide.reset();
        binder.reset();
        sources.reset();
        ShellRoutes::setContainer(nullptr);
        for (const QString& id : ventas)
            BackendFixture::instance().exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
        if (cortePropio)
            BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                            "where id_corte = $1::uuid"_s,
                                            {corte});
        app.signOut();
    }

    // A sale of the acting cashier with a tip, created and charged in cash through the sales repository.
    void venderConPropina(double propina) {
        VentasRepository& repo = app.container().get<VentasRepository>();
        VentaDraft d;
        d.idNegocio = ui_test::negocioDelProceso().id;
        d.idUsuario = ui_test::negocioDelProceso().cajero;
        d.subtotal = 50;
        d.propina = propina;
        d.total = 50 + propina;
        const Venta v = await(repo.crearPedido(d));
        ventas << v.idVenta;
        await(repo.cobrarPedido(corte, v.idVenta, MetodoPago::efectivo, 0, 50 + propina, 0, 0, std::nullopt,
                                50 + propina));
        // The device may send it a moment later: wait until the back end has it paid.
        ASSERT_TRUE(waitUntil([&] {
            return !BackendFixture::instance()
                        .query(u"select 1 from ventas where id_venta = $1::uuid and estado_venta = 'Pagada'"_s, {v.idVenta})
                        .isEmpty();
        }));
    }

    QString drawerMonto() const {
        auto* l = mostrado<QLabel>(drawer, u"drawerPropinas"_s);
        return l ? l->text() : QString();
    }
    QPushButton* drawerRefrescar() const { return mostrado<QPushButton>(drawer, u"drawerRefrescarPropinas"_s); }
    QString railMonto() const {
        auto* l = mostrado<QLabel>(wide.get(), u"railPropinasMonto"_s);
        return l ? l->text() : QString();
    }
    QPushButton* railRefrescar() const { return mostrado<QPushButton>(wide.get(), u"railRefrescarPropinas"_s); }
    static QString enDrawer(double monto) { return u"$"_s + QString::number(monto, 'f', 2); }

    ui_test::LiveApp app;
    std::unique_ptr<ShellSources> sources;
    std::unique_ptr<ShellBinder> binder;
    std::function<void(QString, QString)> real;
    int cargas = 0;
    double base = 0;
    QStringList ventas;
    QString corte;
    bool cortePropio = false;
    CobaluDrawer* drawer = nullptr;
    std::unique_ptr<QWidget> wide;
};

TEST_F(PropinasResumen, DrawerAndRailShowTheOwedTipsRefreshAndKeepThemWhenALoadFails) {
    venderConPropina(25.5);

    // The drawer loads once when it opens, not while it is closed.
    drawer = new CobaluDrawer(*sources);
    drawer->resize(CobaluDrawer::kWidth, 844);
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(cargas, 0);
    drawer->show();
    ASSERT_TRUE(waitUntil([&] { return drawerMonto() == enDrawer(base + 25.5); })) << drawerMonto().toStdString();
    ASSERT_TRUE(waitUntil([&] { return drawerRefrescar() && drawerRefrescar()->isEnabled(); }));
    pump(std::chrono::milliseconds(200));
    EXPECT_EQ(cargas, 1);
    ui_test::screenshot(drawer, {CobaluDrawer::kWidth, 844}, u"propinas_drawer_312"_s);

    // A second tip shows after the refresh; the button waits disabled with its mark.
    venderConPropina(10);
    pump(std::chrono::milliseconds(100));
    EXPECT_EQ(drawerMonto(), enDrawer(base + 25.5));
    ui_test::click(drawerRefrescar());
    ASSERT_NE(drawerRefrescar(), nullptr);
    EXPECT_FALSE(drawerRefrescar()->isEnabled());
    auto* ocupado = qobject_cast<UiBoton*>(drawerRefrescar());
    ASSERT_NE(ocupado, nullptr);
    EXPECT_TRUE(ocupado->ocupado());
    ASSERT_TRUE(waitUntil([&] { return drawerMonto() == enDrawer(base + 35.5); })) << drawerMonto().toStdString();
    EXPECT_TRUE(waitUntil([&] { return drawerRefrescar()->isEnabled(); }));
    EXPECT_EQ(cargas, 2);

    // Closed and opened again: one more load.
    drawer->hide();
    drawer->show();
    EXPECT_TRUE(waitUntil([&] { return cargas == 3; }));
    EXPECT_TRUE(waitUntil([&] { return drawerRefrescar()->isEnabled(); }));

    // The wide rail, pinned, shows the same amount and reloads on its own button.
    wide = std::make_unique<QWidget>();
    auto* col = new QVBoxLayout(wide.get());
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(wide.get());
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    auto* layout = new TabletLayout(app.container(), *sources, &app.prefs(), {});
    Navigator::navigatorKey()->replaceAll(layout);
    wide->resize(1280, 800);
    wide->show();
    ASSERT_TRUE(layout->rail()->expanded());
    ASSERT_TRUE(waitUntil([&] { return railMonto() == MoneyText::pesos(base + 35.5, 2); })) << railMonto().toStdString();
    venderConPropina(4.5);
    ASSERT_TRUE(waitUntil([&] { return railRefrescar() && railRefrescar()->isEnabled(); }));
    ui_test::click(railRefrescar());
    EXPECT_FALSE(railRefrescar()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return railMonto() == MoneyText::pesos(base + 40, 2); })) << railMonto().toStdString();
    EXPECT_TRUE(waitUntil([&] { return railRefrescar()->isEnabled(); }));
    EXPECT_EQ(drawerMonto(), enDrawer(base + 40));
    ui_test::screenshot(wide.get(), {1280, 800}, u"propinas_rail_1280"_s);

    // A load the back end refuses (a business not the cashier's) keeps the amount
    // in both and gives the buttons back.
    const QString ajeno = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sources->actions.cargarDeudaPropina = [this, ajeno](QString, QString usuario) {
        ++cargas;
        real(ajeno, std::move(usuario));
    };
    auto& caja = app.container().get<CortesCajaProvider>();
    ui_test::click(drawerRefrescar());
    EXPECT_TRUE(caja.state().cargandoDeudaPropina);
    ASSERT_TRUE(waitUntil([&] { return !caja.state().cargandoDeudaPropina; }));
    pump(std::chrono::milliseconds(50));
    ASSERT_TRUE(caja.state().deudaPropinaSesion.has_value());
    EXPECT_DOUBLE_EQ(caja.state().deudaPropinaSesion->deudaPendiente, base + 40);
    EXPECT_EQ(drawerMonto(), enDrawer(base + 40));
    EXPECT_TRUE(drawerRefrescar()->isEnabled());
    EXPECT_EQ(railMonto(), MoneyText::pesos(base + 40, 2));
    EXPECT_TRUE(railRefrescar()->isEnabled());

    // The holder's last load for another employee (as a payout to a waiter does)
    // does not become the cashier's.
    await(caja.cargarDeudaPropinaSesion(ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().mesero));
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(drawerMonto(), enDrawer(base + 40));
    EXPECT_EQ(railMonto(), MoneyText::pesos(base + 40, 2));
}

}  // namespace
