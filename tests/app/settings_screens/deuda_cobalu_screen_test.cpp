// The platform balance page: the summary card's states, the page over the
// signed-in owner and the local back end (a balance changed on the server
// arrives through its channel, the account copies, a receipt is refused while
// the business is blocked and then filed as pending under one id), and a first
// load that fails says so instead of showing an empty balance.

#include "backend_fixture.h"
#include "test_support.h"
#include "ui_test_support.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/di/app_container.h"
#include "core/services/r2_storage_service.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/negocio/deuda_cobalu_screen.h"
#include "presentation/screens/negocio/deuda_resumen_card.h"
#include "presentation/screens/negocio/modal_subir_comprobante.h"
#include "presentation/widgets/floating_messages.h"
#include "case_names.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Returns an empty text for a missing label without recording a failure, so it can be polled
// inside waitUntil while the page is still building its content.
QString textoDeuda(QWidget* root, const QString& nombre) {
    auto* l = root->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// One row of the card's table: the balance and limit given, then the state, amount and usage texts
// expected, and whether the limit counts as exceeded.
struct CasoResumen {
    double deuda, limite;
    const char* estado;
    const char* monto;
    const char* uso;
    bool excedido;
};

class Resumen : public ::testing::TestWithParam<CasoResumen> {};

TEST_P(Resumen, EstadoMontoYUso) {
    AppTheme::install(*qApp, AppTheme::light());
    const CasoResumen c = GetParam();
    DeudaResumenCard card;
    card.setValores(c.deuda, c.limite);
    // Just the end of the state label is compared, so whatever the card puts before the state's
    // name is left open.
    EXPECT_TRUE(textoDeuda(&card, u"estadoDeuda"_s).endsWith(QString::fromUtf8(c.estado)));
    EXPECT_EQ(textoDeuda(&card, u"montoDeuda"_s), QString::fromUtf8(c.monto));
    EXPECT_EQ(textoDeuda(&card, u"porcentajeDeuda"_s), QString::fromUtf8(c.uso));
    // The static function is asked with the same numbers, so the card's text and the state used
    // elsewhere are checked together.
    EXPECT_EQ(DeudaResumenCard::estado(c.deuda, c.limite).excedido, c.excedido);
    EXPECT_EQ(textoDeuda(&card, u"limiteDeuda"_s), u"Límite permitido: $"_s + QString::number(c.limite, 'f', 2) + u" MXN"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Deudas, Resumen,
    ::testing::Values(CasoResumen{0, 1000, "Al corriente", "$0.00 MXN", "0% utilizado", false},
                      CasoResumen{750, 1000, "Próximo al límite", "$750.00 MXN", "75% utilizado", false},
                      CasoResumen{1000, 1000, "Límite Excedido", "$1000.00 MXN", "100% utilizado", true},
                      CasoResumen{1500, 1000, "Límite Excedido", "$1500.00 MXN", "100% utilizado", true},
                      CasoResumen{-50, 1000, "Saldo a favor", "-$50.00 MXN", "0% utilizado", false},
                      CasoResumen{500, 0, "Al corriente", "$500.00 MXN", "0% utilizado", false},
                      CasoResumen{1234.5, 5000, "Al corriente", "$1234.50 MXN", "25% utilizado", false}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Test names are made from balance and limit, and googletest requires them to be unique
        // within the suite, so a new row needs a pair not yet in the table.
        return testing_support::juntar("deuda", c.deuda, "de", c.limite);
    }));

// Waits for a message that is on screen and starts with the given text. Callers hide older
// messages first, so a repeat of the same text is not mistaken for the new answer. Comparing the
// beginning leaves room for the error detail that follows some messages.
bool muestraDeuda(const QString& t) {
    return waitUntil([&] { return !FloatingMessages::visible().isEmpty() && FloatingMessages::lastText().startsWith(t); },
                     std::chrono::seconds(10));
}

// Port 0 lets the system choose a free port. Closing the server at once leaves an address on this
// machine where nobody listens, so requests to it fail.
QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

// Unlike a hand-made client with a minted token, this fixture signs the owner in through the
// running app, and the page gets its business from that profile. SetUp leaves an empty navigator
// in a window that is not yet shown; the tests choose the client for the page, place it and show
// the window. The business starts with neither balance nor limit.
class DeudaPantalla : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"duena-deuda-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Lavado Express')"_s, {negocio});
        // Both columns are set to null explicitly, so that the page's own fallback values are
        // tested and not defaults of the table.
        be->exec(u"update public.negocios set deuda_plataforma = null, limite_deuda = null where id = $1::uuid"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Toño', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        ui_test::LiveAppOptions o;
        // Gives the app a default beneficiary through its environment, which the page shows when
        // no account holder is configured.
        o.extraEnv = u"BENEFICIARIO_DEPOSITO=Cobalu merkando"_s;
        app = std::make_unique<ui_test::LiveApp>(o);
        perfil = &app->container().get<ProfileProvider>();
        app->signIn(uid);
        // The page takes the business from this profile, so no test may begin before it is loaded.
        ASSERT_TRUE(waitUntil([&] { return perfil->status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        ventana = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(ventana.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(ventana.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        FloatingMessages::setHost(ventana.get());
    }
    // The shared message host and navigator key are released before the window they point at. The
    // window is then destroyed here, ahead of the app, because the page in it uses the app's
    // client and profile.
    void TearDown() override {
        FloatingMessages::setHost(nullptr);
        Navigator::navigatorKey()->attach(nullptr);
        ventana.reset();
    }

    BackendFixture* be = nullptr;
    QString negocio, uid;
    std::unique_ptr<ui_test::LiveApp> app;
    ProfileProvider* perfil = nullptr;
    std::unique_ptr<QWidget> ventana;
};

TEST_F(DeudaPantalla, ElSaldoLlegaPorSuCanalYUnComprobanteQuedaPendienteConUnSoloId) {
    // A real image file is written, since the receipt is going to be uploaded. The page is given a
    // picker that simply returns this path, so no file chooser opens.
    const QString imagen = app->folder() + u"/recibo.jpg"_s;
    QImage(200, 300, QImage::Format_RGB32).save(imagen, "JPG");
    auto* screen = new DeudaCobaluScreen(*app->client(), *perfil, app->container().get<R2StorageService>(),
                                         [imagen]() -> QCoro::Task<std::optional<QString>> { co_return imagen; });
    Navigator::navigatorKey()->replaceAll(screen);
    ventana->resize(390, 844);
    ventana->show();
    // Two things must be in place: the first load has ended and the balance channel exists. Being
    // joined to the channel is a later step, awaited further down.
    ASSERT_TRUE(waitUntil([&] { return !screen->cargando() && screen->canal(); }, std::chrono::seconds(10)));
    // Null balance and limit read 0 and 1000.
    EXPECT_EQ(textoDeuda(screen, u"montoDeuda"_s), u"$0.00 MXN"_s);
    EXPECT_TRUE(textoDeuda(screen, u"estadoDeuda"_s).endsWith(u"Al corriente"_s));
    EXPECT_EQ(textoDeuda(screen, u"limiteDeuda"_s), u"Límite permitido: $1000.00 MXN"_s);
    // The topic ends in the business id, which keeps the channels of different businesses apart.
    EXPECT_EQ(screen->canal()->topic(), u"realtime:public:negocio_deuda_"_s + negocio);
    // The seeded account number is empty: "No configurada", and copying does nothing.
    EXPECT_EQ(textoDeuda(screen, u"cuentaDeposito"_s), u"No configurada"_s);
    EXPECT_EQ(textoDeuda(screen, u"bancoDeposito"_s), u"BBVA"_s);
    // An empty holder shows the installation's default beneficiary.
    EXPECT_EQ(textoDeuda(screen, u"titularDeposito"_s), u"Cobalu merkando"_s);
    // A known text is put on the clipboard first, so that "nothing was copied" can be told from
    // "an empty text was copied".
    QGuiApplication::clipboard()->setText(u"antes"_s);
    screen->findChild<QPushButton*>(u"copiarClabe"_s)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"antes"_s);
    EXPECT_NE(screen->findChild<QWidget*>(u"sinComprobantes"_s), nullptr);
    // With the platform's account set, a reload shows it and "Copiar" puts it on the clipboard.
    struct Restaurar {
        BackendFixture* be;
        // This setting is shared by the whole installation, not tied to the test's business.
        // Resetting it in a destructor also covers the early return of a failed ASSERT, so later
        // tests find the account empty again.
        ~Restaurar() { be->exec(u"update configuraciones_globales set valor = '' where clave = 'cuenta_deposito_numero'"_s); }
    } restaurar{be};
    be->exec(u"update configuraciones_globales set valor = '012180001234567890' where clave = 'cuenta_deposito_numero'"_s);
    testing_support::await(screen->cargarDatos());
    EXPECT_EQ(textoDeuda(screen, u"cuentaDeposito"_s), u"012180001234567890"_s);
    screen->findChild<QPushButton*>(u"copiarClabe"_s)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"012180001234567890"_s);

    // A balance changed on the server arrives without a reload.
    ASSERT_TRUE(waitUntil([&] { return screen->canal()->isJoined(); }, std::chrono::seconds(10)));
    be->exec(u"update negocios set deuda_plataforma = 750 where id = $1::uuid"_s, {negocio});
    // 750 against the fallback limit of 1000 gives the 75 % checked below.
    ASSERT_TRUE(waitUntil([&] { return screen->deuda() == 750; }, std::chrono::seconds(10)));
    EXPECT_TRUE(textoDeuda(screen, u"estadoDeuda"_s).endsWith(u"Próximo al límite"_s));
    EXPECT_EQ(textoDeuda(screen, u"porcentajeDeuda"_s), u"75% utilizado"_s);
    ui_test::screenshot(ventana.get(), {390, 844}, u"deuda_390"_s);
    ui_test::screenshot(ventana.get(), {1280, 800}, u"deuda_1280"_s);
    ventana->resize(390, 844);

    // The upload dialog proposes the balance; bad amounts and a missing image are refused.
    screen->findChild<QPushButton*>(u"registrarPago"_s)->click();
    ModalSubirComprobante* modal = nullptr;
    // The dialog is a window of its own, so it is searched among the visible top-level widgets;
    // the condition also stores the pointer it finds.
    ASSERT_TRUE(waitUntil([&] { return (modal = ui_test::visibleTopLevel<ModalSubirComprobante>()) != nullptr; }));
    auto* monto = modal->findChild<QLineEdit*>(u"montoComprobante"_s);
    auto* enviar = modal->findChild<QPushButton*>(u"enviarComprobante"_s);
    EXPECT_EQ(monto->text(), u"750.00"_s);
    // Empty, zero, negative and non-numeric amounts are refused, and so is "1,250.50": a thousands
    // separator is not accepted.
    for (const QString& malo : {u""_s, u"0"_s, u"-5"_s, u"abc"_s, u"1,250.50"_s}) {
        SCOPED_TRACE(malo.toStdString());
        // Every round expects the same message, so the previous one is hidden first or it would
        // satisfy the check by itself.
        FloatingMessages::hideAll();
        monto->setText(malo);
        enviar->click();
        EXPECT_TRUE(muestraDeuda(u"Ingresa un monto válido mayor a 0."_s));
    }
    monto->setText(u"750.00"_s);
    FloatingMessages::hideAll();
    // With a valid amount the missing image is reported, so the amount is checked before the
    // attachment.
    enviar->click();
    EXPECT_TRUE(muestraDeuda(u"Por favor adjunta la captura o foto del comprobante."_s));
    modal->findChild<QPushButton*>(u"adjuntarComprobante"_s)->click();
    // The picker is a coroutine, so the file may arrive after the click has returned.
    ASSERT_TRUE(waitUntil([&] { return modal->archivo().has_value(); }));
    ui_test::screenshotWithDialogs(ventana.get(), {modal}, u"deuda_comprobante_dialogo"_s);

    // Blocked: refused, the dialog stays with its amount, image and id.
    const QString id = modal->idLiquidacion();
    be->exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    FloatingMessages::hideAll();
    enviar->click();
    EXPECT_FALSE(enviar->isEnabled());  // off while sending
    // The prefix is enough here; the reason given by the back end follows it.
    ASSERT_TRUE(muestraDeuda(u"Error al registrar comprobante: "_s));
    ASSERT_TRUE(modal->isVisible());
    EXPECT_TRUE(enviar->isEnabled());
    EXPECT_EQ(modal->idLiquidacion(), id);
    EXPECT_EQ(monto->text(), u"750.00"_s);
    EXPECT_TRUE(modal->archivo().has_value());

    be->exec(u"update negocios set bloqueado = false where id = $1::uuid"_s, {negocio});
    FloatingMessages::hideAll();
    // Nothing is filled in again: the retry sends the amount, image and id kept from the refused
    // attempt.
    enviar->click();
    ASSERT_TRUE(muestraDeuda(u"Comprobante enviado por $750.00 MXN. Pendiente de aprobación."_s));
    // The query takes every payment of the business, not just the one with the expected id, so a
    // duplicate left by the first attempt would show up in the count.
    const QJsonArray filas = be->query(
        u"select id::text as id, monto::float8 as monto, estado, url_comprobante from liquidaciones_negocio "
        "where id_negocio = $1::uuid"_s, {negocio});
    // The count is asserted before the first element is read.
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0][u"id"_s].toString(), id);
    EXPECT_EQ(filas[0][u"monto"_s].toDouble(), 750);
    EXPECT_EQ(filas[0][u"estado"_s].toString(), u"pendiente"_s);
    // The receipt's address contains a folder named after the business, which keeps its files
    // separate.
    EXPECT_TRUE(filas[0][u"url_comprobante"_s].toString().contains(u"/comprobantes_negocios/"_s + negocio + u'/'));
    // The page reloads and lists it.
    ASSERT_TRUE(waitUntil([&] { return textoDeuda(screen, u"estadoLiquidacion"_s) == u"Pendiente de aprobación"_s; },
                          std::chrono::seconds(10)));
    EXPECT_EQ(textoDeuda(screen, u"montoLiquidacion"_s), u"$750.00 MXN"_s);
    ui_test::screenshot(ventana.get(), {390, 844}, u"deuda_historial_390"_s);
    // The bank card's right edge may reach 390 - 16 = 374 at most, so it keeps a 16 pixel margin
    // on the narrow width.
    EXPECT_LE(screen->findChild<QWidget*>(u"datosBancarios"_s)->geometry().right(), 390 - 16);
    ui_test::screenshot(ventana.get(), {1280, 800}, u"deuda_historial_1280"_s);
}

TEST_F(DeudaPantalla, UnaPrimeraCargaFallidaNoSeMuestraComoSaldoEnCero) {
    const QString token = be->mintToken(uid, u"authenticated"_s, negocio);
    backendkit::BackendClientOptions options;
    // Two seconds per request keep a silent connection well inside the ten seconds allowed for the
    // load to end.
    options.requestTimeout = std::chrono::milliseconds(2000);
    // Only this client points at the dead address. The profile still comes from the working app,
    // so the page knows its business and what fails is its own load.
    backendkit::BackendClient caido(QUrl(deadBaseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                    [token]() -> QCoro::Task<std::optional<QString>> { co_return token; }, options);
    auto* screen = new DeudaCobaluScreen(caido, *perfil, app->container().get<R2StorageService>());
    Navigator::navigatorKey()->replaceAll(screen);
    ventana->resize(390, 844);
    ventana->show();
    ASSERT_TRUE(waitUntil([&] { return !screen->cargando(); }, std::chrono::seconds(10)));
    auto* error = screen->findChild<QWidget*>(u"errorDeuda"_s);
    // isVisibleTo checks visibility relative to the page, so the result does not depend on the
    // state of the window around it.
    ASSERT_TRUE(error && error->isVisibleTo(screen));
    EXPECT_FALSE(screen->findChild<QWidget*>(u"contenidoDeuda"_s)->isVisibleTo(screen));
    EXPECT_NE(screen->findChild<QPushButton*>(u"reintentar_errorDeuda"_s), nullptr);
    // After a failed first load no balance channel is opened.
    EXPECT_EQ(screen->canal(), nullptr);
    ui_test::screenshot(ventana.get(), {390, 844}, u"deuda_error_390"_s);
    Navigator::navigatorKey()->replaceAll(new QWidget);  // the page goes before its client
}

TEST_F(DeudaPantalla, UnaRecargaFallidaConservaLosValoresYLoDiceEnRojo) {
    // A balance other than the fallback 0 is needed, so that keeping the old value can be told
    // from falling back to the default.
    be->exec(u"update negocios set deuda_plataforma = 300, limite_deuda = 1000 where id = $1::uuid"_s, {negocio});
    // A second administrator's client (the signed-in owner's token is the app's), whose
    // token the back end stops accepting after the first load.
    const QString otra = u"admin-deuda-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Chela', 'admin', $2::uuid)"_s,
             {otra, negocio});
    // The back end counts only its owner and its employees as members of a business.
    be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'admin', 'Chela')"_s,
             {otra, negocio});
    // Static storage lets the client's lambda read the variable without capturing it, so a later
    // assignment changes the token it hands out. The value is assigned on a separate line because
    // a static is initialised just once, even if the test is repeated in the same process.
    static QString tokenActual;
    tokenActual = be->mintToken(otra, u"authenticated"_s, negocio);
    backendkit::BackendClientOptions opciones;
    opciones.requestTimeout = testing_support::stretched(std::chrono::milliseconds(5000));
    backendkit::BackendClient cliente(QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
                                      []() -> QCoro::Task<std::optional<QString>> {
                                          co_return std::optional<QString>(tokenActual);
                                      },
                                      opciones);
    auto* screen = new DeudaCobaluScreen(cliente, *perfil, app->container().get<R2StorageService>());
    Navigator::navigatorKey()->replaceAll(screen);
    ventana->resize(390, 844);
    ventana->show();
    // Waiting for 300 as well as for the end of the load makes sure the stored balance was really
    // read before the token is spoiled.
    ASSERT_TRUE(waitUntil([&] { return !screen->cargando() && screen->deuda() == 300; }, std::chrono::seconds(10)));
    tokenActual = u"no-es-un-token"_s;
    FloatingMessages::hideAll();
    // The reload is awaited and must not throw: the page catches the failure and reports it as a
    // message.
    testing_support::await(screen->cargarDatos());
    EXPECT_TRUE(muestraDeuda(u"No se pudo cargar la deuda"_s));
    EXPECT_EQ(screen->deuda(), 300);
    EXPECT_EQ(textoDeuda(screen, u"montoDeuda"_s), u"$300.00 MXN"_s);
    // The content stays visible with its 300, in contrast to a failed first load, which hides it
    // behind the error panel.
    EXPECT_TRUE(screen->findChild<QWidget*>(u"contenidoDeuda"_s)->isVisibleTo(screen));
    Navigator::navigatorKey()->replaceAll(new QWidget);  // the page goes before its client
}

}  // namespace
