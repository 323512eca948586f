// The device-linking sheets driven through their widgets on the offscreen platform.

#include "sales_world.h"

#include "core/platform/identity/cloud_functions.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"
#include "core/platform/scanner/camera_frame_reader.h"
#include "presentation/screens/vinculaciones/escaner_codigo_vinculo.h"
#include "presentation/widgets/qr_code_view.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Drives the linking sheets with simulated clicks and keys and reads back their messages, fields
// and buttons. The terminal sheet sends a six-digit code, typed or read by the camera, to a cloud
// function; the pairing sheet creates or joins a shared cart through the cart sync provider. The
// codes sent to the function belong to no terminal, so these tests expect its refusal. The camera
// source is one setting for the whole process, so the tests that depend on it set it themselves
// before opening the scanner.
TEST(Vinculaciones, HubShowsItsThreeCards) {
    VinculacionesSheet hub;
    hub.resize(520, 420);
    hub.setVisible(true);
    const auto botones = hub.findChildren<QPushButton*>();
    ASSERT_EQ(botones.size(), 3);
    testing_support::grabToPng(&hub, u"vinculaciones_hub"_s);
    int code = -1;
    QObject::connect(&hub, &BottomSheet::finished, [&](int c) { code = c; });
    // The second card is the terminal one. The result is read right after the click, so the sheet
    // has to finish within it.
    QTest::mouseClick(botones[1], Qt::LeftButton);
    EXPECT_EQ(code, VinculacionesSheet::terminal);
}

TEST(Vinculaciones, TerminalSheetChecksTheCodeAndShowsTheFunctionsRefusal) {
    SalesWorld w;
    CloudFunctions functions(&w.host->messenger);
    VincularPcSheet sheet(&functions);
    sheet.resize(520, 420);
    sheet.setVisible(true);
    // Five digits stop at the sheet's own length check. They stay in the field, so the single key
    // typed later makes 123459.
    QTest::keyClicks(sheet.campoCodigo(), u"12345"_s);
    QTest::mouseClick(sheet.botonAutorizar(), Qt::LeftButton);
    EXPECT_EQ(sheet.error(), u"El código debe tener 6 dígitos."_s);
    // A code no terminal shows: the function's own message, entry enabled again.
    QTest::keyClicks(sheet.campoCodigo(), u"9"_s);
    QTest::mouseClick(sheet.botonAutorizar(), Qt::LeftButton);
    // The button is disabled while the call is under way, which makes its return to enabled the
    // sign that an answer arrived.
    EXPECT_FALSE(sheet.botonAutorizar()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet.botonAutorizar()->isEnabled(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(sheet.error().isEmpty());
    EXPECT_TRUE(sheet.exito().isEmpty());
    testing_support::grabToPng(&sheet, u"vincular_pc_error"_s);
}

TEST(Vinculaciones, PairingSheetCreatesACodeJoinsAndUnlinks) {
    SalesWorld w;
    CartProvider cart;
    CartSyncProvider sync(w.rtdb.get());
    sync.update(&cart, {}, w.negocio);
    VincularDispositivoSheet sheet(sync, true);
    sheet.resize(520, 640);
    sheet.setVisible(true);
    testing_support::grabToPng(&sheet, u"vincular_carrito_sin_par"_s);
    QTest::keyClicks(sheet.campoCodigo(), u"12345"_s);
    // Awaiting the action itself instead of clicking lets the test go on exactly when the attempt
    // is over.
    await(sheet.unir());
    EXPECT_EQ(sheet.error(), u"El código debe tener 6 dígitos."_s);
    // The field now holds 123450, long enough to pass the length check and reach the lookup.
    QTest::keyClicks(sheet.campoCodigo(), u"0"_s);
    await(sheet.unir());
    EXPECT_EQ(sheet.error(), u"Código no encontrado. Verifica e intenta de nuevo."_s);
    // A successful creation must also clear the message left by the failed join.
    await(sheet.crear());
    ASSERT_TRUE(sync.code());
    EXPECT_TRUE(sheet.error().isEmpty());
    testing_support::grabToPng(&sheet, u"vincular_carrito_anfitrion"_s);
    await(sync.unpair());
    EXPECT_FALSE(sync.code());

    // Without a business the sheet says so and is usable again.
    CartSyncProvider sinNegocio(w.rtdb.get());
    // This provider never received update(), so it has no business to host a cart for.
    VincularDispositivoSheet otra(sinNegocio, false);
    await(otra.crear());
    EXPECT_EQ(otra.error(), u"No se pudo crear la caja (sin negocio activo)."_s);
}

}  // namespace

namespace {

// Makes a picture that can stand in for a camera frame and returns its path. The 300-pixel code at
// (60, 20) leaves margins of 60 at the sides and 20 above and below in the 420 by 340 frame; a QR
// reader needs that blank border. The process id in the name keeps test programs running at the
// same time from overwriting each other's file.
QString fotoQrPc(const QString& texto) {
    QrCodeView vista;
    vista.setText(texto);
    vista.resize(300, 300);
    QImage marco(420, 340, QImage::Format_RGB32);
    marco.fill(Qt::white);
    QPainter p(&marco);
    p.drawImage(60, 20, vista.grab().toImage());
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString ruta = QDir(QDir::tempPath()).filePath(u"qr_pc_%1.png"_s.arg(QCoreApplication::applicationPid()));
    marco.save(ruta);
    return ruta;
}

}  // namespace

TEST(Vinculaciones, TerminalSheetScansTheCodeFromTheCameraAndAuthorisesIt) {
    SalesWorld w;
    CloudFunctions functions(&w.host->messenger);
    CameraFrameReader::setSource(fotoQrPc(u"654321"_s));
    VincularPcSheet sheet(&functions);
    sheet.resize(390, 560);
    sheet.setVisible(true);
    sheet.resize(390, 560);
    testing_support::grabToPng(&sheet, u"vincular_pc_entrada_390"_s);
    sheet.resize(1280, 720);
    testing_support::grabToPng(&sheet, u"vincular_pc_entrada_1280"_s);
    sheet.resize(390, 560);
    ASSERT_TRUE(sheet.botonEscanear()->isEnabled());
    QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
    ASSERT_TRUE(sheet.escaneando());
    EXPECT_FALSE(sheet.campoCodigo()->isVisible());
    EXPECT_EQ(sheet.escaner()->vista()->height(), EscanerCodigoVinculo::kAlto);
    sheet.resize(390, 560);
    testing_support::grabToPng(&sheet, u"vincular_pc_escaner_390"_s);
    // The code read goes into the field and is sent at once: no terminal shows it.
    ASSERT_TRUE(waitUntil([&] { return !sheet.escaneando(); }, std::chrono::seconds(15)));
    EXPECT_EQ(sheet.campoCodigo()->text(), u"654321"_s);
    // An enabled button alone would not prove that the function answered, so the wait also asks
    // for an error text.
    ASSERT_TRUE(waitUntil([&] { return sheet.botonAutorizar()->isEnabled() && !sheet.error().isEmpty(); },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(sheet.exito().isEmpty());
    // Clears the shared source so that later tests in this process do not scan this picture.
    CameraFrameReader::setSource(QString());
}

TEST(Vinculaciones, TerminalSheetWithoutACameraSaysSoAndKeepsTheEntry) {
    SalesWorld w;
    CloudFunctions functions(&w.host->messenger);
    CameraFrameReader::setSource(QString());
    // With a real camera the click would open the scanner, and the refusal could not be observed.
    if (CameraFrameReader::hasCamera()) GTEST_SKIP() << "this machine has a camera";
    VincularPcSheet sheet(&functions);
    sheet.resize(390, 560);
    sheet.setVisible(true);
    QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
    EXPECT_FALSE(sheet.escaneando());
    EXPECT_TRUE(sheet.campoCodigo()->isVisible());
    EXPECT_TRUE(sheet.botonEscanear()->isEnabled());
}
