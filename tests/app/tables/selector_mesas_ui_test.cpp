// The floor-plan page over the real holders, signed in as the demo's people
// against the local back end: waiter and edit modes, picking a free table, the
// occupied-table sheet and its results, at phone and wide sizes.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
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
#include "presentation/screens/pos/widgets/mesas/mesa_ocupada_modal_sheet.h"
#include "presentation/screens/pos/widgets/mesas/mesas_canvas.h"
#include "presentation/screens/shell/shell_routes.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

const QString kMesa1 = u"d0000000-0000-4000-8000-000000000901"_s;
const QString kMesa2 = u"d0000000-0000-4000-8000-000000000902"_s;
const QString kSalon = u"d0000000-0000-4000-8000-000000000701"_s;

class PlanoPantalla : public ::testing::Test {
protected:
    void abrir(const QString& uid, QSize tam) {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& perfil = app.container().get<ProfileProvider>();
        mesas = &app.container().get<MesasProvider>();
        app.signIn(uid);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        mesas = &app.container().get<MesasProvider>();
        ASSERT_TRUE(waitUntil([&] { return !mesas->state().isLoading && mesas->state().mesas.size() >= 5; },
                              std::chrono::seconds(15)));
        if (mesas->state().isAdminMode) mesas->toggleAdminMode();
        mesas->setArea(kSalon);
        ShellRoutes::setContainer(&app.container());
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        auto* inicio = new QLabel(u"Punto de venta"_s);
        Navigator::navigatorKey()->replaceAll(inicio);
        window->resize(tam);
        window->show();
        pagina = new SelectorMesasPage(app.container());
        resultado = std::make_shared<std::optional<QVariant>>();
        [](QWidget* p, std::shared_ptr<std::optional<QVariant>> r) -> QCoro::Task<> {
            *r = co_await Navigator::navigatorKey()->pushForResult(p);
        }(pagina, resultado);
        pump(std::chrono::milliseconds(200));
    }
    void TearDown() override {
        pump(std::chrono::milliseconds(300));  // the page's refreshes still in flight end first
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        ShellRoutes::setContainer(nullptr);
        auto& be = BackendFixture::instance();
        for (const QString& v : ventas) be.exec(u"delete from ventas where id_venta = $1::uuid"_s, {v});
        be.exec(u"update mesas set estatus = 'libre' where id_mesa = $1::uuid"_s, {kMesa1});
        window.reset();
        if (mesas) app.signOut();
    }
    // A tap at the centre of a table, through the canvas's own view.
    void tocarMesa(const QString& id) {
        const Mesa m = *mesas->state().mesa(id);
        MesasCanvas* c = pagina->canvas();
        const QPoint p = c->aPantalla(QPointF(m.posX + m.ancho / 2, m.posY + m.alto / 2)).toPoint();
        QTest::mouseClick(c, Qt::LeftButton, {}, p);
        pump(std::chrono::milliseconds(100));
    }
    QString ventaEnMesa(const QString& idMesa, const QString& estado) {
        auto& be = BackendFixture::instance();
        const QString id = BackendFixture::newUuid();
        be.exec(u"insert into ventas (id_venta, id_negocio, id_mesa, subtotal, total, estado_venta, estado_pedido) "
                u"values ($1::uuid, $2::uuid, $3::uuid, 150, 150, $4, 'recibido')"_s,
                {id, ui_test::kDemoNegocio, idMesa, estado});
        be.exec(u"insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                u"values ($1::uuid, 'd0000000-0000-4000-8000-000000000304'::uuid, 3, 50, 150)"_s,
                {id});
        ventas << id;
        return id;
    }

    ui_test::LiveApp app;
    std::unique_ptr<QWidget> window;
    NavigatorView* view = nullptr;
    MesasProvider* mesas = nullptr;
    QPointer<SelectorMesasPage> pagina;
    std::shared_ptr<std::optional<QVariant>> resultado;
    QStringList ventas;
};

TEST_F(PlanoPantalla, MeseroEligeUnaMesaLibreYNoVeElModoEdicion) {
    abrir(ui_test::kDemoMesero, {390, 844});
    ASSERT_TRUE(ui_test::showsText(pagina, u"Sin Mesa (Mostrador / Para Llevar)"_s));
    EXPECT_FALSE(ui_test::showsText(pagina, u"Modo Mesero"_s));
    EXPECT_FALSE(ui_test::findButton(pagina, u"Agregar Mesa"_s));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_mesero_390"_s);
    ui_test::screenshot(window.get(), {1280, 800}, u"mesas_mesero_1280"_s);
    tocarMesa(kMesa2);
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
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
    mesas->toggleAdminMode();
    pump(std::chrono::milliseconds(100));
    ASSERT_TRUE(ui_test::showsText(pagina, u"Modo Edición"_s));
    EXPECT_FALSE(ui_test::showsText(pagina, u"Sin Mesa (Mostrador / Para Llevar)"_s));
    const int antes = mesas->mesas().size();
    ui_test::screenshot(window.get(), {1280, 800}, u"mesas_edicion_1280"_s);
    ASSERT_TRUE(ui_test::clickButton(pagina, u"Agregar Mesa"_s));
    pump(std::chrono::milliseconds(100));
    auto* dialogo = ui_test::visibleTopLevel<QDialog>();
    ASSERT_NE(dialogo, nullptr);
    auto* campo = dialogo->findChild<QLineEdit*>(u"campoNombre"_s);
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->text(), u"Mesa "_s + QString::number(antes + 1));
    ui_test::screenshotWithDialogs(window.get(), {dialogo}, u"mesas_nueva_mesa_1280"_s);
    campo->setText(u"Prueba VIP"_s);
    ui_test::clickButton(dialogo, u"Crear"_s);
    ASSERT_TRUE(waitUntil([&] { return mesas->mesas().size() == antes + 1; }, std::chrono::seconds(10)));
    // Placed around the plan point at the centre of the view.
    const QPointF centro = pagina->canvas()->centroDeVistaEnPlano();
    for (const Mesa& m : mesas->mesas())
        if (m.nombre == u"Prueba VIP"_s) {
            EXPECT_NEAR(m.posX + m.ancho / 2, centro.x(), 30);
            EXPECT_NEAR(m.posY + m.alto / 2, centro.y(), 30);
        }
    mesas->toggleAdminMode();
    BackendFixture::instance().exec(u"delete from mesas where id_negocio = $1::uuid and nombre_mesa = 'Prueba VIP'"_s,
                                    {ui_test::kDemoNegocio});
}

TEST_F(PlanoPantalla, MesaOcupadaAbreSuPedidoYCobrarDevuelveLaAccion) {
    ventaEnMesa(kMesa1, u"pendiente_pago"_s);
    abrir(ui_test::kDemoCajero, {390, 844});
    tocarMesa(kMesa1);
    MesaOcupadaModalSheet* hoja = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        hoja = window->findChild<MesaOcupadaModalSheet*>();
        if (!hoja) hoja = ui_test::visibleTopLevel<QDialog>() ? ui_test::visibleTopLevel<QDialog>()->findChild<MesaOcupadaModalSheet*>() : nullptr;
        return hoja && !hoja->cargando() && hoja->venta();
    }, std::chrono::seconds(10)));
    EXPECT_TRUE(ui_test::showsText(hoja, u"Cobrar"_s));
    EXPECT_TRUE(ui_test::showsText(hoja, u"Liberar mesa (Motivos)"_s));
    EXPECT_TRUE(ui_test::showsText(hoja, u"$150.00"_s));
    ui_test::screenshot(window.get(), {390, 844}, u"mesas_ocupada_390"_s);
    ASSERT_TRUE(ui_test::clickButton(hoja, u"Cobrar"_s));
    ASSERT_TRUE(waitUntil([&] { return resultado->has_value(); }));
    EXPECT_TRUE(mesaSelectionEsCobrar(**resultado));
    ASSERT_TRUE(ventaDeAction(**resultado));
    EXPECT_EQ(ventaDeAction(**resultado)->total, 150);
}

}  // namespace
