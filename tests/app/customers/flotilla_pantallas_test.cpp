// The fleet manager's errand form and finance screen under his own token: an
// errand filed with the ticket's customer (checks in order, fee 12.5, default
// origin, two tasks), its PIN sent by a chat link with "/52" always in front;
// the finances with a delivered errand and a payment report that shows
// PENDIENTE after the reload. Screenshots at phone and wide sizes.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/flotilla/dialogo_mandado_creado.h"
#include "presentation/screens/flotilla/flotilla_finanzas_screen.h"
#include "presentation/screens/flotilla/formulario_mandado_screen.h"
#include "presentation/screens/flotilla/modal_reportar_pago_flotilla.h"
#include "presentation/widgets/floating_messages.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Works the errand form and the finance screen with simulated keys and clicks against the test
// back end, then compares what they show with the stored rows. SetUp gives each fixture test a new
// fleet, its manager and a client with his token. The errand goes from the cart's customer through
// the form to the server, and returns as a dialog and a chat link. The finances go from seeded
// rows through the provider to the labels, and a payment modal feeds that same provider. Messages
// are read from the static FloatingMessages, so a host must be set while the screens run. The last
// test needs none of this.
class Flotilla : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        be = &BackendFixture::instance();
        flotilla = BackendFixture::newUuid();
        admin = u"gfin-"_s + flotilla;
        be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Gerente', 'fleet_manager')"_s, {admin});
        // Comes after the profile because it names the manager. No debt is given, and the finance
        // test counts on that when it expects $0.00.
        be->exec(u"insert into public.flotillas(id, nombre, id_administrador) values ($1::uuid, 'Rayo', $2)"_s, {flotilla, admin});
        const QString t = be->mintToken(admin);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(4000));
        // The provider lambda holds its own copy of the token, since the client asks for it after
        // SetUp has returned.
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
        FloatingMessages::setHost(&fondo);
        fondo.resize(390, 844);
        fondo.show();
    }
    // The host is a member of the fixture, so it is withdrawn before the fixture and its window
    // are destroyed.
    void TearDown() override { FloatingMessages::setHost(nullptr); }

    BackendFixture* be = nullptr;
    QString flotilla, admin;
    std::unique_ptr<backendkit::BackendClient> client;
    // Parent of the screens under test. These are locals of the test bodies and go first, leaving
    // the list of children before fondo could delete them.
    QWidget fondo;
};

// Types key by key instead of calling setText, so the field's own filters take part. The old text
// is selected first and the first key replaces it; an empty text sends no key and would leave the
// field as it was. A failed ASSERT leaves only this helper, not the test that called it.
void escribir(QWidget* raiz, const QString& nombre, const QString& texto) {
    auto* e = raiz->findChild<QLineEdit*>(nombre);
    ASSERT_NE(e, nullptr) << nombre.toStdString();
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

TEST_F(Flotilla, AManagerFilesAnErrandAndSendsItsPinByChat) {
    const QString cliente = BackendFixture::newUuid();
    // 52 plus eight random digits gives a ten-digit phone such as 5212345678. It starts with 52 on
    // purpose, for the check of the chat link at the end.
    const QString tel = u"52"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
    be->exec(u"insert into public.clientes(id, id_flotilla, nombre_completo, telefono) values ($1::uuid, $2::uuid, 'Rosa', $3)"_s,
             {cliente, flotilla, tel});
    CartProvider cart;
    QList<QUrl> abiertos;
    // The callback stores each link in abiertos instead of opening it, so the test can read it and
    // no other program is started.
    FormularioMandadoScreen pantalla(*client, cart, {{}, [&](QUrl u) { abiertos << u; }}, &fondo);
    pantalla.resize(390, 844);
    pantalla.show();
    EXPECT_TRUE(pantalla.findChild<QLabel*>(u"clienteMandado"_s)->text().startsWith(u"Ningún cliente seleccionado."_s));

    // Customer, fee and tasks are all missing at this point, so the message also shows that the
    // customer is checked first.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"registrarMandado"_s), Qt::LeftButton);
    EXPECT_EQ(FloatingMessages::lastText(), u"Por favor selecciona o registra un cliente para el mandado."_s);
    // Hands over the phone with separators, 5212345678 as "52-1234 5678"; the link must later hold
    // the digits alone. The form picks up the change of cart by itself.
    cart.setClienteYDireccion(cliente, u"Rosa"_s, tel.left(2) + u"-"_s + tel.mid(2, 4) + u" "_s + tel.mid(6), std::nullopt,
                              std::nullopt);
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"clienteMandado"_s)->text(), u"Rosa"_s);
    EXPECT_TRUE(pantalla.findChild<QLabel*>(u"direccionMandado"_s)->text().endsWith(u"Sin dirección seleccionada"_s));
    // Three kinds of bad fee, a zero, a text that is no number and nothing at all, must give the
    // same message.
    for (const QString& malo : {u"0"_s, u"abc"_s, QString()}) {
        pantalla.findChild<QLineEdit*>(u"costoEnvio"_s)->clear();
        if (!malo.isEmpty()) escribir(&pantalla, u"costoEnvio"_s, malo);
        else pantalla.provider().setCostoEnvio(QString());
        QTest::mouseClick(pantalla.findChild<QPushButton*>(u"registrarMandado"_s), Qt::LeftButton);
        EXPECT_EQ(FloatingMessages::lastText(), u"Ingresa un costo de envío válido."_s) << malo.toStdString();
    }
    // Picks a preset fee first and then types another over it; the 12.5 stored further down shows
    // that the typed one wins.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"tarifa_40"_s), Qt::LeftButton);
    EXPECT_TRUE(pantalla.findChild<QPushButton*>(u"tarifa_40"_s)->isChecked());
    pantalla.findChild<QLineEdit*>(u"costoEnvio"_s)->clear();
    escribir(&pantalla, u"costoEnvio"_s, u"12.5"_s);
    // Customer and fee are good by now, so the check that is left is the one for tasks.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"registrarMandado"_s), Qt::LeftButton);
    EXPECT_EQ(FloatingMessages::lastText(), u"Por favor agrega al menos una tarea a la lista."_s);
    escribir(&pantalla, u"nuevaTarea"_s, u"   "_s);
    QTest::keyClick(pantalla.findChild<QLineEdit*>(u"nuevaTarea"_s), Qt::Key_Return);
    // A task of spaces alone is dropped when it is entered, before the server sees it.
    EXPECT_TRUE(pantalla.provider().state().tareas.isEmpty());
    escribir(&pantalla, u"nuevaTarea"_s, u"Comprar 1 kg de tomate"_s);
    QTest::keyClick(pantalla.findChild<QLineEdit*>(u"nuevaTarea"_s), Qt::Key_Return);
    escribir(&pantalla, u"nuevaTarea"_s, u"Pasar por pan"_s);
    // The first task went in with the Return key and this one with the button, so both ways are
    // covered, and the order of entry is kept.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"agregarTarea"_s), Qt::LeftButton);
    EXPECT_EQ(pantalla.provider().state().tareas, (QStringList{u"Comprar 1 kg de tomate"_s, u"Pasar por pan"_s}));
    ui_test::screenshot(&pantalla, {1280, 800}, u"formulario_mandado_1280"_s);
    ui_test::screenshot(&pantalla, {390, 844}, u"formulario_mandado_390"_s);

    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"registrarMandado"_s), Qt::LeftButton);
    DialogoMandadoCreado* d = nullptr;
    // Searches from the top window, because the dialog need not be a child of the form itself, and
    // waits because it appears only after the server has answered.
    ASSERT_TRUE(waitUntil([&] { return (d = pantalla.window()->findChild<DialogoMandadoCreado*>()) != nullptr; }));
    // Looks the row up by customer, whose id is new in this test, so no folio has to be known
    // beforehand and the dialog's folio can be compared with the stored one.
    const QJsonObject fila = be->queryOne(
        u"select folio_mandado, pin_entrega, costo_envio::float8 as costo, total::float8 as total, nombre_origen, "
        u"nombre_destino, id_direccion, instrucciones_mandado, id_flotilla::text as id_flotilla from public.ventas "
        u"where id_cliente = $1::uuid"_s,
        {cliente});
    EXPECT_TRUE(QRegularExpression(u"^MAND-\\d{6}$"_s).match(fila.value(u"folio_mandado"_s).toString()).hasMatch());
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}$"_s).match(fila.value(u"pin_entrega"_s).toString()).hasMatch());
    EXPECT_DOUBLE_EQ(fila.value(u"costo"_s).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(fila.value(u"total"_s).toDouble(), 12.5);
    EXPECT_EQ(fila.value(u"nombre_origen"_s).toString(), u"Comercio / Ubicación Externa"_s);
    EXPECT_EQ(fila.value(u"nombre_destino"_s).toString(), u"Domicilio Particular"_s);
    // No address was chosen, so the id stays null and the destination falls back to its default
    // name.
    EXPECT_TRUE(fila.value(u"id_direccion"_s).isNull());
    EXPECT_EQ(fila.value(u"instrucciones_mandado"_s).toString(), u"Comprar 1 kg de tomate\nPasar por pan"_s);
    EXPECT_EQ(fila.value(u"id_flotilla"_s).toString(), flotilla);
    EXPECT_EQ(d->findChild<QLabel*>(u"folio"_s)->text(), u"Folio: "_s + fila.value(u"folio_mandado"_s).toString());
    ui_test::screenshotWithDialogs(&pantalla, {d}, u"mandado_creado_390"_s);

    QTest::mouseClick(d->findChild<QPushButton*>(u"enviarWhatsApp"_s), Qt::LeftButton);
    ASSERT_EQ(abiertos.size(), 1);
    // The fully encoded form is the text as it would be sent, so the checks below see the real
    // separators of the link.
    const QString enlace = abiertos.first().toString(QUrl::FullyEncoded);
    // "52" in front of the stored digits, even though they already start with 52.
    EXPECT_TRUE(enlace.contains(u"/52"_s + tel + u"?text="_s)) << enlace.toStdString();
    // The PIN is compared with the stored row, not with the dialog, so a wrong one in both places
    // would still be noticed.
    EXPECT_TRUE(enlace.contains(fila.value(u"pin_entrega"_s).toString())) << enlace.toStdString();
}

TEST_F(Flotilla, TheFinancesShowTheSplitAndAReportedPaymentIsPending) {
    // Neither commission is its own test value alone: the 12.5 reappears as the percentage in the
    // wide panel.
    be->exec(u"update public.flotillas set comision_cobalu_monto = 8, comision_flotilla_porcentaje = 12.5 where id = $1::uuid"_s,
             {flotilla});
    // The earnings of 36 are a value of their own: 12.5% of 50 is 6.25 and 50 less 8 is 42, so the
    // label can show 36 only by reading this column.
    be->exec(u"insert into public.ventas(id_venta, id_flotilla, origen_venta, estado_pedido, folio_mandado, costo_envio, "
             u"ganancia_flotilla, metodo_pago) values (gen_random_uuid(), $1::uuid, 'mandado', 'entregado', $2, 50, 36, 'efectivo')"_s,
             {flotilla, u"MAND-"_s + flotilla.left(6)});
    QList<QString> claves;
    // Stands in for the upload: it notes type and key and returns an address, with no file stored.
    // claves is declared before the screen and so outlives the callback that refers to it.
    FlotillaFinanzasScreen pantalla(*client, admin,
                                    [&](QByteArray, QString tipo, QString clave) -> QCoro::Task<QString> {
                                        claves << tipo + u" "_s + clave;
                                        co_return u"https://archivos.example/"_s + clave;
                                    },
                                    &fondo);
    pantalla.resize(390, 844);
    pantalla.show();
    ASSERT_TRUE(waitUntil([&] { return !pantalla.provider().state().cargando; }));
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"titulo"_s)->text(), u"Finanzas — Rayo"_s);
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"deuda_valor"_s)->text(), u"$0.00 MXN"_s);
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"deuda_sub"_s)->text(), u"Saldo al corriente"_s);
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"ganancias_valor"_s)->text(), u"$36.00 MXN"_s);
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"envios_valor"_s)->text(), u"1"_s);
    EXPECT_EQ(pantalla.findChild<QWidget*>(u"configuracion"_s), nullptr);  // not on a phone
    ui_test::screenshot(&pantalla, {390, 844}, u"flotilla_finanzas_390"_s);
    // Widening the same screen, without building a new one, must bring up the settings panel that
    // the phone size left out.
    pantalla.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    ASSERT_NE(pantalla.findChild<QLabel*>(u"comisionPorcentaje"_s), nullptr);
    // The percentage is shown with two decimals, so the stored 12.5 reads 12.50%.
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"comisionPorcentaje"_s)->text(), u"12.50%"_s);
    ui_test::screenshot(&pantalla, {1280, 800}, u"flotilla_finanzas_1280"_s);

    // Works on the screen's own provider, so a report sent here reaches the list behind it. As the
    // later local it is destroyed first, while that provider still exists.
    ModalReportarPagoFlotilla modal(pantalla.provider());
    modal.show();
    // The key for the third decimal is refused: 12.345 stops at 12.34 and is not rounded to 12.35.
    escribir(&modal, u"monto"_s, u"12.345"_s);
    EXPECT_EQ(modal.findChild<QLineEdit*>(u"monto"_s)->text(), u"12.34"_s);
    modal.findChild<QLineEdit*>(u"monto"_s)->clear();
    // A letter is refused in the same way, so the field keeps 150, the amount that is reported
    // below.
    escribir(&modal, u"monto"_s, u"150x"_s);
    EXPECT_EQ(modal.findChild<QLineEdit*>(u"monto"_s)->text(), u"150"_s);
    // The amount is valid here, so the missing receipt is what stops the report.
    QTest::mouseClick(modal.findChild<QPushButton*>(u"enviarReporte"_s), Qt::LeftButton);
    EXPECT_EQ(FloatingMessages::lastText(), u"El comprobante es obligatorio para verificar la transferencia."_s);
    // The capital extension is deliberate: the key checked below must end in a lowercase .jpg.
    const QString foto = QDir::temp().filePath(u"Recibo.JPG"_s);
    QImage(20, 20, QImage::Format_RGB32).save(foto, "JPG");
    modal.setComprobante(foto);
    ui_test::screenshotWithDialogs(&pantalla, {&modal}, u"reportar_pago_flotilla_1280"_s);
    QTest::mouseClick(modal.findChild<QPushButton*>(u"enviarReporte"_s), Qt::LeftButton);
    // On a timeout the last message shown is printed, which usually holds the reason the modal
    // stayed open.
    ASSERT_TRUE(waitUntil([&] { return modal.isFinished(); })) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Reporte enviado por $150.0 MXN. Pendiente de aprobación."_s);
    ASSERT_EQ(claves.size(), 1);
    // The type, the folder and the fleet's id are fixed parts of the key; what lies between them
    // and the extension is left open.
    EXPECT_TRUE(claves.first().startsWith(u"image/jpeg comprobantes_liquidaciones_flotilla/liq_"_s + flotilla + u"_"_s));
    EXPECT_TRUE(claves.first().endsWith(u".jpg"_s));
    // The modal closes before the list is necessarily fresh, so this waits for the new report and
    // for the end of the load together.
    ASSERT_TRUE(waitUntil([&] { return pantalla.provider().state().liquidaciones.size() == 1 && !pantalla.provider().state().cargando; }));
    testing_support::pump(std::chrono::milliseconds(50));
    // Rows are named by position and the list holds one report, so liquidacion_0 is the one just
    // sent.
    auto* estado = pantalla.findChild<QWidget*>(u"liquidacion_0"_s)->findChild<QLabel*>(u"estado"_s);
    EXPECT_EQ(estado->text(), u"PENDIENTE"_s);
}

// The rule is a static function, so it is tried without a back end, a client or a screen.
TEST(FlotillaFinanzasReglas, ReceiptsOpenOnlyOverTheWeb) {
    EXPECT_TRUE(FlotillaFinanzasProvider::comprobanteAbrible(u"https://archivos.example/a.jpg"_s));
    EXPECT_TRUE(FlotillaFinanzasProvider::comprobanteAbrible(u"http://archivos.example/a.jpg"_s));
    // Three other schemes and a word with no scheme at all; each must be refused, since only http
    // and https are accepted above.
    for (const QString& u : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"smb://x/y"_s, u"nada"_s})
        EXPECT_FALSE(FlotillaFinanzasProvider::comprobanteAbrible(u)) << u.toStdString();
}

}  // namespace
