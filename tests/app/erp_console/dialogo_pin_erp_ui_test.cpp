// The finance-console PIN dialog with an administrator acting on the device:
// entry, set-up, replacing a PIN, the back end's lock and a cashier's refusal.

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "data/datasources/pin_erp_remote_data_source.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/erp/widgets/dialogo_pin_erp.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Drives DialogoPinErp by clicking its keys against the back end and reads its messages, phase and
// result. One Programa, signed in as the business's administrator, serves the whole suite; this
// second administrator has a random id and starts without a finance PIN, so set-up and replacement
// can be tried on it. A test opens a dialog with nuevo, types with teclear, then waits for it to
// stop being busy or to finish. TearDown clears the attempt records and this administrator's
// finance PIN, so a lock or PIN from one test does not reach the next.
const QString kNuevoAdmin = u"erp-admin-sin-pin-"_s + BackendFixture::newUuid().left(8);

// Key of an attempts record: the business, the employee whose PIN is tried, then the administrator
// acting. It has to match the back end's own key, or a lock planted under it would not hold the
// dialog back.
QString clave(const QString& objetivo) {
    return u"erp:"_s + cash_cut::negocio().id + u":"_s + objetivo + u":"_s + cash_cut::negocio().admin;
}

class PinErpDialogo : public ::testing::Test {
protected:
    // The second administrator's profile and staff row are written before the program signs in.
    // TearDownTestSuite undoes this in reverse: program first, then staff row, then profile.
    static void SetUpTestSuite() {
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
        auto& be = BackendFixture::instance();
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Irma', 'admin', $2::uuid) "
                "on conflict (id) do nothing"_s,
                {kNuevoAdmin, cash_cut::negocio().id});
        be.exec(u"insert into public.empleados_negocio(id, id_negocio, pin_acceso, rol, nombre_pos) "
                "values ($1, $2::uuid, '616161', 'admin', 'Irma') on conflict do nothing"_s,
                {kNuevoAdmin, cash_cut::negocio().id});
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(cash_cut::negocio().admin, u"222222"_s));
    }
    static void TearDownTestSuite() {
        // The program goes before its rows, so nothing in it is still running on data that is
        // being deleted.
        delete programa;
        programa = nullptr;
        auto& be = BackendFixture::instance();
        be.exec(u"delete from public.empleados_negocio where id = $1"_s, {kNuevoAdmin});
        be.exec(u"delete from public.profiles where id = $1"_s, {kNuevoAdmin});
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
    }
    void TearDown() override {
        auto& be = BackendFixture::instance();
        // The trailing % takes in each target and acting employee of this business. Wrong PINs
        // typed on purpose would otherwise keep adding up across tests.
        be.exec(u"delete from interno.intentos_pin where clave like $1"_s, {u"erp:"_s + cash_cut::negocio().id + u":%"_s});
        // Clears just the finance PIN; the access PIN given in SetUpTestSuite stays.
        be.exec(u"update interno.pines_empleado set pin_erp = null where id = $1"_s, {kNuevoAdmin});
    }

    // Returns an open dialog the test owns. The root is also its Qt parent, but a QObject leaves
    // its parent when destroyed, so the unique_ptr can delete it first without a second delete.
    std::unique_ptr<DialogoPinErp> nuevo(DialogoPinErp::Fase fase, const QString& objetivo) {
        auto d = std::make_unique<DialogoPinErp>(DialogoPinErp::serviciosDe(programa->container()), fase,
                                                 cash_cut::negocio().id, objetivo, false, programa->root.get());
        // open() returns at once, unlike exec(), which lets the test go on and click the keys.
        d->open();
        return d;
    }
    // Clicks one key per digit, so a string of twelve digits fills the PIN and then its
    // confirmation.
    static void teclear(DialogoPinErp* d, const QString& digitos) {
        for (QChar c : digitos) ui_test::click(d->tecla(QString(c)));
    }
    // A PIN is checked with a slow hash on the server: on a loaded machine the
    // answer takes longer than a screen's usual wait.
    static constexpr std::chrono::seconds kRespuestaPin{20};
    // Waits for the answer to a request under way and returns false on timeout. It would return at
    // once on an idle dialog, so call it right after the click that starts the request.
    static bool libre(DialogoPinErp* d) {
        return waitUntil([&] { return !d->ocupado(); }, kRespuestaPin);
    }
    // Asks the data source directly instead of the dialog, to prove which PIN the server now
    // holds.
    static bool verifica(const QString& objetivo, const QString& pin) {
        return testing_support::await(
            programa->container().get<PinErpRemoteDataSource>().verificar(cash_cut::negocio().id, objetivo, pin));
    }

    // After a sign-out of the acting employee: types `pin` at the PIN entry.
    static bool teclearEnLaEntrada(const QString& pin, const QString& idEsperado) {
        // The guard changes its screen some time after the sign-out, so the PIN screen is awaited
        // and its pointer fetched afterwards.
        if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(programa->guard()->screen()) != nullptr; }))
            return false;
        auto* teclado = qobject_cast<PinLoginScreen*>(programa->guard()->screen());
        for (QChar c : pin) teclado->onNumberPressed(c.digitValue());
        const ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
        // Waits for the expected id and not just for someone signed in, so a PIN that belongs to
        // another employee ends in false.
        return waitUntil([&] { return activo.empleadoActivo() && activo.empleadoActivo()->id == idEsperado; });
    }

    static Programa* programa;
};
Programa* PinErpDialogo::programa = nullptr;

TEST_F(PinErpDialogo, ElSextoDigitoEntraYUnErrorVaciaLosPuntos) {
    auto d = nuevo(DialogoPinErp::Fase::acceso, cash_cut::negocio().admin);
    QSignalSpy fin(d.get(), &QDialog::finished);
    EXPECT_FALSE(d->botonGuardar()->isVisible());
    // Five of the six digits: nothing is sent yet, which the count of zero confirms. The next key
    // completes 999221, one digit away from the right PIN.
    teclear(d.get(), u"99922"_s);
    EXPECT_EQ(d->pin().size(), 5);
    EXPECT_EQ(fin.count(), 0);
    teclear(d.get(), u"1"_s);
    // The sixth digit sends the PIN without a save button, so the message is read once the dialog
    // is free again.
    ASSERT_TRUE(libre(d.get()));
    EXPECT_EQ(d->textoError(), u"PIN de ERP incorrecto."_s);
    EXPECT_TRUE(d->pin().isEmpty());
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {390, 844}, u"erp_pin_entrada_390"_s);
    // The next digit clears the message; a seventh is never taken.
    teclear(d.get(), u"9"_s);
    EXPECT_TRUE(d->textoError().isEmpty());
    ui_test::click(d->tecla(u"borrar"_s));
    EXPECT_TRUE(d->pin().isEmpty());
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {1280, 800}, u"erp_pin_entrada_1280"_s);
    // The field must be empty here. With the earlier 9 still in it, the first five keys would
    // complete 999922 and send a wrong PIN.
    teclear(d.get(), u"999222"_s);
    ASSERT_TRUE(waitUntil([&] { return fin.count() == 1; }, kRespuestaPin));
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(PinErpDialogo, ConfigurarLaPrimeraVezYLosErroresDelFormulario) {
    auto d = nuevo(DialogoPinErp::Fase::nuevo, kNuevoAdmin);
    QSignalSpy fin(d.get(), &QDialog::finished);
    EXPECT_TRUE(d->botonGuardar()->isVisible());
    // Four digits are too few. The refusal keeps them, so the 66 typed next completes 445566.
    teclear(d.get(), u"4455"_s);
    ui_test::click(d->botonGuardar());
    EXPECT_EQ(d->textoError(), u"El PIN debe ser exactamente de 6 dígitos."_s);
    teclear(d.get(), u"66"_s);
    // After the sixth digit the keys go to the confirmation; an empty one takes no delete.
    ui_test::click(d->tecla(u"borrar"_s));
    EXPECT_EQ(d->pin(), u"445566"_s);
    // Five digits do not match 445566. They also stay after the message, and a single 6 completes
    // the confirmation.
    teclear(d.get(), u"44556"_s);
    ui_test::click(d->botonGuardar());
    EXPECT_EQ(d->textoError(), u"Los PINs no coinciden. Verifica e intenta de nuevo."_s);
    EXPECT_EQ(d->confirmacion(), u"44556"_s);
    teclear(d.get(), u"6"_s);
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {390, 844}, u"erp_pin_configurar_390"_s);
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {1280, 800}, u"erp_pin_configurar_1280"_s);
    ui_test::click(d->botonGuardar());
    // Keys pressed while saving are ignored.
    teclear(d.get(), u"1"_s);
    ASSERT_TRUE(waitUntil([&] { return fin.count() == 1; }, kRespuestaPin));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Still six digits: the extra 1 was not added and the dialog was accepted with what had been
    // typed before saving.
    EXPECT_EQ(d->confirmacion(), u"445566"_s);
    EXPECT_TRUE(verifica(kNuevoAdmin, u"445566"_s));
}

TEST_F(PinErpDialogo, UnGuardadoFallidoConservaLosDigitos) {
    auto d = nuevo(DialogoPinErp::Fase::nuevo, kNuevoAdmin);
    // Another employee's access PIN.
    teclear(d.get(), u"333333333333"_s);
    // Both halves read 333333, so the form's own checks pass and the refusal comes from the
    // server.
    ui_test::click(d->botonGuardar());
    ASSERT_TRUE(libre(d.get()));
    EXPECT_EQ(d->textoError(), u"Error al guardar PIN: El PIN ya está en uso por otro empleado del negocio."_s);
    EXPECT_EQ(d->pin(), u"333333"_s);
    EXPECT_EQ(d->confirmacion(), u"333333"_s);
    // With the digits kept and the button enabled, the user can correct and save again in the same
    // dialog.
    EXPECT_TRUE(d->botonGuardar()->isEnabled());
}

TEST_F(PinErpDialogo, CambiarloPidePrimeroElActual) {
    // Stores 727272 through the database function, so the dialog starts with a PIN to replace.
    BackendFixture::instance().exec(u"select interno.pines_aplicar($1, $2::uuid, null, '727272')"_s,
                                    {kNuevoAdmin, cash_cut::negocio().id});
    auto d = nuevo(DialogoPinErp::Fase::actual, kNuevoAdmin);
    QSignalSpy fin(d.get(), &QDialog::finished);
    // As in the entry form, there is no save button in this phase: the sixth digit sends the PIN.
    EXPECT_FALSE(d->botonGuardar()->isVisible());
    teclear(d.get(), u"727270"_s);
    ASSERT_TRUE(libre(d.get()));
    EXPECT_EQ(d->textoError(), u"PIN actual incorrecto."_s);
    EXPECT_EQ(d->fase(), DialogoPinErp::Fase::actual);
    // The wrong 727270 has been cleared by now, so these six digits form a whole new attempt.
    teclear(d.get(), u"727272"_s);
    // The right PIN does not close the dialog; it moves on to the new one, with the field emptied
    // for it.
    ASSERT_TRUE(waitUntil([&] { return d->fase() == DialogoPinErp::Fase::nuevo; }, kRespuestaPin));
    EXPECT_TRUE(d->pin().isEmpty());
    teclear(d.get(), u"838383838383"_s);
    ui_test::click(d->botonGuardar());
    ASSERT_TRUE(waitUntil([&] { return fin.count() == 1; }, kRespuestaPin));
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(verifica(kNuevoAdmin, u"838383"_s));
    // The replaced PIN must stop working; accepting the new one does not prove that by itself.
    EXPECT_FALSE(verifica(kNuevoAdmin, u"727272"_s));
}

TEST_F(PinErpDialogo, ElBloqueoSeLeeEnLaLineaDeError) {
    // The lock is planted with 9 min 30 s left, and the message rounds up to 10 min. Once more
    // than 30 seconds have passed the text would read 9 min, so the test depends on answering
    // sooner than that. If the record already exists, only its end time changes.
    BackendFixture::instance().exec(
        u"insert into interno.intentos_pin(clave, fallos, nivel, bloqueado_hasta) values ($1, 0, 1, "
        "now() + interval '9 min 30 s') on conflict (clave) do update set bloqueado_hasta = excluded.bloqueado_hasta"_s,
        {clave(cash_cut::negocio().admin)});
    auto d = nuevo(DialogoPinErp::Fase::acceso, cash_cut::negocio().admin);
    teclear(d.get(), u"999222"_s);  // even the right PIN waits for the lock
    ASSERT_TRUE(libre(d.get()));
    EXPECT_EQ(d->textoError(), u"Demasiados intentos fallidos. Intenta de nuevo en 10 min."_s);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PinErpDialogo, SolicitarAccesoAbreSegunElEstadoYRechazaAUnCajero) {
    ActiveEmpleadoProvider& activo = programa->container().get<ActiveEmpleadoProvider>();
    // Marco has a finance PIN: the entry form.
    auto tarea = DialogoPinErp::solicitarAcceso(programa->root.get(), DialogoPinErp::serviciosDe(programa->container()));
    DialogoPinErp* d = cash_cut::dialogo<DialogoPinErp>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->modoConfiguracion());
    ui_test::click(d->botonCancelar());
    // The task stays pending while the dialog is open; cancelling completes it with false.
    EXPECT_FALSE(testing_support::await(std::move(tarea)));

    // A cashier acting: the refusal and no dialog.
    testing_support::await(activo.logoutEmpleado());
    ASSERT_TRUE(teclearEnLaEntrada(u"333333"_s, cash_cut::negocio().cajero));
    // Tries both ways in, access and set-up, since each refuses with its own text.
    for (bool configurar : {false, true}) {
        auto s = DialogoPinErp::serviciosDe(programa->container());
        const bool r = testing_support::await(configurar ? DialogoPinErp::solicitarConfiguracion(programa->root.get(), s)
                                                         : DialogoPinErp::solicitarAcceso(programa->root.get(), s));
        EXPECT_FALSE(r);
        EXPECT_EQ(FloatingMessages::lastText(),
                  configurar ? u"Solo los administradores pueden configurar el PIN de la Consola ERP."_s
                             : u"Solo los administradores pueden acceder a la Consola ERP."_s);
        EXPECT_EQ(cash_cut::dialogosVisibles<DialogoPinErp>(), 0);
    }
    // The other tests share this program and expect the administrator, so the cashier signs out
    // and the administrator comes back.
    testing_support::await(activo.logoutEmpleado());
    ASSERT_TRUE(teclearEnLaEntrada(u"222222"_s, cash_cut::negocio().admin));
}

}  // namespace
