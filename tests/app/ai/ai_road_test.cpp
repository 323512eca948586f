// The AI assistants on the real screens, holders, back end and the local AI
// stand-in: a new business's owner reads a drawn menu through OCR, reviews and
// corrects it and creates the first catalogue; Marco asks the stock assistant
// and applies the switch it proposes.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <QCoro/QCoroNetworkReply>

#include "ai_fake_support.h"
#include "data/models/menu_ai_extraido_model.h"
#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "domain/repositories/catalogo_repository.h"
#include "domain/repositories/negocio_repository.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/ai_chat_stock_provider.h"
#include "presentation/screens/auth/dialogo_editar_producto_menu.h"
#include "presentation/screens/auth/menu_onboarding_screen.h"
#include "presentation/screens/catalogo/ai_chat_stock_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Every diagnostic line of the process while the test runs.
QStringList& lineas() {
    // Built on first use, so the list exists whenever the message handler first runs.
    static QStringList l;
    return l;
}
// Qt calls the message handler on whichever thread logs, so each access to the list goes through
// this mutex.
QMutex& candado() {
    static QMutex m;
    return m;
}
// Messages are only stored, not passed on to the previous handler, so they do not reach the
// console while a test of this fixture runs.
void capturar(QtMsgType, const QMessageLogContext&, const QString& msg) {
    QMutexLocker lock(&candado());
    lineas().append(msg);
}

// Walks from the update gate through the first guard to the AuthGuard. Any level may still be
// showing something else, which gives null, so callers poll until the guard appears.
AuthGuard* guardOf(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

// Black lines of 44-pixel text on white, big enough for OCR.
QImage lineasImpresas(const QStringList& lineas, QSize size, int paso) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(44);
    p.setFont(f);
    p.setPen(Qt::black);
    // The y value is a text baseline. With a step of 130 five lines sit at 110, 240, 370, 500 and
    // 630, inside a height of 900; a longer list needs a taller image or a smaller step.
    for (int i = 0; i < lineas.size(); ++i) p.drawText(70, 110 + i * paso, lineas[i]);
    // Painting has to be finished before the image is handed back.
    p.end();
    return img;
}

// A printed menu: sections, a product with dots, its sauce group, and a product with sizes.
QString dibujarMenu(const QTemporaryDir& dir) {
    // Later checks count on this text: two sections, two products, one group with three options,
    // and two sizes for the drink. Changing a line here changes the expected row counts and badges
    // of the tests that use it.
    const QImage img = lineasImpresas({u"TACOS"_s, u"Taco al pastor ...... $22"_s,
                                       u"Salsas (1 obligatoria): Verde, Roja, Habanero +$10"_s, u"BEBIDAS"_s,
                                       u"Agua fresca Chica $25 / Grande $35"_s},
                                      QSize(1500, 900), 130);
    const QString ruta = dir.filePath(u"menu.png"_s);
    // The file lives in the caller's directory, so the returned path is valid only as long as that
    // directory object.
    img.save(ruta);
    return ruta;
}

// Failures the stand-in gives the next requests.
void encolarFallos(const QJsonArray& fallos) {
    // Uses its own network manager, apart from the app's, so queuing a failure does not pass
    // through the client under test. The reply is declared later and is therefore destroyed before
    // its manager.
    QNetworkAccessManager red;
    QNetworkRequest q(QUrl(BackendFixture::instance().aiBaseUrl() + u"/_standin/siguientes"_s));
    q.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    std::unique_ptr<QNetworkReply> r(red.post(q, QJsonDocument(QJsonObject{{u"fallos"_s, fallos}}).toJson()));
    // A failed ASSERT returns from this helper only, so the calling test carries on with a failure
    // already recorded.
    ASSERT_TRUE(waitUntil([&] { return r->isFinished(); }));
    ASSERT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200) << r->readAll().toStdString();
}

// The shown child of that name, once the screen's last render is on screen.
template <class W>
W* hijo(QWidget* root, const QString& nombre) {
    // Stays null when nothing visible turns up within two seconds, so callers check the result
    // before using it. Several children can share a name, which is why all matches are searched
    // for a visible one.
    W* found = nullptr;
    waitUntil([&] {
        for (W* w : root->findChildren<W*>(nombre))
            if (w->isVisible()) return (found = w) != nullptr;
        return false;
    }, std::chrono::seconds(2));
    return found;
}

// Shared frame for the tests below: messages are captured from before the app starts, and once the
// test body has ended, with its app destroyed, the captured lines are searched for the AI key.
class AiRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed first, so that messages from the theme and locale set-up are captured too.
        previo_ = qInstallMessageHandler(capturar);
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
    }
    void TearDown() override {
        // The previous handler goes back before the lines are read, so the checks below add
        // nothing to the list. The lock is still needed for a thread that is already inside
        // capturar.
        qInstallMessageHandler(previo_);
        QMutexLocker lock(&candado());
        const QString clave = BackendFixture::instance().aiKey();
        for (const QString& l : lineas()) EXPECT_FALSE(l.contains(clave)) << l.toStdString();
        // The list outlives the fixture, so without this the next test would search these lines
        // again.
        lineas().clear();
    }
    QtMessageHandler previo_ = nullptr;
};

}  // namespace

// Drives the import through the real window: welcome, upload, processing, review, correction and
// confirmation. The result is then read from the database rather than from the screen, and the end
// of the test covers repeating the confirmation and importing a second menu.
TEST_F(AiRoad, TheOwnerReadsHerPrintedMenuCorrectsItAndCreatesTheCatalogue) {
    auto& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    // The random suffix gives each run its own owner, so rows left by an earlier run cannot clash
    // with it.
    const QString duena = u"duena-menu-"_s + BackendFixture::newUuid().left(8);
    // The profile and the business point at each other, so the profile is inserted without a
    // business, the business is inserted with its owner, and the link back is set last.
    be.exec(u"insert into profiles (id, display_name, rol) values ($1, 'Dueña Menú', 'admin')"_s, {duena});
    // The false flag is what makes the guard choose the import screen after sign-in.
    be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado) values ($1::uuid, 'Taquería Nueva', $2, false)"_s,
            {negocio, duena});
    be.exec(u"update profiles set id_negocio = $2::uuid where id = $1"_s, {duena, negocio});
    QTemporaryDir dir;
    const QString png = dibujarMenu(dir);

    // Declared before the window, so the container outlives the widgets that use its holders.
    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    app.signIn(duena);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::menuOnboarding; }, std::chrono::seconds(15)));
    MenuOnboardingScreen* screen = nullptr;
    // The assignment inside the condition keeps the pointer from the last poll, so once the wait
    // succeeds it refers to the visible screen.
    ASSERT_TRUE(waitUntil([&] { return (screen = root.findChild<MenuOnboardingScreen*>()) && screen->isVisible(); }));
    auto& menu = app.container().get<MenuOnboardingProvider>();
    // The pause lets pending layout and drawing settle before the picture is taken.
    const auto fotos = [&](const QString& nombre, QSize size) {
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::screenshot(&root, size, nombre + u"_"_s + QString::number(size.width()));
    };
    for (QSize s : {QSize(390, 844), QSize(1280, 800)}) fotos(u"menu_import_bienvenida"_s, s);
    // Back to phone size after the wide picture, so the following steps run in the narrow layout.
    root.resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(100));

    ASSERT_NE(hijo<QPushButton>(screen, u"botonComenzar"_s), nullptr);
    ASSERT_TRUE(ui_test::clickButton(screen, u"Comenzar Configuración"_s));
    ASSERT_EQ(screen->paso(), 1);
    auto* procesar = hijo<QPushButton>(screen, u"botonProcesar"_s);
    ASSERT_NE(procesar, nullptr);
    // With no file chosen there is nothing to read, so the button must stay disabled until a photo
    // is added.
    EXPECT_FALSE(procesar->isEnabled());
    // Added straight to the holder, since a file dialog cannot be driven from here. The screen has
    // to pick the photo up from the holder's change.
    menu.agregarImagenes({ImagenMenu{u"menu.png"_s, png}});
    for (QSize s : {QSize(390, 844), QSize(1280, 800)}) fotos(u"menu_import_carga"_s, s);
    // The two cards stack below 750 pixels and sit side by side from 750.
    for (const auto& [ancho, juntas] : {std::pair{749, false}, std::pair{750, true}}) {
        // Both sides of the limit are tested: at 749 the cards must have different y positions, at
        // 750 the same one.
        root.resize(ancho, 800);
        testing_support::pump(std::chrono::milliseconds(150));
        auto* f = hijo<QPushButton>(screen, u"tarjetaFotos"_s);
        auto* d = hijo<QPushButton>(screen, u"tarjetaPdf"_s);
        ASSERT_TRUE(f && d);
        EXPECT_EQ(f->y() == d->y(), juntas) << ancho;
    }
    root.resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(100));
    // Looked up again because a new render can replace the button found earlier.
    procesar = hijo<QPushButton>(screen, u"botonProcesar"_s);
    ASSERT_TRUE(procesar && procesar->isEnabled());

    // The stand-in is busy once: one retry after a second, then the OCR reading.
    encolarFallos({QJsonObject{{u"status"_s, 503}}});
    procesar->click();
    // Checked without waiting: the screen must move to the processing step as part of the click
    // itself.
    EXPECT_EQ(screen->paso(), 2);
    for (QSize s : {QSize(390, 844), QSize(1280, 800)}) fotos(u"menu_import_procesando"_s, s);
    root.resize(390, 844);
    // The limit has to cover the refused request, the pause before the retry and the OCR itself.
    ASSERT_TRUE(waitUntil([&] { return menu.state().status != MenuOnboardingStatus::processing; }, std::chrono::seconds(40)));
    ASSERT_EQ(menu.state().status, MenuOnboardingStatus::success) << menu.state().errorMessage.value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([&] { return screen->paso() == 3; }));
    // A copy, so the reading stays as it was when the holder's menu is edited later. If the count
    // is wrong, the whole reading is printed as JSON.
    const MenuAiExtraido leido = *menu.state().menuExtraido;
    ASSERT_EQ(leido.categorias.size(), 2) << QJsonDocument(MenuAiExtraidoModel::toJson(leido)).toJson().toStdString();

    // Review: both categories open show the price and the badges.
    screen->alternarCategoria(0);
    screen->alternarCategoria(1);
    testing_support::pump(std::chrono::milliseconds(100));
    // The price is the taco's, the two variants are the drink's Chica and Grande, and the single
    // modifier is the sauce group.
    EXPECT_TRUE(ui_test::showsText(screen, u"$22.00"_s)) << ui_test::visibleTexts(screen).join(u" | "_s).toStdString();
    EXPECT_TRUE(ui_test::showsText(screen, u"2 var"_s));
    EXPECT_TRUE(ui_test::showsText(screen, u"1 mod"_s));
    for (QSize s : {QSize(390, 844), QSize(1280, 800)}) fotos(u"menu_import_revision"_s, s);
    root.resize(390, 844);
    testing_support::pump(std::chrono::milliseconds(100));

    // The taco's price corrected in the product dialog.
    (void)screen->editarProducto(0, 0);
    // The edit call above runs on while its dialog is open, so its task is dropped and the test
    // looks for the dialog among the visible top-level windows.
    DialogoEditarProductoMenu* dialogo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialogo = ui_test::visibleTopLevel<DialogoEditarProductoMenu>()) != nullptr; }));
    // The field shows 22 with one decimal, unlike the "$22.00" of the review list.
    EXPECT_EQ(dialogo->campoPrecio()->text(), u"22.0"_s);
    ASSERT_EQ(dialogo->grupos().size(), 1);
    testing_support::pump(std::chrono::milliseconds(300));
    ui_test::screenshotWithDialogs(&root, {dialogo}, u"menu_import_dialogo_producto_390"_s);
    dialogo->campoPrecio()->setText(u"24.50"_s);
    ASSERT_TRUE(ui_test::clickButton(dialogo, u"Guardar"_s));
    // The dialog must be gone before the menu is read, so the edit has had the chance to reach the
    // holder.
    ASSERT_TRUE(waitUntil([&] { return ui_test::visibleTopLevel<DialogoEditarProductoMenu>() == nullptr; }));
    EXPECT_DOUBLE_EQ(menu.state().menuExtraido->categorias[0].productos[0].precioBase, 24.5);

    // Confirmed: the rows, one "Salsas" group, the flag, and the PIN entry next.
    ASSERT_NE(hijo<QPushButton>(screen, u"botonConfirmar"_s), nullptr);
    ASSERT_TRUE(ui_test::clickButton(screen, u"Confirmar y Crear Catálogo"_s));
    // Either PIN screen proves that the guard has left the import. On a timeout the guard's screen
    // number and the holder's error are printed.
    ASSERT_TRUE(waitUntil(
        [&] {
            const GuardScreen g = guard->decision().screen;
            return g == GuardScreen::configurarPin || g == GuardScreen::pinLogin;
        },
        std::chrono::seconds(20)))
        << int(guard->decision().screen) << " " << menu.state().errorMessage.value_or(QString()).toStdString();
    // Binds the new business to each query, so rows of other businesses in the shared database are
    // not counted.
    const auto contar = [&](const QString& sql) { return be.queryOne(sql, {negocio}).value(u"n"_s).toInt(); };
    EXPECT_EQ(contar(u"select count(*)::int n from categorias where id_negocio = $1::uuid"_s), 2);
    EXPECT_EQ(contar(u"select count(*)::int n from productos where id_negocio = $1::uuid"_s), 2);
    EXPECT_EQ(contar(u"select count(*)::int n from grupos_modificadores where id_negocio = $1::uuid and nombre = 'Salsas'"_s), 1);
    // Options carry no business of their own in this query; they are reached through their group.
    // The three are Verde, Roja and Habanero.
    EXPECT_EQ(contar(u"select count(*)::int n from opciones_modificadores o join grupos_modificadores g on g.id = o.id_grupo "
                     "where g.id_negocio = $1::uuid"_s), 3);
    EXPECT_EQ(contar(u"select count(*)::int n from producto_variantes v join productos p on p.id = v.id_producto "
                     "where p.id_negocio = $1::uuid"_s), 2);
    // 24.5 is the price typed in the dialog, not the 22 that was read, so the edited menu is what
    // gets written.
    EXPECT_EQ(be.queryOne(u"select precio_base::float8 as p from productos where id_negocio = $1::uuid and nombre ilike 'taco%'"_s,
                          {negocio}).value(u"p"_s).toDouble(), 24.5);
    EXPECT_TRUE(be.queryOne(u"select onboarding_completado from negocios where id = $1::uuid"_s, {negocio})
                    .value(u"onboarding_completado"_s).toBool());

    // The same confirmation again (a lost answer) adds nothing; a second menu is refused.
    auto& repo = app.container().get<CatalogoRepository>();
    auto& negocios = app.container().get<NegocioRepository>();
    // Called on the holder directly, because the screen has moved on. The same reading carries the
    // same import id, so the call reports success while the product count stays at 2.
    EXPECT_TRUE(await(menu.confirmarYCrearCatalogo(repo, negocio, negocios), std::chrono::seconds(20)));
    EXPECT_EQ(contar(u"select count(*)::int n from productos where id_negocio = $1::uuid"_s), 2);
    auto guion = std::make_shared<ai_test::Guion>();
    guion->responderTexto(u"{\"categorias\":[{\"nombre\":\"Otra\",\"productos\":[{\"nombre\":\"Torta\"}]}]}"_s);
    // A separate holder stands for another administrator: its reading gets an import id of its
    // own, so the back end cannot take it for a repeat of the first.
    MenuOnboardingProvider otroAdmin(MenuAiService(ai_test::transporte(guion)));
    otroAdmin.agregarImagenes({ImagenMenu{u"menu.png"_s, png}});
    await(otroAdmin.procesarMenuConIA());
    const QString importacion = otroAdmin.state().idImportacion;
    // Refused because the business already has its first catalogue, which leaves the count at the
    // two products of the first menu.
    EXPECT_FALSE(await(otroAdmin.confirmarYCrearCatalogo(repo, negocio, negocios), std::chrono::seconds(20)));
    EXPECT_EQ(otroAdmin.state().status, MenuOnboardingStatus::error);
    EXPECT_EQ(otroAdmin.state().idImportacion, importacion);  // a retry sends the same id
    EXPECT_TRUE(otroAdmin.state().errorMessage.value_or(QString()).contains(u"El catálogo inicial de este negocio ya fue creado."_s))
        << otroAdmin.state().errorMessage.value_or(QString()).toStdString();
    // The reading survives the refusal, so the user does not have to load the menu again.
    EXPECT_TRUE(otroAdmin.state().menuExtraido.has_value());
    EXPECT_EQ(contar(u"select count(*)::int n from productos where id_negocio = $1::uuid"_s), 2);

    // Signing out empties the import.
    app.signOut();
    // Polled, because the holder may be emptied only after signOut has returned.
    ASSERT_TRUE(waitUntil([&] { return !menu.state().menuExtraido && menu.state().imagenes.isEmpty(); }));
    // These are the app's own log lines, searched in addition to the diagnostic messages that
    // TearDown checks.
    for (const QString& l : app.logLines()) EXPECT_FALSE(l.contains(be.aiKey())) << l.toStdString();
}

// An owner of two branches reads the menu while A is active and switches to B: the
// back end would take B's catalogue from her, so the holder itself refuses the menu
// for B, writes nothing there, and keeps it and its import id for A.
TEST_F(AiRoad, AMenuReadForOneBranchIsNotCreatedInAnother) {
    auto& be = BackendFixture::instance();
    const QString a = BackendFixture::newUuid();
    const QString b = BackendFixture::newUuid();
    const QString duena = u"duena-dos-"_s + BackendFixture::newUuid().left(8);
    be.exec(u"insert into profiles (id, display_name, rol) values ($1, 'Dueña Dos', 'admin')"_s, {duena});
    // Both branches have the same owner and are not yet set up, so neither ownership nor the flag
    // would stop a catalogue in B.
    be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado) values "
            "($1::uuid, 'Sucursal Centro', $3, false), ($2::uuid, 'Sucursal Norte', $3, false)"_s,
            {a, b, duena});
    be.exec(u"update profiles set id_negocio = $2::uuid where id = $1"_s, {duena, a});
    QTemporaryDir dir;

    // No window here: the test drives the holders from the container directly.
    ui_test::LiveApp app;
    app.signIn(duena);
    auto& perfil = app.container().get<ProfileProvider>();
    // Waits for the active branch and for both entries of the branch list, so the later switch
    // starts from a loaded profile.
    ASSERT_TRUE(waitUntil([&] { return perfil.idNegocioActivo() == std::optional<QString>(a) && perfil.state().sucursales.size() == 2; },
                          std::chrono::seconds(15)));
    auto& menu = app.container().get<MenuOnboardingProvider>();
    // Has to come before the photo: naming a different business empties the import, and the
    // reading is tied to the business set at that moment.
    menu.usarNegocio(a);
    menu.agregarImagenes({ImagenMenu{u"menu.png"_s, dibujarMenu(dir)}});
    await(menu.procesarMenuConIA(), std::chrono::seconds(40));
    ASSERT_EQ(menu.state().status, MenuOnboardingStatus::success) << menu.state().errorMessage.value_or(QString()).toStdString();
    const QString importacion = menu.state().idImportacion;
    ASSERT_FALSE(importacion.isEmpty());

    await(perfil.cambiarSucursalActiva(b));
    auto& repo = app.container().get<CatalogoRepository>();
    auto& negocios = app.container().get<NegocioRepository>();
    // The holder still remembers A while b is passed in, and that mismatch is what it refuses.
    EXPECT_FALSE(await(menu.confirmarYCrearCatalogo(repo, b, negocios), std::chrono::seconds(20)));
    EXPECT_EQ(menu.state().errorMessage, std::optional<QString>(u"Este menú se leyó para otro negocio. Vuelve a cargarlo."_s));
    EXPECT_TRUE(menu.state().menuExtraido.has_value());
    // An unchanged id lets the later confirmation for A count as the same import.
    EXPECT_EQ(menu.state().idImportacion, importacion);
    // Adds the rows of four tables, so a sum of 0 means that each of them is empty. The import
    // records are included, because a refused menu must not leave one behind either.
    const auto filas = [&](const QString& negocio) {
        return be.queryOne(u"select (select count(*) from categorias where id_negocio = $1::uuid)::int + "
                           "(select count(*) from productos where id_negocio = $1::uuid)::int + "
                           "(select count(*) from grupos_modificadores where id_negocio = $1::uuid)::int + "
                           "(select count(*) from importaciones_menu where id_negocio = $1::uuid)::int as n"_s,
                           {negocio})
            .value(u"n"_s)
            .toInt();
    };
    const auto completado = [&](const QString& negocio) {
        return be.queryOne(u"select onboarding_completado from negocios where id = $1::uuid"_s, {negocio})
            .value(u"onboarding_completado"_s)
            .toBool();
    };
    EXPECT_EQ(filas(b), 0);
    EXPECT_FALSE(completado(b));
    // A is empty too at this point: reading a menu writes nothing until it is confirmed.
    EXPECT_EQ(filas(a), 0);

    // Back on A the same menu is created there, under the import id it was read with.
    await(perfil.cambiarSucursalActiva(a));
    ASSERT_TRUE(await(menu.confirmarYCrearCatalogo(repo, a, negocios), std::chrono::seconds(20)))
        << menu.state().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(be.queryOne(u"select count(*)::int n from categorias where id_negocio = $1::uuid"_s, {a}).value(u"n"_s).toInt(), 2);
    // Compares the stored import id with the one noted right after reading, which shows that
    // neither the refusal nor the branch switches replaced it.
    EXPECT_EQ(be.queryOne(u"select id_importacion::text as i from importaciones_menu where id_negocio = $1::uuid"_s, {a})
                  .value(u"i"_s)
                  .toString(),
              importacion);
    EXPECT_TRUE(completado(a));
    // B is checked again, because creating the menu in A must not touch the other branch.
    EXPECT_EQ(filas(b), 0);
    EXPECT_FALSE(completado(b));
}

TEST_F(AiRoad, MarcoAsksWhatIsLeftThenSwitchesTheSauceOffAndOnAgain) {
    auto& be = BackendFixture::instance();
    // The scripted answer further down names the same option by this id, so the two must be
    // changed together.
    const QString verde = u"d0000000-0000-4000-8000-000000000601"_s;
    // Reads the row straight from the database, so the result does not depend on anything the app
    // keeps in memory.
    const auto disponible = [&] {
        return be.queryOne(u"select disponible from opciones_modificadores where id = $1::uuid"_s, {verde})
            .value(u"disponible"_s).toBool();
    };
    // Sets the starting state instead of assuming it, since an earlier run that stopped at an
    // ASSERT would not have reached the reset at the end.
    be.exec(u"update opciones_modificadores set disponible = true where id = $1::uuid"_s, {verde});
    // The current stock is read rather than written down here, so the check holds whatever amount
    // the demo product has at the moment.
    const int agua = be.queryOne(u"select en_stock::int as n from productos where id_negocio = $1::uuid and nombre = 'Agua fresca'"_s,
                                 {ui_test::kDemoNegocio}).value(u"n"_s).toInt();

    ui_test::LiveApp app;
    app.signIn(ui_test::kDemoAdmin);
    auto& profile = app.container().get<ProfileProvider>();
    ASSERT_TRUE(waitUntil([&] { return profile.idNegocioActivo() == std::optional<QString>(ui_test::kDemoNegocio); },
                          std::chrono::seconds(15)));
    auto& chat = app.container().get<AIChatStockProvider>();
    // Owned by the test, because the screen is created without a parent.
    std::unique_ptr<AIChatStockScreen> screen(AIChatStockScreen::crear(app.container(), nullptr));
    ASSERT_NE(screen, nullptr);
    screen->resize(390, 844);
    screen->show();
    // The only message at the start is the greeting.
    ASSERT_TRUE(waitUntil([&] { return chat.state().mensajes.size() == 1; }));
    EXPECT_EQ(chat.state().mensajes[0].texto, AIChatStockProvider::saludo());

    // Sends a text through the screen and returns a copy of the last message, so the result stays
    // valid while the conversation grows. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    const auto preguntar = [&](const QString& texto) {
        screen->campo()->setText(texto);
        screen->botonEnviar()->click();
        EXPECT_FALSE(screen->botonEnviar()->isEnabled());  // one message at a time
        EXPECT_TRUE(waitUntil([&] { return !chat.state().isLoading; }, std::chrono::seconds(20)));
        return chat.state().mensajes.last();
    };
    const ChatStockMessageUI cuanto = preguntar(u"¿Cuánto queda de agua fresca?"_s);
    EXPECT_TRUE(cuanto.texto.contains(QString::number(agua))) << cuanto.texto.toStdString();
    // A question must not propose a switch, otherwise the user would be offered changes that were
    // not asked for.
    EXPECT_TRUE(cuanto.cambios.isEmpty());

    const ChatStockMessageUI acabo = preguntar(u"Se acabó la salsa verde"_s);
    ASSERT_EQ(acabo.cambios.size(), 1) << acabo.texto.toStdString();
    // The chip is built from the name, the kind and the action: an option is shown as
    // "Ingrediente", and switching it off as "Agotado".
    EXPECT_EQ(AIChatStockScreen::textoChip(acabo.cambios[0].toObject()), u"Salsa verde (Ingrediente): Agotado"_s);
    EXPECT_EQ(acabo.estadoCambios, ChatStockMessageUI::Cambios::propuestos);
    EXPECT_TRUE(disponible());  // nothing written yet
    testing_support::pump(std::chrono::milliseconds(500));
    for (QSize s : {QSize(390, 844), QSize(1280, 800)})
        ui_test::screenshot(screen.get(), s, u"chat_stock_cambio_propuesto_"_s + QString::number(s.width()));
    screen->resize(390, 844);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(screen.get(), u"Aplicar cambios"_s) != nullptr; }))
        << ui_test::visibleTexts(screen.get()).join(u" | "_s).toStdString();
    ASSERT_TRUE(ui_test::clickButton(screen.get(), u"Aplicar cambios"_s));
    // The applied state is awaited first, and only then is the database read.
    ASSERT_TRUE(waitUntil([&] { return chat.state().mensajes.last().estadoCambios == ChatStockMessageUI::Cambios::aplicados; },
                          std::chrono::seconds(15)));
    EXPECT_FALSE(disponible());

    const ChatStockMessageUI activa = preguntar(u"Activa la opción salsa verde"_s);
    ASSERT_EQ(activa.cambios.size(), 1) << activa.texto.toStdString();
    EXPECT_EQ(AIChatStockScreen::textoChip(activa.cambios[0].toObject()), u"Salsa verde (Ingrediente): Disponible"_s);
    ASSERT_TRUE(waitUntil([&] { return ui_test::findButton(screen.get(), u"Aplicar cambios"_s) != nullptr; }))
        << ui_test::visibleTexts(screen.get()).join(u" | "_s).toStdString();
    ASSERT_TRUE(ui_test::clickButton(screen.get(), u"Aplicar cambios"_s));
    // Waits on the row itself. If it does not change in time, the message's state, its error and
    // the proposed changes are printed.
    ASSERT_TRUE(waitUntil([&] { return disponible(); }, std::chrono::seconds(15)))
        << int(chat.state().mensajes.last().estadoCambios) << " "
        << chat.state().mensajes.last().errorAplicar.value_or(QString()).toStdString() << " "
        << QJsonDocument(chat.state().mensajes.last().cambios).toJson().toStdString();

    // An answer whose change cannot be read: nothing written, the chips stay proposed.
    auto& repo = app.container().get<CatalogoRepository>();
    auto guion = std::make_shared<ai_test::Guion>();
    // The first change is valid and would switch the sauce off; the 5 after it is not an object.
    // The sauce must stay available, which shows that the list is checked as a whole before
    // anything is written.
    guion->responderTexto(uR"({"respuesta":"Listo","cambios_realizados":[{"tipo":"modificador","id":"d0000000-0000-4000-8000-000000000601","nombre":"Salsa verde","accion":"desactivado"},5]})"_s);
    AIChatStockProvider otro(AiStockService(ai_test::transporte(guion)));
    await(otro.enviarMensaje(repo, ui_test::kDemoNegocio, u"Se acabó la salsa verde"_s), std::chrono::seconds(20));
    ASSERT_EQ(otro.state().mensajes.last().estadoCambios, ChatStockMessageUI::Cambios::propuestos);
    // Changes are applied by message index, and the answer is the last message of the
    // conversation.
    await(otro.aplicarCambios(repo, int(otro.state().mensajes.size()) - 1), std::chrono::seconds(20));
    EXPECT_EQ(otro.state().mensajes.last().estadoCambios, ChatStockMessageUI::Cambios::propuestos);
    EXPECT_EQ(otro.state().mensajes.last().errorAplicar.value_or(QString()),
              u"No se aplicaron los cambios: Un cambio de la respuesta no es un objeto."_s);
    EXPECT_TRUE(disponible());
    // A message about another business starts a conversation of its own.
    guion->responderTexto(uR"({"respuesta":"Hola","cambios_realizados":[]})"_s);
    // A fresh id differs from the demo business, so the earlier messages are dropped. The two that
    // remain are the question and its answer, and the history starts again with the same two.
    await(otro.enviarMensaje(repo, BackendFixture::newUuid(), u"hola"_s), std::chrono::seconds(20));
    ASSERT_EQ(otro.state().mensajes.size(), 2);
    EXPECT_EQ(otro.state().mensajes[0].texto, u"hola"_s);
    EXPECT_EQ(otro.state().historial.size(), 2);

    // Cleared while an answer is on its way: the answer follows the new greeting.
    guion->responderTexto(uR"({"respuesta":"Tarde","cambios_realizados":[]})"_s);
    // The delay leaves room to clear the conversation and greet again before the answer arrives.
    // The task is dropped on purpose, as awaiting it would let the answer in first.
    guion->demorar(300);
    (void)otro.enviarMensaje(repo, ui_test::kDemoNegocio, u"¿cuánto queda de agua fresca?"_s);
    otro.limpiarConversacion();
    otro.saludar();
    ASSERT_TRUE(waitUntil([&] { return otro.state().mensajes.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(otro.state().mensajes[0].texto, AIChatStockProvider::saludo());
    EXPECT_EQ(otro.state().mensajes[1].texto, u"Tarde"_s);
    // The late answer is shown but does not enter the history, since the question it belongs to
    // was cleared.
    EXPECT_TRUE(otro.state().historial.isEmpty());

    // Signing out empties the conversation.
    screen.reset();
    app.signOut();
    ASSERT_TRUE(waitUntil([&] { return chat.state().mensajes.isEmpty() && chat.state().idNegocio.isEmpty(); }));
    // Puts the shared demo option back for whatever runs next.
    be.exec(u"update opciones_modificadores set disponible = true where id = $1::uuid"_s, {verde});
}

// The same three lines are written once as text and once as a picture, and both files must give
// the same reading, whichever way the text has to be obtained.
TEST_F(AiRoad, PdfMenusAreReadWithOrWithoutATextLayer) {
    QTemporaryDir dir;
    // Writes one PDF into the test's directory. The flag decides whether the lines are drawn as
    // text or as an image of that text.
    const auto pdf = [&](const QString& nombre, bool comoImagen) {
        const QString ruta = dir.filePath(nombre);
        QPdfWriter w(ruta);
        w.setResolution(150);
        QPainter p(&w);
        QFont f(u"DejaVu Sans"_s);
        f.setPointSize(16);
        p.setFont(f);
        const QStringList lineas{u"BEBIDAS"_s, u"Agua fresca Chica $25 / Grande $35"_s, u"Horchata ...... $30"_s};
        if (comoImagen) {
            // Only a picture of the text: no text layer to extract.
            p.drawImage(QRect(0, 0, 1200, 430), lineasImpresas(lineas, QSize(1400, 500), 120));
        } else {
            for (int i = 0; i < lineas.size(); ++i) p.drawText(40, 80 + i * 60, lineas[i]);
        }
        // Ending the painter completes the document, so it comes before the path is handed out.
        p.end();
        return ruta;
    };
    ui_test::LiveApp app;
    for (const auto& [nombre, imagen] : {std::pair{u"texto.pdf"_s, false}, std::pair{u"escaneado.pdf"_s, true}}) {
        const QString ruta = pdf(nombre, imagen);
        // Takes the place of the file dialog: the picker returns the path at once. The path is
        // captured by value, so the lambda does not depend on the loop's variable.
        MenuOnboardingProvider menu(MenuAiService(), [ruta]() -> QCoro::Task<std::optional<QString>> { co_return ruta; });
        await(menu.seleccionarPdf());
        await(menu.procesarMenuConIA(), std::chrono::seconds(60));
        ASSERT_EQ(menu.state().status, MenuOnboardingStatus::success)
            << nombre.toStdString() << ": " << menu.state().errorMessage.value_or(QString()).toStdString();
        // "BEBIDAS" is the only section. The drink comes first with its two sizes, and Horchata
        // second at 30, so the checks below also fix the order of the products.
        ASSERT_EQ(menu.state().menuExtraido->categorias.size(), 1) << nombre.toStdString();
        const CategoriaExtraida& c = menu.state().menuExtraido->categorias[0];
        ASSERT_EQ(c.productos.size(), 2) << nombre.toStdString();
        EXPECT_EQ(c.productos[0].variantes.size(), 2) << nombre.toStdString();
        EXPECT_DOUBLE_EQ(c.productos[1].precioBase, 30) << nombre.toStdString();
    }
    // A blank page reads nothing: the stand-in's refusal, on the upload step.
    const QString blanco = dir.filePath(u"blanco.pdf"_s);
    {
        // Beginning and ending a painter without drawing still produces a valid PDF with one empty
        // page.
        QPdfWriter w(blanco);
        QPainter p(&w);
        p.end();
    }
    MenuOnboardingProvider menu(MenuAiService(), [blanco]() -> QCoro::Task<std::optional<QString>> { co_return blanco; });
    await(menu.seleccionarPdf());
    await(menu.procesarMenuConIA(), std::chrono::seconds(60));
    EXPECT_EQ(menu.state().status, MenuOnboardingStatus::error);
    EXPECT_TRUE(menu.state().errorMessage.value_or(QString()).startsWith(
        u"Ocurrió un error al procesar el menú con IA: Exception: Error al comunicarse con Gemini API: 400 - "_s))
        << menu.state().errorMessage.value_or(QString()).toStdString();
}

// Skipping must have the same effect on the guard as importing, but without creating a product.
TEST_F(AiRoad, TheOwnerSkipsTheImportAndGoesOnToHerPin) {
    auto& be = BackendFixture::instance();
    const QString negocio = BackendFixture::newUuid();
    const QString duena = u"duena-omitir-"_s + BackendFixture::newUuid().left(8);
    be.exec(u"insert into profiles (id, display_name, rol) values ($1, 'Dueña Omitir', 'admin')"_s, {duena});
    be.exec(u"insert into negocios (id, nombre, id_profile, onboarding_completado) values ($1::uuid, 'Sin Menú', $2, false)"_s,
            {negocio, duena});
    be.exec(u"update profiles set id_negocio = $2::uuid where id = $1"_s, {duena, negocio});

    ui_test::LiveApp app;
    CobaluMerkandoApp root(app.container(), app.prefs());
    root.resize(390, 844);
    root.show();
    ASSERT_TRUE(waitUntil([&] { return guardOf(root) != nullptr; }));
    AuthGuard* guard = guardOf(root);
    app.signIn(duena);
    ASSERT_TRUE(waitUntil([&] { return guard->decision().screen == GuardScreen::menuOnboarding; }, std::chrono::seconds(15)));
    MenuOnboardingScreen* screen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (screen = root.findChild<MenuOnboardingScreen*>()) && screen->isVisible(); }));
    // Goes straight to the upload step, where the skip button is.
    screen->irAPaso(1);
    ASSERT_NE(hijo<QPushButton>(screen, u"botonOmitir"_s), nullptr);

    // "Cancelar" keeps the step; "Omitir" marks the onboarding and the guard moves on.
    const auto responder = [&](const QString& boton) {
        (void)screen->omitirOnboarding();
        // The call above waits for the user's choice, so its task is dropped and the dialog is
        // answered from here. A failed ASSERT leaves only this lambda, not the test.
        QDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = ui_test::visibleTopLevel<QDialog>()) != nullptr; }));
        EXPECT_TRUE(ui_test::showsText(d, u"¿Omitir carga de menú?"_s));
        ASSERT_TRUE(ui_test::clickButton(d, boton));
    };
    responder(u"Cancelar"_s);
    // There is no event to wait for when nothing should happen, so the pause gives a wrong change
    // of step time to show.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_EQ(screen->paso(), 1);
    responder(u"Omitir"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            const GuardScreen g = guard->decision().screen;
            return g == GuardScreen::configurarPin || g == GuardScreen::pinLogin;
        },
        std::chrono::seconds(20)));
    // The flag alone moves the guard on; the product count below stays at 0.
    EXPECT_TRUE(be.queryOne(u"select onboarding_completado from negocios where id = $1::uuid"_s, {negocio})
                    .value(u"onboarding_completado"_s).toBool());
    EXPECT_EQ(be.queryOne(u"select count(*)::int n from productos where id_negocio = $1::uuid"_s, {negocio}).value(u"n"_s).toInt(), 0);
    app.signOut();
}

TEST_F(AiRoad, TheLoaderChangesItsMessageEveryThreeSeconds) {
    ui_test::LiveApp app;
    auto guion = std::make_shared<ai_test::Guion>();
    guion->responderTexto(u"{\"categorias\":[]}"_s);
    // Longer than one message interval and shorter than two: the text changes once at 3 seconds,
    // and the answer arrives at about 3.4 and ends the step. A shorter delay would finish before
    // the first change.
    guion->demorar(3400);
    MenuOnboardingProvider menu(MenuAiService(ai_test::transporte(guion)));
    MenuOnboardingScreen::Servicios s = MenuOnboardingScreen::serviciosDe(app.container());
    // Uses the app's services but the local scripted holder, which is declared before the screen
    // and so outlives it.
    MenuOnboardingScreen screen({menu, s.catalogoRepo, s.negocioRepo, s.catalogo, s.negocio, s.perfil});
    screen.resize(390, 844);
    screen.show();
    QTemporaryDir dir;
    menu.agregarImagenes({ImagenMenu{u"menu.png"_s, dibujarMenu(dir)}});
    (void)menu.procesarMenuConIA();
    // Processing must show on the screen at once, before the event loop has run again.
    ASSERT_EQ(screen.paso(), 2);
    EXPECT_EQ(screen.indiceMensaje(), 0);
    auto* texto = hijo<QLabel>(&screen, u"mensajeCarga"_s);
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), MenuOnboardingScreen::mensajesCarga().at(0));
    // The limit of 3.3 seconds lies between the message change at 3 and the answer at 3.4, so a
    // late timer fails here.
    ASSERT_TRUE(waitUntil([&] { return screen.indiceMensaje() == 1; }, std::chrono::milliseconds(3300)));
    EXPECT_EQ(texto->text(), MenuOnboardingScreen::mensajesCarga().at(1));
    // Nothing recognised: the review says so, with no buttons.
    ASSERT_TRUE(waitUntil([&] { return screen.paso() == 3; }, std::chrono::seconds(5)));
    EXPECT_NE(hijo<QWidget>(&screen, u"pasoRevision"_s), nullptr);
    EXPECT_TRUE(ui_test::showsText(&screen, u"No se encontraron categorías."_s));
    // An empty reading still counts as success and reaches the review step, so the missing confirm
    // button is what keeps an empty catalogue from being created there.
    EXPECT_EQ(ui_test::findButton(&screen, u"Confirmar y Crear Catálogo"_s), nullptr);
}
