// A newcomer's first day on this machine's local parts: signs in on the sign-in
// screen with the SMS code the back end logged, links Google through the
// stand-in's page, authorises a second terminal by scanning its link code from
// a picture, and prints a receipt to a queue that fails: it is reported as not
// printed.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/platform/cups_printer_backend.h"
#include "core/platform/cups_spooler.h"
#include "core/platform/cups_spooler_maintenance.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/google_auth_service.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/realtime_database.h"
#include "core/platform/scanner/camera_frame_reader.h"
#include "core/printing/print_service.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/services/printer_transport.h"
#include "engine/event_channel.h"
#include "identity_standin_helpers.h"
#include "identitykit/google_sign_in.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"
#include "presentation/widgets/qr_code_view.h"
#include "private_cupsd.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Follows one user through sign-in, Google linking, authorising a second terminal and a failed
// print, in a single test whose steps build on each other. The uid obtained at sign-in is written
// into the database rows and must come back as the user of the second terminal. Two live apps run
// side by side, each with its own messenger and session, and they meet only through the back end
// and the scanned picture. The stub class here answers every direct printer call with nothing, so
// the receipt can only travel through the CUPS queue.
class OnlyQueues : public RawPrinterBackend {
public:
    QCoro::Task<std::optional<int>> connect(RawPrinterKind, QString) override { co_return std::nullopt; }
    QCoro::Task<bool> send(int, QByteArray) override { co_return false; }
    QCoro::Task<> disconnect(int) override { co_return; }
    QCoro::Task<> sendNetwork(QString, int, QByteArray) override { co_return; }
    QCoro::Task<QStringList> installedUsbPrinters() override { co_return QStringList{}; }
    bool bluetoothAvailable() const override { return false; }
    std::unique_ptr<EventSubscription> discover(RawPrinterKind) override { return nullptr; }
};

TEST(NewcomerRoad, PhoneSignInGoogleLinkScannedTerminalAndAFailedReceipt) {
    // Theme and locale are installed on the application before the first widget is built, so the
    // screens start out with both.
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    ui_test::LiveApp app;
    // The auth pointer is used in nearly every later step, so the test stops here if it is null.
    ASSERT_NE(app.auth(), nullptr);

    // 1. The sign-in screen: phone, terms, "Enviar código", the code from the back end.
    RealtimeDatabase rtdb(&app.messenger());
    VinculacionTerminalProvider propia(app.auth(), &rtdb);
    LoginPhoneScreen screen(propia, app.auth(), u"https://cobalu.mx"_s);
    screen.resize(390, 844);
    screen.show();
    // Buttons are found by object name, and findChild returns null for an unknown one, so renaming
    // a button in the screen breaks this test.
    QTest::mouseClick(screen.findChild<QPushButton*>(u"botonOtrosMetodos"_s), Qt::LeftButton);
    const QString telefono = testing_support::nuevoTelefono();
    // Types the number without its first three characters. The check on phoneNumber below expects
    // the full number, so the screen has to put the prefix back.
    QTest::keyClicks(screen.campoTelefono(), telefono.mid(3));
    screen.casillaTerminos()->setChecked(true);
    QTest::mouseClick(screen.findChild<QPushButton*>(u"botonEnviarCodigo"_s), Qt::LeftButton);
    // The code is requested asynchronously; reading the logged SMS before the screen waits for it
    // could find none.
    ASSERT_TRUE(waitUntil([&] { return screen.esperandoCodigo(); }, 15s));
    QTest::keyClicks(screen.campoCodigo(), testing_support::ultimoCodigoSms(telefono));
    ui_test::screenshot(&screen, {390, 844}, u"recorrido_codigo_sms_390"_s);
    ui_test::screenshot(&screen, {1280, 800}, u"recorrido_codigo_sms_1280"_s);
    QTest::mouseClick(screen.botonVerificar(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return app.auth()->currentUser().has_value(); }, 15s));
    // Kept for the rows inserted below and for the final comparison with the second terminal's
    // user.
    const QString uid = app.auth()->currentUser()->uid;
    EXPECT_EQ(app.auth()->currentUser()->phoneNumber, telefono);

    // 2. Google through the stand-in's page.
    testing_support::NavegadorGoogle navegador;
    navegador.correo = testing_support::nuevoCorreoGoogle("recien");
    // The browser hook is static, so it is set just before linking and cleared right after, while
    // navegador still exists.
    identitykit::GoogleSignIn::setBrowser(navegador.abridor());
    EXPECT_EQ(await(GoogleAuthService::linkToCurrentUser(*app.auth()), 30s), navegador.correo);
    identitykit::GoogleSignIn::setBrowser({});
    EXPECT_TRUE(app.auth()->currentUser()->providerIds.contains(u"google.com"_s));

    // The newcomer's sign-up is approved: owner of a business of their own.
    auto& be = testing_support::BackendFixture::instance();
    const QString negocio = testing_support::BackendFixture::newUuid();
    // The profile and the business refer to each other, so the profile goes in first without a
    // business, then the business with its owner, and an update closes the circle.
    be.exec(u"insert into profiles (id, display_name, rol, telefono) values ($1, 'Nueva', 'admin', $2)"_s, {uid, telefono});
    be.exec(u"insert into negocios (id, nombre, id_profile) values ($1::uuid, 'Café Nuevo', $2)"_s, {negocio, uid});
    be.exec(u"update profiles set id_negocio = $2::uuid where id = $1"_s, {uid, negocio});

    // 3. A second terminal shows its link code; the newcomer scans a picture of it.
    ui_test::LiveApp terminal;
    // Uses the second app's messenger, so this provider works with the terminal's session and not
    // the newcomer's.
    RealtimeDatabase rtdbTerminal(&terminal.messenger());
    VinculacionTerminalProvider vinculacion(terminal.auth(), &rtdbTerminal);
    await(vinculacion.iniciar());
    // The code is an optional that is dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(vinculacion.state().codigo);
    QrCodeView qr;
    qr.setText(*vinculacion.state().codigo);
    qr.resize(300, 300);
    // Leaves white around the 300 pixel code: drawn at 60, 20 it has 60 on the left and right (60
    // + 300 + 60 = 420) and 20 above and below (20 + 300 + 20 = 340).
    QImage foto(420, 340, QImage::Format_RGB32);
    foto.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is saved.
    QPainter(&foto).drawImage(60, 20, qr.grab().toImage());
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's picture.
    const QString ruta = QDir(QDir::tempPath()).filePath(u"recorrido_qr_%1.png"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(foto.save(ruta));
    CameraFrameReader::setSource(ruta);
    // Built on the first app's messenger, so the authorisation is sent in the newcomer's session.
    CloudFunctions functions(&app.messenger());
    VincularPcSheet sheet(&functions);
    sheet.resize(390, 560);
    sheet.setVisible(true);
    QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
    // Waits for either outcome, so a refusal ends the wait at once and its text appears in the
    // failed check.
    ASSERT_TRUE(waitUntil([&] { return !sheet.exito().isEmpty() || !sheet.error().isEmpty(); }, 30s));
    EXPECT_EQ(sheet.exito(), u"¡Terminal autorizada con éxito!"_s) << sheet.error().toStdString();
    CameraFrameReader::setSource(QString());
    // Nobody signs in on the terminal by hand; its provider has to notice the authorisation and
    // open the session by itself.
    ASSERT_TRUE(waitUntil([&] { return terminal.auth()->currentUser().has_value(); }, 15s));
    EXPECT_EQ(terminal.auth()->currentUser()->uid, uid);

    // 4. A receipt to the queue that fails is reported, not taken as printed.
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.running()) << cupsd.error().toStdString();
    ASSERT_TRUE(cupsd.addQueue(u"caja_nueva"_s, u"falla:"_s)) << cupsd.error().toStdString();
    auto spooler = std::make_shared<CupsSpooler>(cupsd.server());
    CupsPrinterBackend backend(std::make_shared<OnlyQueues>(), spooler);
    CupsSpoolerMaintenance upkeep(spooler);
    // Half of the 60 seconds allowed to the send below, which leaves the transport time to report
    // the failure before the test's own wait runs out.
    upkeep.setCheckBound(30s);
    PrinterTransport transport(backend, upkeep);
    PrintService service([] { return QDateTime::currentDateTime(); }, PrintLinks{});
    CashierReceiptInput recibo;
    recibo.venta.folio = u"1"_s;
    recibo.venta.total = recibo.venta.subtotal = 45;
    recibo.nombreNegocio = u"Café Nuevo"_s;
    // Stays empty if the send returns normally, and then the prefix check below fails: a receipt
    // taken as printed cannot pass.
    QString fallo;
    try {
        await(transport.sendToUsbPrinter(u"caja_nueva"_s, u"Caja"_s, service.generateCashierReceiptBytes(recibo)), 60s);
    } catch (const std::exception& e) {
        fallo = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(fallo.startsWith(u"Windows Spooler reportó error"_s)) << fallo.toStdString();
    // Asks the spooler itself, so the failure is confirmed by the state of the queue and not only
    // by the error text.
    EXPECT_TRUE(spooler->queueStopped(u"caja_nueva"_s));

    terminal.signOut();
    app.signOut();
}

}  // namespace
