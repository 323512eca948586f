// The owner asks for a new branch from the wide layout's account sheet: the form
// in its branch mode, the request sent, the wait for approval, and back to the
// point of sale, still selling in her business. Its own back action returns
// there too.

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "data/services/supabase_auth_bridge.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/auth/solicitud_pendiente_screen.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/pos/tablet_rail.h"
#include "presentation/screens/registro/solicitud_registro_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Drives the real widget tree against the local back end, from PIN entry to the stored row. The
// fixture clears the test branch, makes sure a register is open, and only then builds the live app
// and the root widget on top of its container. Each test calls entrar first, since it fills the
// guard and layout pointers, and then abrirFormulario, which clicks through the rail and its sheet
// to the form. Results are read from three places: the navigator's top route, the providers and
// the database. Teardown runs the setup backwards, so the widgets go before the container they
// use.
const QString kSucursal = u"Sucursal Prueba Norte"_s;

// Walks down from the gate to the inner guard. qobject_cast gives null for a null pointer or
// another type, so a level that shows something else yields null, which entrar polls as "not there
// yet".
AuthGuard* guardOf(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// Matches on name and owner together, so a branch of the same name under another owner stays. It
// runs before and after each test: a row left by an aborted run would otherwise satisfy the later
// query for the requested branch.
void borrarSucursal() {
    BackendFixture::instance().exec(u"delete from public.negocios where nombre = $1 and id_profile = $2"_s,
                                    {kSucursal, ui_test::negocioDelProceso().duena});
}

// Some register of the business open, so the owner reaches the point of sale.
struct CajaAbierta {
    QString corte = BackendFixture::newUuid();
    bool propia = false;
    CajaAbierta() {
        auto& be = BackendFixture::instance();
        // An open register counts whoever opened it. In that case nothing is inserted and propia
        // stays false.
        if (be.queryOne(u"select count(*)::int as n from cortes_caja where id_negocio = $1::uuid and estado = 'abierta'"_s,
                        {ui_test::negocioDelProceso().id})
                .value(u"n"_s)
                .toInt() > 0)
            return;
        // Tells the destructor that this object opened the register and has to close it.
        propia = true;
        be.exec(u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado) "
                "values ($1::uuid, $2::uuid, $3, 500, 'abierta')"_s,
                {corte, ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero});
    }
    ~CajaAbierta() {
        // A register that was already open is left alone, so other tests sharing the business keep
        // it. The one opened here is closed, not deleted, and its row stays in the table.
        if (propia)
            BackendFixture::instance().exec(
                u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_corte = $1::uuid"_s, {corte});
    }
};

class SucursalRoad : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        borrarSucursal();
        // The register has to be open before the owner signs in, because entrar then waits for the
        // point of sale to appear.
        caja = std::make_unique<CajaAbierta>();
        app = std::make_unique<ui_test::LiveApp>();
        // The root widget works on the container and preferences that app owns, which is why
        // TearDown resets root first and app second.
        root = std::make_unique<CobaluMerkandoApp>(app->container(), app->prefs());
    }
    void TearDown() override {
        FloatingMessages::hideAll();
        root.reset();
        app.reset();
        caja.reset();
        borrarSucursal();
    }

    // The owner with her PIN, the wide point of sale shown.
    void entrar(QSize size) {
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        QCursor::setPos(root->mapToGlobal(QPoint(size.width() / 2, size.height() / 2)));
        // The ASSERT macros need a function returning void. That is why this helper can use them,
        // while abrirFormulario, which returns a pointer, reports failure as nullptr.
        ASSERT_TRUE(waitUntil([&] { return guardOf(*root) != nullptr; }));
        guard = guardOf(*root);
        app->signIn(ui_test::negocioDelProceso().duena);
        // Signing in reaches the guard asynchronously, so the PIN screen is awaited before it is
        // fetched and typed into. The longer limit leaves room for the back end's answers.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, 15s));
        auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
        for (int digit : {1, 1, 1, 1, 1, 1}) pin->onNumberPressed(digit);
        // Waiting for the guard's decision alone is not enough to use the layout: the next wait
        // also needs the widget to exist and be visible.
        ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, 15s));
        // The condition stores the layout as a side effect. findChild also returns hidden widgets,
        // hence the separate visibility check.
        ASSERT_TRUE(waitUntil([&] { return (layout = root->findChild<TabletLayout*>()) && layout->isVisible(); }, 15s));
    }

    // "Registrar nueva sucursal..." from the rail's account sheet.
    SolicitudRegistroScreen* abrirFormulario() {
        auto* usuario = layout->rail()->findChild<QPushButton*>(u"railUserRow"_s);
        if (!usuario) return nullptr;
        ui_test::click(usuario);
        BottomSheet* cuenta = nullptr;
        // The sheet opens some time after the click. The last entry of the open sheets is taken,
        // and cuenta stays null until there is one.
        if (!waitUntil([&] {
                const auto sheets = Navigator::navigatorKey()->openSheets();
                cuenta = sheets.isEmpty() ? nullptr : sheets.last();
                return cuenta != nullptr;
            }))
            return nullptr;
        // Lets the event loop run so the sheet can settle before its buttons are looked up and
        // clicked.
        pump(300ms);
        QPushButton* registrar = nullptr;
        // A button matches by its text or by its accessible name, so one that carries its label
        // only for accessibility is found too. With several matches the last one is used.
        for (auto* b : cuenta->findChildren<QPushButton*>())
            if (b->text() == u"Registrar nueva sucursal..."_s || b->accessibleName() == u"Registrar nueva sucursal..."_s)
                registrar = b;
        if (!registrar) return nullptr;
        ui_test::click(registrar);
        SolicitudRegistroScreen* form = nullptr;
        // The wait's result is not needed: form is assigned on each try, so a timeout leaves it
        // null, and the callers assert on that.
        waitUntil([&] { return (form = qobject_cast<SolicitudRegistroScreen*>(Navigator::navigatorKey()->top())); });
        return form;
    }

    QString idNegocioActivo() const {
        // No active business becomes an empty string, so a comparison with the expected id fails
        // as a normal mismatch.
        return app->container().get<ProfileProvider>().idNegocioActivo().value_or(QString());
    }

    // Members are destroyed in reverse order of declaration, so even without TearDown root would
    // go before app, and app before caja.
    std::unique_ptr<CajaAbierta> caja;
    std::unique_ptr<ui_test::LiveApp> app;
    std::unique_ptr<CobaluMerkandoApp> root;
    // guard and layout point into root's widget tree without owning anything. entrar sets them,
    // and they are valid only while root lives.
    AuthGuard* guard = nullptr;
    TabletLayout* layout = nullptr;
};

TEST_F(SucursalRoad, TheOwnerRequestsABranchAndKeepsSellingInHerBusiness) {
    entrar({1280, 800});
    // Fixes the starting point: the same id is checked again after the request, which shows that
    // asking for a branch does not switch the business.
    ASSERT_EQ(idNegocioActivo(), ui_test::negocioDelProceso().id);

    SolicitudRegistroScreen* form = abrirFormulario();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->modo(), SolicitudRegistroProvider::Modo::sucursal);
    EXPECT_TRUE(ui_test::showsText(form, u"Registrar Sucursal"_s));
    EXPECT_TRUE(ui_test::showsText(form, u"Registra tu Sucursal"_s));
    // The owner already has a session here, so the form must not offer to change account.
    EXPECT_FALSE(ui_test::showsText(form, u"Usar otra cuenta"_s));
    EXPECT_EQ(form->botonInferior()->text(), u"Cancelar y regresar al POS"_s);
    ASSERT_NE(form->botonAtras(), nullptr);

    // Its own back action: the point of sale again, nothing written.
    ui_test::click(form->botonAtras());
    // The top route being the first one means that nothing is left pushed over the point of sale.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == Navigator::navigatorKey()->firstRoute(); }));
    EXPECT_TRUE(layout->isVisible());

    // The form is opened a second time through the whole sheet path, and the pointer is replaced
    // because the earlier form has been left.
    form = abrirFormulario();
    ASSERT_NE(form, nullptr);
    // The business types arrive after the form is shown. Choosing index 0 on an empty selector
    // would select nothing.
    ASSERT_TRUE(waitUntil([&] { return form->selectorTipo()->count() > 0; }, 10s));
    ui_test::typeText(form->campoNombre(), kSucursal);
    form->selectorTipo()->setCurrentIndex(0);
    // The form can show the phone as read-only. The number is typed only when the field accepts
    // it, so both states reach the send button.
    if (!form->campoTelefono()->isReadOnly()) ui_test::typeText(form->campoTelefono(), u"5512345678"_s);
    // The point the map screen answers.
    form->provider().aplicarResultadoMapa(QJsonObject{
        {u"latLng"_s, QJsonObject{{u"lat"_s, 19.44}, {u"lng"_s, -99.14}}},
        {u"direccionFormulario"_s, u"Av. Insurgentes Norte 120, Col. Santa María"_s}});
    // Gives the form time to show the address just applied before the picture is taken.
    pump(200ms);
    ui_test::screenshot(root.get(), {1280, 800}, u"registro_sucursal_1280"_s);

    ui_test::click(form->botonEnviar());
    SolicitudPendienteScreen* espera = nullptr;
    // The send is a round trip to the back end. If the waiting screen never comes, the failure
    // message lists the texts on screen, which would include a validation or server error shown
    // there.
    ASSERT_TRUE(waitUntil([&] {
        return (espera = qobject_cast<SolicitudPendienteScreen*>(Navigator::navigatorKey()->top())) != nullptr;
    }, 15s)) << ui_test::visibleTexts(root.get()).join(u" | "_s).toStdString();
    EXPECT_TRUE(ui_test::showsText(espera, u"Sucursal en Revisión"_s));
    // In branch mode the waiting screen has no sign-out button. The way out is the main button,
    // clicked further down.
    EXPECT_EQ(espera->botonCerrarSesion(), nullptr);
    pump(200ms);
    ui_test::screenshot(root.get(), {1280, 800}, u"registro_sucursal_espera_1280"_s);

    // The back end holds the blocked branch of the owner; her profile is unchanged.
    auto& be = BackendFixture::instance();
    const QJsonObject fila = be.queryOne(
        u"select bloqueado, id_profile from negocios where nombre = $1 and id_profile = $2"_s,
        {kSucursal, ui_test::negocioDelProceso().duena});
    ASSERT_FALSE(fila.isEmpty());
    EXPECT_TRUE(fila.value(u"bloqueado"_s).toBool());
    // The new row belongs to the owner, but her profile must still point at the business she was
    // in. The id is cast to text to compare it with the fixture's string.
    EXPECT_EQ(be.queryOne(u"select id_negocio::text as n from profiles where id = $1"_s, {ui_test::negocioDelProceso().duena})
                  .value(u"n"_s)
                  .toString(),
              ui_test::negocioDelProceso().id);

    // "Regresar a mi sucursal actual": selling in her business again.
    ui_test::click(espera->botonPrincipal());
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == Navigator::navigatorKey()->firstRoute(); }));
    EXPECT_EQ(guard->decision().screen, GuardScreen::home);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_EQ(idNegocioActivo(), ui_test::negocioDelProceso().id);
    // Having no requested business passes, because value_or supplies her own id. This fails only
    // when the bridge still asks for another business, such as the new branch.
    EXPECT_EQ(app->bridge().idNegocioSolicitado().value_or(ui_test::negocioDelProceso().id), ui_test::negocioDelProceso().id);

    // The pending branch is in the owner's branch list.
    bool enLista = false;
    // The test asks for no reload, so the request flow itself has to have brought the new branch
    // into the profile's list.
    for (const Negocio& n : app->container().get<ProfileProvider>().state().sucursales)
        enLista = enLista || n.nombre == kSucursal;
    EXPECT_TRUE(enLista);
}

// The form itself at the phone size, for the eye.
TEST_F(SucursalRoad, TheBranchFormOnAPhone) {
    // Entry is at the wide size because abrirFormulario needs the tablet rail. The window shrinks
    // to 390 by 844 only once the form is open, so this also covers a live resize.
    entrar({1280, 800});
    SolicitudRegistroScreen* form = abrirFormulario();
    ASSERT_NE(form, nullptr);
    root->resize(390, 844);
    pump(300ms);
    ui_test::screenshot(root.get(), {390, 844}, u"registro_sucursal_390"_s);
    EXPECT_TRUE(ui_test::showsText(form, u"NOMBRE DE LA SUCURSAL"_s));
    // Leaves through the lower button, where the other test uses the back button. Both have to end
    // at the first route.
    ui_test::click(form->botonInferior());
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == Navigator::navigatorKey()->firstRoute(); }));
}

}  // namespace
