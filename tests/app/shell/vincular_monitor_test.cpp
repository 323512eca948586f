// Linking a web monitor from the device-linking hub, against the local back end's
// realtime tree, with the demo business's holders.
#include <gtest/gtest.h>

#include <functional>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/identity/realtime_database.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "core/platform/scanner/camera_frame_reader.h"
#include "presentation/screens/vinculaciones/escaner_codigo_vinculo.h"
#include "presentation/screens/vinculaciones/vincular_monitor_sheet.h"
#include "presentation/widgets/qr_code_view.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// bounded(900000) gives 0 to 899999, so the sum runs from 100000 to 999999: six digits with no
// leading zero. Drawing at random makes a clash with a record left in the tree by another test
// unlikely.
QString codigoNuevo() { return QString::number(100000 + QRandomGenerator::global()->bounded(900000)); }

// Signed-in application that the tests build first. Member order matters: db and root are built
// from app, so app is declared before them and destroyed after them. The destructor body signs out
// while all the members are still alive.
struct Monitores {
    ui_test::LiveApp app;
    RealtimeDatabase db{&app.messenger()};
    CobaluMerkandoApp root{app.container(), app.prefs()};
    VincularMonitorSheet::Fuentes fuentes;

    Monitores() {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        // The window's guard follows the signed-in user and loads the profile.
        root.resize(390, 844);
        root.show();
        // Sign-in waits for the guard to be in place under the gate, because the guard is what
        // reacts to the user and starts the loading that listo() later waits for.
        waitUntil([&] {
            auto* gate = root.gate();
            return gate && qobject_cast<OnboardingOrAuthGuard*>(gate->child()) != nullptr;
        });
        app.signIn(ui_test::kDemoAdmin);
        auto& c = app.container();
        // These are plain pointers, to the db member and to providers obtained from the app's
        // container. A sheet built from them must therefore not outlive this object, which is why
        // the tests declare the sheet after it.
        fuentes = {.db = &db,
                   .profile = &c.get<ProfileProvider>(),
                   .negocio = &c.get<NegocioProvider>(),
                   .empleados = &c.get<EmpleadosProvider>()};
    }
    ~Monitores() { app.signOut(); }
    // Waits up to 15 seconds for both the business and its employees, which load on their own
    // after sign-in. On a timeout it records the three states as a failure and returns false;
    // ADD_FAILURE does not stop a test, so callers wrap the call in ASSERT_TRUE.
    bool listo() {
        const bool ok = waitUntil(
            [&] {
                return fuentes.negocio->negocio().has_value() &&
                       fuentes.empleados->state().status == EmpleadosStatus::loaded;
            },
            std::chrono::seconds(15));
        if (!ok)
            ADD_FAILURE() << "perfil " << int(fuentes.profile->status()) << " negocio " << fuentes.negocio->negocio().has_value()
                          << " empleados " << int(fuentes.empleados->state().status);
        return ok;
    }
    // A path that holds nothing, or a plain value instead of a record, gives an empty map. Callers
    // use isEmpty() on the result to tell whether a record has arrived.
    QVariantMap leer(const QString& ruta) { return await(db.ref(ruta).get()).toMap(); }
    // What the web screen writes before it shows its code.
    QString pendiente(qint64 expiraEnMs = 120000) {
        const QString codigo = codigoNuevo();
        // The expiry is an absolute time in milliseconds since the epoch, 120000 (two minutes)
        // ahead by default. A double holds a number of that size exactly, so the conversion loses
        // nothing.
        const QVariantMap registro{{u"status"_s, u"pendiente"_s},
                                   {u"expira_en"_s, double(QDateTime::currentMSecsSinceEpoch() + expiraEnMs)}};
        await(db.ref(u"vinculaciones_pantallas/"_s + codigo).set(registro));
        return codigo;
    }
};

// A record the sheet's user could not write (another business's link, an expired
// code), stored as another gateway would and announced to this one.
void guardarComoOtraPasarela(const QString& codigo, const QVariantList& hojas) {
    // hojas is a flat list that alternates leaf name and JSON text. Since the value is cast to
    // jsonb, a string must bring its own quotes ("pendiente" with them), while a number goes in
    // bare.
    auto& be = BackendFixture::instance();
    const QString ruta = u"vinculaciones_pantallas/"_s + codigo;
    // The i + 1 bound skips a last name that has no value: a list of three items inserts one leaf.
    for (int i = 0; i + 1 < hojas.size(); i += 2)
        be.exec(u"insert into rtdb.hojas (ruta, valor) values ($1::text || '/' || $2::text, $3::jsonb)"_s,
                {ruta, hojas[i], hojas[i + 1]});
    // The inserts go straight to the table, so this notification is what tells the running gateway
    // to pick up the path. It goes after them so that the leaves are already there, and its origin
    // 'otra' marks it as coming from another gateway.
    be.exec(u"select pg_notify('cobalu_rtdb', json_build_object('o', 'otra', 'r', json_build_array($1::text))::text)"_s,
            {ruta});
}

}  // namespace

TEST(VincularMonitor, KitchenScreenOfOneCookIsLinkedUnderItsOwnKey) {
    Monitores m;
    ASSERT_TRUE(m.listo());
    VincularMonitorSheet sheet(m.fuentes);
    sheet.resize(390, 560);
    sheet.setVisible(true);
    // Five digits, one short of a full code, to check that the sheet refuses it and validates
    // nothing.
    QTest::keyClicks(sheet.campoCodigo(), u"12345"_s);
    QTest::mouseClick(sheet.botonContinuar(), Qt::LeftButton);
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet.error(), u"El código debe tener 6 dígitos."_s);
    EXPECT_FALSE(sheet.codigoValidado());

    const QString codigo = m.pendiente();
    // A code typed in two groups, as in "123 456", must be accepted and kept without the space.
    // The error left by the short code must be gone as well.
    await(sheet.prevalidar(codigo.left(3) + u" "_s + codigo.mid(3)));
    ASSERT_EQ(sheet.codigoValidado(), std::optional<QString>(codigo));
    EXPECT_TRUE(sheet.error().isEmpty());
    sheet.elegirRol(u"cocina"_s);
    const int rosa = sheet.selectorCocina()->findText(u"Rosa"_s);
    // findText returns -1 when the name is missing. Index 0 is refused too, so the cook has to
    // come after the first entry of the list.
    ASSERT_GT(rosa, 0) << "the demo cook is offered";
    sheet.selectorCocina()->setCurrentIndex(rosa);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it by hand to make the sheet take the choice.
    emit sheet.selectorCocina()->activated(rosa);
    ASSERT_EQ(sheet.idEmpleadoCocina(), std::optional<QString>(u"demo-cocinero"_s));
    // Another role and back: the cook is forgotten, the theme kept.
    sheet.elegirTema(u"claro"_s);
    sheet.elegirRol(u"clientes"_s);
    sheet.elegirRol(u"cocina"_s);
    EXPECT_FALSE(sheet.idEmpleadoCocina());
    EXPECT_EQ(sheet.tema(), u"claro"_s);
    sheet.elegirCocina(u"demo-cocinero"_s);
    ui_test::screenshot(&sheet, {390, 560}, u"vincular_monitor_cocina_390"_s);

    QTest::mouseClick(sheet.botonVincular(), Qt::LeftButton);
    // The wait ends on success or on error, so a refused link fails at once with its message
    // instead of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return !sheet.exito().isEmpty() || !sheet.error().isEmpty(); }));
    EXPECT_EQ(sheet.exito(), u"¡Monitor vinculado con éxito!"_s) << sheet.error().toStdString();

    const QVariantMap enlace = m.leer(u"vinculaciones_pantallas/"_s + codigo);
    EXPECT_EQ(enlace.value(u"status"_s).toString(), u"vinculado"_s);
    EXPECT_EQ(enlace.value(u"id_negocio"_s).toString(), ui_test::kDemoNegocio);
    EXPECT_EQ(enlace.value(u"tipo_monitor"_s).toString(), u"cocina"_s);
    EXPECT_EQ(enlace.value(u"nombre_empleado_cocina"_s).toString(), u"Rosa"_s);
    // A theme was chosen above, yet the link record must not carry it. For the customer board, the
    // next test reads the theme from the monitor's configuration.
    EXPECT_FALSE(enlace.contains(u"tema"_s));
    // A kitchen monitor's key joins the role and the cook's id, here "cocina" and "demo-cocinero",
    // so each cook has a separate configuration. The customer board uses the bare key "clientes".
    const QVariantMap config = m.leer(u"negocios/"_s + ui_test::kDemoNegocio + u"/monitores/cocina_demo-cocinero"_s);
    EXPECT_EQ(config.value(u"id_empleado_cocina"_s).toString(), u"demo-cocinero"_s);
    // The test never sets a scale, so linking has to leave one in the record; a missing value
    // would read as 0.0 and fail here.
    EXPECT_DOUBLE_EQ(config.value(u"escala"_s).toDouble(), 1.0);
}

TEST(VincularMonitor, ACustomerBoardKeepsItsScaleAndABadScaleIsReported) {
    Monitores m;
    ASSERT_TRUE(m.listo());
    const QString ruta = u"negocios/"_s + ui_test::kDemoNegocio + u"/monitores/clientes"_s;
    // The seed has one value that must survive linking, the scale 1.25, and one that must be
    // replaced, the name "x", which becomes the real business name.
    await(m.db.ref(ruta).set(QVariantMap{{u"escala"_s, 1.25}, {u"nombre_negocio"_s, u"x"_s}}));
    // The second link is a relink of the same screen, now linked to this business.
    const QString codigo = m.pendiente();
    // Each call uses a fresh sheet, so nothing chosen in the first link carries over to the
    // second. Both messages are returned because the sheet is gone once the lambda ends.
    const auto vincularClientes = [&](const QString& tema) {
        VincularMonitorSheet sheet(m.fuentes);
        await(sheet.prevalidar(codigo));
        EXPECT_EQ(sheet.codigoValidado(), std::optional<QString>(codigo)) << sheet.error().toStdString();
        sheet.elegirRol(u"clientes"_s);
        sheet.elegirTema(tema);
        await(sheet.vincular());
        return std::make_pair(sheet.exito(), sheet.error());
    };
    EXPECT_EQ(vincularClientes(u"claro"_s).first, u"¡Monitor vinculado con éxito!"_s);
    QVariantMap config = m.leer(ruta);
    EXPECT_DOUBLE_EQ(config.value(u"escala"_s).toDouble(), 1.25);
    EXPECT_EQ(config.value(u"tema"_s).toString(), u"claro"_s);
    EXPECT_EQ(config.value(u"nombre_negocio"_s).toString(), u"Taquería Demo"_s);
    EXPECT_FALSE(config.contains(u"id_empleado_cocina"_s));

    // Text where a number belongs must make the link fail. The theme asked for next is "oscuro",
    // so still finding "claro" afterwards shows that the configuration was not rewritten.
    await(m.db.ref(ruta + u"/escala"_s).set(u"grande"_s));
    const auto [exito, error] = vincularClientes(u"oscuro"_s);
    EXPECT_TRUE(exito.isEmpty());
    EXPECT_TRUE(error.startsWith(u"Error de vinculación: "_s)) << error.toStdString();
    EXPECT_EQ(m.leer(ruta).value(u"tema"_s).toString(), u"claro"_s) << "the configuration keeps its content";
    // The path belongs to the demo business and is shared with other tests; left in place, the
    // text scale would make their customer links fail too.
    await(m.db.ref(ruta).remove());
}

TEST(VincularMonitor, OnlyACodeAScreenIsShowingGoesOn) {
    Monitores m;
    ASSERT_TRUE(m.listo());
    const auto ahora = [] { return QDateTime::currentMSecsSinceEpoch(); };
    struct Caso {
        const char* nombre;
        // A function rather than a ready code, so that each record is created when its turn comes
        // and the expiry is counted from that moment.
        std::function<QString()> preparar;  // gives the code
        // The expected message also identifies the case: the loop compares it to pick out the
        // first and second entries.
        QString error;
    };
    const Caso casos[] = {
        {"no screen shows it", [] { return codigoNuevo(); },
         u"Ninguna pantalla muestra ese código. Revisa el código en la pantalla."_s},
        {"expired",
         [&] {
             const QString c = codigoNuevo();
             guardarComoOtraPasarela(c, {u"status"_s, u"\"pendiente\""_s, u"expira_en"_s, QString::number(ahora() - 1000)});
             return c;
         },
         u"El código expiró. Recarga la pantalla para obtener uno nuevo."_s},
        {"linked to another business",
         [&] {
             const QString c = codigoNuevo();
             // A new random id stands for the other business, so it cannot match the demo one.
             guardarComoOtraPasarela(c, {u"status"_s, u"\"vinculado\""_s, u"id_negocio"_s,
                                         u"\""_s + BackendFixture::newUuid() + u"\""_s, u"tipo_monitor"_s,
                                         u"\"cocina\""_s});
             return c;
         },
         u"Esa pantalla ya está vinculada a otro negocio."_s},
    };
    for (const Caso& c : casos) {
        const QString codigo = c.preparar();
        const QString ruta = u"vinculaciones_pantallas/"_s + codigo;
        // A record stored through the table reaches the tree some time later, and checking too
        // early would give the "no screen" message instead. The first case stores nothing, so
        // waiting for it would only time out.
        if (c.error != casos[0].error)
            ASSERT_TRUE(waitUntil([&] { return !m.leer(ruta).isEmpty(); })) << c.nombre << ": the record reached the tree";
        VincularMonitorSheet sheet(m.fuentes);
        sheet.resize(390, 560);
        sheet.setVisible(true);
        QTest::keyClicks(sheet.campoCodigo(), codigo);
        QTest::mouseClick(sheet.botonContinuar(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !sheet.error().isEmpty(); })) << c.nombre;
        EXPECT_EQ(sheet.error(), c.error) << c.nombre;
        EXPECT_FALSE(sheet.codigoValidado()) << c.nombre;
        // A refusal must leave the entry usable, so that another code can be tried in the same
        // sheet.
        EXPECT_TRUE(sheet.botonContinuar()->isVisible() && sheet.botonContinuar()->isEnabled()) << c.nombre;
        if (c.error == casos[1].error) ui_test::screenshot(&sheet, {390, 560}, u"vincular_monitor_codigo_expirado_390"_s);
        // Removes the leaves inserted directly for this code. The first case has none, so the
        // delete matches no rows.
        BackendFixture::instance().exec(u"delete from rtdb.hojas where ruta like $1::text || '/%'"_s, {ruta});
    }

    // Accepted while pending, expired by the time it is linked: the tree refuses it
    // and the sheet says why; nothing is configured.
    const QString codigo = m.pendiente(1500);
    VincularMonitorSheet sheet(m.fuentes);
    await(sheet.prevalidar(codigo));
    ASSERT_EQ(sheet.codigoValidado(), std::optional<QString>(codigo)) << sheet.error().toStdString();
    sheet.elegirRol(u"clientes"_s);
    // The code lives 1500 ms from its creation and this wait alone lasts 1700 ms, so it has
    // expired before vincular() starts, however quick the validation was.
    testing_support::pump(std::chrono::milliseconds(1700));
    const QString ruta = u"negocios/"_s + ui_test::kDemoNegocio + u"/monitores/clientes"_s;
    // The whole configuration is compared before and after, which works equally when there is
    // none: both reads then give an empty map.
    const QVariantMap antes = m.leer(ruta);
    await(sheet.vincular());
    EXPECT_EQ(sheet.error(), u"Error de vinculación: El código ya no está pendiente o expiró. Pide un código nuevo a la pantalla."_s);
    EXPECT_TRUE(sheet.exito().isEmpty());
    EXPECT_EQ(m.leer(u"vinculaciones_pantallas/"_s + codigo).value(u"status"_s).toString(), u"pendiente"_s);
    EXPECT_EQ(m.leer(ruta), antes);
}

namespace {

// A QR picture of the text, as a screen shows it, for the camera to see.
QString fotoQr(const QString& texto, const QString& nombre) {
    QrCodeView vista;
    vista.setText(texto);
    vista.resize(320, 320);
    QImage marco(480, 360, QImage::Format_RGB32);
    marco.fill(Qt::white);
    QPainter p(&marco);
    // Centres the 320 by 320 code in the 480 by 360 frame: 80 pixels are left at each side and 20
    // above and below, all white, which sets the code off from the edge.
    p.drawImage(80, 20, vista.grab().toImage());
    p.end();
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's picture.
    const QString ruta = QDir(QDir::tempPath()).filePath(nombre + u"_"_s + QString::number(QCoreApplication::applicationPid()) + u".png"_s);
    marco.save(ruta);
    return ruta;
}

// The camera source is set through a static call and so outlives any one sheet. Resetting it in
// the destructor also covers a test that leaves early on a failed ASSERT. Declared before the
// sheet, it is destroyed after it.
struct FuenteCamara {
    explicit FuenteCamara(const QString& ruta) { CameraFrameReader::setSource(ruta); }
    ~FuenteCamara() { CameraFrameReader::setSource(QString()); }
};

}  // namespace

TEST(VincularMonitor, ScannedCodeOfAScreenGoesOnAndCancelReturnsToTheEntry) {
    Monitores m;
    ASSERT_TRUE(m.listo());
    const QString codigo = m.pendiente();
    FuenteCamara camara(fotoQr(codigo, u"qr_monitor"_s));
    VincularMonitorSheet sheet(m.fuentes);
    sheet.resize(390, 640);
    sheet.setVisible(true);
    // "Cancelar Escáner" puts the entry back.
    QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
    ASSERT_TRUE(sheet.escaneando());
    EXPECT_EQ(sheet.escaner()->vista()->height(), EscanerCodigoVinculo::kAlto);
    EXPECT_FALSE(sheet.campoCodigo()->isVisible());
    // No wait stands between opening the scanner and cancelling it, because the picture already
    // holds a valid code and reading it would close the scanner by itself.
    QTest::mouseClick(sheet.escaner()->botonCancelar(), Qt::LeftButton);
    EXPECT_FALSE(sheet.escaneando());
    EXPECT_TRUE(sheet.campoCodigo()->isVisible());
    // Scanning again reads the code and checks it like a typed one.
    QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
    // The scanner closes on its own once it has read the code. Validation finishes later, so it
    // gets a separate wait below that also ends on an error.
    ASSERT_TRUE(waitUntil([&] { return !sheet.escaneando(); }, std::chrono::seconds(15)));
    EXPECT_EQ(sheet.campoCodigo()->text(), codigo);
    ASSERT_TRUE(waitUntil([&] { return sheet.codigoValidado().has_value() || !sheet.error().isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(sheet.codigoValidado(), std::optional<QString>(codigo)) << sheet.error().toStdString();
}

TEST(VincularMonitor, ScanningShowsTheCameraAtBothWidths) {
    Monitores m;
    ASSERT_TRUE(m.listo());
    // A longer text keeps the camera running, so the view stays to be seen.
    FuenteCamara camara(fotoQr(u"https://cobalu.example/otro-codigo"_s, u"qr_largo"_s));
    for (const QSize tam : {QSize(390, 640), QSize(1280, 800)}) {
        VincularMonitorSheet sheet(m.fuentes);
        sheet.resize(tam);
        sheet.setVisible(true);
        ui_test::screenshot(&sheet, tam, u"vincular_monitor_entrada_%1"_s.arg(tam.width()));
        int vistas = 0;
        // Connected before the scan starts so that no update is missed. Waiting for three of them
        // shows that the view keeps refreshing, not just that one frame arrived.
        QObject::connect(sheet.escaner(), &EscanerCodigoVinculo::vistaActualizada, [&] { ++vistas; });
        QTest::mouseClick(sheet.botonEscanear(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return vistas >= 3; }, std::chrono::seconds(15)));
        EXPECT_TRUE(sheet.escaneando());
        // The picture's text is a link, not a six-digit code, so it must not reach the entry field
        // even after several frames.
        EXPECT_TRUE(sheet.campoCodigo()->text().isEmpty());
        ui_test::screenshot(&sheet, tam, u"vincular_monitor_escaner_%1"_s.arg(tam.width()));
    }
}
