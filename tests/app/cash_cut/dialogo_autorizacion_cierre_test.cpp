// The PIN that authorises a cashier's close, with a cashier acting on
// the device: who may authorise, what each refusal says under the field, the
// id recorded, the back end's lock, and one alert however often Enter is hit.

#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QUuid>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/storage/device_preferences.h"
#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/realtime_database.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/screens/caja/dialogo_autorizacion_cierre_caja.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The key under which the back end counts failed PINs: the business and the cashier signed in on
// the device. Failures therefore add up for her, whoever's PIN was typed.
QString clave() { return u"negocio:"_s + cash_cut::negocio().id + u":"_s + cash_cut::negocio().cajero; }
// Built from the business id, so setup and teardown arrive at the same id without storing it.
QString adminApagado() { return u"cc-admin-off-"_s + cash_cut::negocio().id.left(8); }

// The inner select sits inside coalesce, so the query returns a row even when the key has no
// entry, and that reads as 0 failures.
int fallosRegistrados() {
    return BackendFixture::instance()
        .queryOne(u"select coalesce((select fallos from interno.intentos_pin where clave = $1), 0) as n"_s, {clave()})
        .value(u"n"_s)
        .toInt();
}

// All tests share one running program with the cashier signed in, started once because that is the
// slow part. What must not leak from one test to the next is the failure count, which TearDown
// removes; each test opens a dialog of its own.
class AutorizacionCierre : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(cash_cut::negocio().cajero, u"333333"_s));
        // An administrator whose access is switched off.
        auto& be = BackendFixture::instance();
        // Both inserts ignore conflicts, so rows left by an interrupted run do not stop the suite.
        // The false in estado_acceso below is what switches Rita's access off.
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($2, 'Rita', "
                "'admin', $1::uuid) on conflict (id) do nothing"_s,
                {cash_cut::negocio().id, adminApagado()});
        be.exec(u"insert into public.empleados_negocio(id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso) "
                "values ($2, $1::uuid, '778899', 'admin', 'Rita', false) on conflict do nothing"_s,
                {cash_cut::negocio().id, adminApagado()});
    }
    static void TearDownTestSuite() {
        auto& be = BackendFixture::instance();
        // Removed in the reverse order of the inserts: the employee row first, then the profile.
        be.exec(u"delete from public.empleados_negocio where id = $1"_s, {adminApagado()});
        be.exec(u"delete from public.profiles where id = $1"_s, {adminApagado()});
        delete programa;
        programa = nullptr;
        cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().cajero);
    }
    // Without this, the failure left by the refusals test or the lock set by the next one would
    // carry over into later tests.
    void TearDown() override {
        BackendFixture::instance().exec(u"delete from interno.intentos_pin where clave = $1"_s, {clave()});
    }

    // Opens a dialog without blocking, so the test can go on to type into it. The program's root
    // is its parent, yet callers keep it in a unique_ptr: deleting a child first takes it off its
    // parent, so it is not deleted twice. With conBackEnd false the sales service is null and only
    // the check on the device is left.
    DialogoAutorizacionCierreCaja* nuevo(double contado, double esperado, bool conBackEnd = true,
                                         const QString& idCorte = u"corte-prueba"_s) {
        auto servicios = DialogoAutorizacionCierreCaja::serviciosDe(programa->container());
        if (!conBackEnd) servicios.ventas = nullptr;
        auto* d = new DialogoAutorizacionCierreCaja(servicios, u"Ana"_s, idCorte, cash_cut::negocio().id, contado,
                                                    esperado, programa->root.get());
        d->open();
        return d;
    }
    static QLineEdit* campo(QDialog* d) { return d->findChild<QLineEdit*>(u"campoPinCierre"_s); }
    static QString error(QDialog* d) { return d->findChild<QLabel*>(u"errorPinCierre"_s)->text(); }
    static void escribir(QDialog* d, const QString& pin) {
        // The tests reuse one dialog for several PINs; without clearing, new digits would be added
        // to the old ones.
        campo(d)->clear();
        QTest::keyClicks(campo(d), pin);
    }

    // A pointer rather than an object, so that the program starts and ends with the suite and not
    // with the static variables.
    static Programa* programa;
};
Programa* AutorizacionCierre::programa = nullptr;

struct Rechazo {
    const char* caso;
    const char* pin;
    const char* mensaje;
    int fallosDespues;  // attempts the back end counted for this device's user
};

// The rows share one dialog and one failure counter, so their order matters. The short PIN and the
// waiter's PIN leave the count at 0, the unknown PIN raises it to 1, and Rita's, which belongs to
// someone, is expected to bring it back to 0.
TEST_F(AutorizacionCierre, RefusalsStayOpenWithTheirMessageUnderTheField) {
    const Rechazo casos[] = {
        {"cinco dígitos, sin consultar", "33333", "Ingresa tu PIN de 6 dígitos.", 0},
        {"mesero en turno", "444444", "PIN incorrecto. Ingresa tu PIN de 6 dígitos.", 0},
        {"nadie", "909090", "PIN incorrecto. Ingresa tu PIN de 6 dígitos.", 1},
        {"administrador con acceso apagado", "778899",
         "Error al verificar PIN: No está en turno", 0},
    };
    std::unique_ptr<DialogoAutorizacionCierreCaja> d(nuevo(600, 650));
    for (const Rechazo& c : casos) {
        SCOPED_TRACE(c.caso);
        escribir(d.get(), QString::fromUtf8(c.pin));
        ui_test::click(d->findChild<QPushButton*>(u"botonAutorizarCierre"_s));
        // verificando() is also false before a check begins, so the wait asks for a message as
        // well.
        ASSERT_TRUE(waitUntil([&] { return !d->verificando() && !error(d.get()).isEmpty(); }));
        EXPECT_EQ(error(d.get()), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->resultado());
        EXPECT_EQ(fallosRegistrados(), c.fallosDespues);
    }
    // Taken after the last refusal, so both pictures include a message under the field.
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {390, 844}, u"autorizacion_cierre_390"_s);
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {1280, 800}, u"autorizacion_cierre_1280"_s);
}

TEST_F(AutorizacionCierre, TheBackEndsLockReadsUnderTheField) {
    // The upsert sets the lock whether or not the key already has a row. The remaining time, just
    // under 4 min 30 s when it is read, is shown as 5 min, so minutes are rounded up. The half
    // minute above 4 keeps a slow run from changing the text.
    BackendFixture::instance().exec(
        u"insert into interno.intentos_pin(clave, fallos, nivel, bloqueado_hasta) values ($1, 5, 1, "
        "now() + interval '4 min 30 s') on conflict (clave) do update set bloqueado_hasta = excluded.bloqueado_hasta"_s,
        {clave()});
    std::unique_ptr<DialogoAutorizacionCierreCaja> d(nuevo(600, 650));
    escribir(d.get(), u"222222"_s);  // even a good PIN waits for the lock
    QTest::keyClick(campo(d.get()), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !d->verificando() && !error(d.get()).isEmpty(); }));
    EXPECT_EQ(error(d.get()), u"Demasiados intentos fallidos. Intenta de nuevo en 5 min."_s);
    EXPECT_FALSE(d->resultado());
}

TEST_F(AutorizacionCierre, OwnPinPassesOnTheDeviceWithoutTheBackEnd) {
    // The device checks the PIN against its offline copy, which the sign-in fetches after the PIN entry.
    const QString copia = ActiveEmpleadoProvider::offlineKey(cash_cut::negocio().id);
    // The copy counts as ready once it contains the cashier's id; a missing preference reads as
    // empty text and keeps the wait going.
    ASSERT_TRUE(waitUntil([&] {
        return programa->app.prefs().getString(copia).value_or(QString()).contains(cash_cut::negocio().cajero);
    }, std::chrono::seconds(30)));
    std::unique_ptr<DialogoAutorizacionCierreCaja> d(nuevo(600, 650, false));
    // The spy is connected before Enter is pressed, so a dialog that finishes at once is still
    // counted.
    QSignalSpy fin(d.get(), &QDialog::finished);
    escribir(d.get(), u"333333"_s);
    QTest::keyClick(campo(d.get()), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return fin.count() == 1; }));
    ASSERT_TRUE(d->resultado());
    EXPECT_EQ(d->resultado()->idAutorizador, cash_cut::negocio().cajero);
    EXPECT_EQ(d->resultado()->nombreAutorizador, u"Ana"_s);
    // The cut road test finds this same value in metodo_autorizacion once the register is closed.
    EXPECT_EQ(d->resultado()->metodo, u"pin_cajero"_s);
}

TEST_F(AutorizacionCierre, ShowsTheCountedCashOnly) {
    struct Caso {
        double contado, esperado;
        const char* mostrado;
    };
    // The amount keeps its two decimals even when there are no cents, unlike
    // CorteCajaFormato::monto. A count of zero is shown as an amount too, not left blank.
    for (const Caso& c : {Caso{950, 1000, "$950.00"}, Caso{0, 1000, "$0.00"}}) {
        std::unique_ptr<DialogoAutorizacionCierreCaja> d(nuevo(c.contado, c.esperado));
        EXPECT_EQ(d->findChild<QLabel*>(u"montoAutorizacion"_s)->text(), QString::fromUtf8(c.mostrado));
        EXPECT_FALSE(cash_cut::visibleText(d.get()).contains(u"1000"_s));
    }
}

TEST_F(AutorizacionCierre, AnAdministratorsPinRecordsHisIdAndEnterTwiceAlertsOnce) {
    // A fresh id for each run lets the search below pick out this close among alerts already
    // stored for the business.
    const QString idCorte = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<DialogoAutorizacionCierreCaja> d(nuevo(950, 1000, true, idCorte));
    QSignalSpy fin(d.get(), &QDialog::finished);
    escribir(d.get(), u"222222"_s);
    QTest::keyClick(campo(d.get()), Qt::Key_Return);
    // The second Enter follows with no wait between, to catch a dialog that would start a second
    // check or finish twice.
    QTest::keyClick(campo(d.get()), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return fin.count() >= 1; }));
    // Leaves time for a second finished signal, which the wait above would not have noticed.
    testing_support::pump(std::chrono::milliseconds(500));
    EXPECT_EQ(fin.count(), 1);
    ASSERT_TRUE(d->resultado());
    EXPECT_EQ(d->resultado()->idAutorizador, cash_cut::negocio().admin);  // who authorised, not who acts
    EXPECT_EQ(d->resultado()->nombreAutorizador, u"Marco"_s);

    RealtimeDatabase* rtdb = programa->app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    QList<QVariantMap> alertas;
    ASSERT_TRUE(waitUntil([&] {
        // Each try reads the whole node again, so the list is emptied first; otherwise one alert
        // would be added once per try.
        alertas.clear();
        const QVariant todo = await(rtdb->ref(u"negocios/"_s + cash_cut::negocio().id + u"/alertas_admin"_s).get());
        for (const QVariant& v : todo.toMap()) {
            const QVariantMap a = v.toMap();
            if (a.value(u"metadata"_s).toMap().value(u"id_corte"_s).toString() == idCorte) alertas.append(a);
        }
        return !alertas.isEmpty();
    }));
    testing_support::pump(std::chrono::milliseconds(300));
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_EQ(alertas[0].value(u"tipo"_s).toString(), u"cierre_caja"_s);
    EXPECT_DOUBLE_EQ(alertas[0].value(u"monto"_s).toDouble(), 950);
    // The difference is counted minus expected, 950 - 1000 = -50, with the sign after the currency
    // sign.
    EXPECT_TRUE(alertas[0].value(u"motivo"_s).toString().endsWith(u"(Dif: $-50.00)"_s))
        << alertas[0].value(u"motivo"_s).toString().toStdString();
    // Despite its name, cajeroId carries the id of the administrator who authorised, not that of
    // the cashier on the device.
    EXPECT_EQ(alertas[0].value(u"cajeroId"_s).toString(), cash_cut::negocio().admin);
}

TEST_F(AutorizacionCierre, CloseButtonAnswersNothing) {
    auto servicios = DialogoAutorizacionCierreCaja::serviciosDe(programa->container());
    // Starts out holding a value, so that finding it empty at the end proves mostrar answered with
    // nothing.
    std::optional<ResultadoAprobacionCierre> r{ResultadoAprobacionCierre{}};
    bool listo = false;
    // The lambda takes everything as parameters because the closure is gone once this statement
    // ends: captures would dangle when the coroutine resumes, while parameters live in its frame.
    // The task starts at once and suspends while the dialog is open, so the test can go on to
    // press its button.
    [](auto s, auto* r, bool* listo, QWidget* ctx) -> QCoro::Task<> {
        *r = co_await DialogoAutorizacionCierreCaja::mostrar(ctx, s, u"Ana"_s, u"c"_s, cash_cut::negocio().id, 10, 10);
        *listo = true;
    }(servicios, &r, &listo, programa->root.get());
    auto* d = cash_cut::dialogo<DialogoAutorizacionCierreCaja>();
    ASSERT_NE(d, nullptr);
    ui_test::click(d->findChild<QPushButton*>(u"botonCerrarAutorizacion"_s));
    // listo is set after the result is stored, so r may be read once it is true. The wait also
    // keeps both locals alive until the coroutine has written to them.
    ASSERT_TRUE(waitUntil([&] { return listo; }));
    EXPECT_FALSE(r);
}

}  // namespace
