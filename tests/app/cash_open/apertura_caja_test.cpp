// The opening screen over the real holders: keypad and keyboard, the road of a
// cashier from the PIN entry to an open register, and an administrator's choice
// of recipient or open session.

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_open_app.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/caja/apertura_cajero_selector.h"
#include "presentation/screens/caja/apertura_teclado_grid.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cash_open::DemoApp;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

QString valorMostrado(AperturaCajaScreen* s) { return s->findChild<QLabel*>(u"fondoValor"_s)->text(); }

// Taps "back" as many times as the longest amount has characters, so whatever was typed before is
// gone. Extra taps on an empty amount do nothing, which the "back" row of the table below also
// checks.
void limpiar(AperturaCajaScreen* s) {
    for (int i = 0; i < AperturaCajaScreen::kMaxLargo; ++i) s->tap(u"back"_s);
}

struct Secuencia {
    const char* teclas;  // keypad keys by space; "P<n>" taps a preset
    const char* monto;
    const char* mostrado;
};

// Feeds the keys in order, through the screen's own entry points. "P1000 5" sets the preset 1000
// and then taps 5, which gives "10005": a preset replaces the amount, and later digits are
// appended to it.
void aplicar(AperturaCajaScreen* s, const QString& teclas) {
    for (const QString& t : teclas.split(u' ', Qt::SkipEmptyParts)) {
        if (t.startsWith(u'P')) s->setPreset(t.mid(1).toDouble());
        else s->tap(t);
    }
}

// Hands a made-up key event straight to the screen's handler, so the result doesn't depend on
// which widget has the focus. The returned value tells whether the screen took the key.
bool pulsar(AperturaCajaScreen* s, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false,
            QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, key, mods, QString(), repeat);
    return s->handleKeyEvent(&e, false);
}

// Pushes the page and keeps its result (parameters live in the coroutine frame).
QCoro::Task<> empujar(Navigator* nav, QWidget* pagina, std::optional<QVariant>* resultado) {
    *resultado = co_await nav->pushForResult(pagina);
}

// Gives null both when the home isn't showing and when its body is some other screen, so callers
// check the result before using it.
AperturaCajaScreen* pantallaDeInicio(DemoApp& app) {
    HomeScreen* home = app.home();
    return home ? qobject_cast<AperturaCajaScreen*>(home->body()) : nullptr;
}

}  // namespace

TEST(AperturaCaja, TecladoYPresetsDanElFondoTecleado) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().cajero, u"333333"_s));
    AperturaCajaScreen* s = pantallaDeInicio(app);
    ASSERT_NE(s, nullptr);
    // Each row gives the keys, the raw amount kept and the text displayed. The raw amount stays as
    // typed while the display formats it: "05" shows $5, and a lone "." shows $0. The eighth digit
    // of the first row is dropped, and so is the second point of "1 2 . 5 .".
    const Secuencia casos[] = {
        {"1 2 3 4 5 6 7 8", "1234567", "$1,234,567"},
        {"1 2 . 5 .", "12.5", "$12.50"},
        {"back", "", "$0"},
        {".", ".", "$0"},
        {"P1000 5", "10005", "$10,005"},
        {"0 5", "05", "$5"},
        {"P0", "0", "$0"},
        {"P200", "200", "$200"},
        {"1 5 0 0", "1500", "$1,500"},
        {"9 9 back 1", "91", "$91"},
        {". 5 0", ".50", "$0.50"},
    };
    for (const Secuencia& c : casos) {
        SCOPED_TRACE(c.teclas);
        // Without this, a row would append to the amount left by the row before it.
        limpiar(s);
        aplicar(s, QString::fromUtf8(c.teclas));
        EXPECT_EQ(s->monto(), QString::fromUtf8(c.monto));
        EXPECT_EQ(valorMostrado(s), QString::fromUtf8(c.mostrado));
        // Holds for the empty amount and the lone point too: a register may be opened with a float
        // of zero.
        EXPECT_TRUE(s->puedeAbrir());
    }

    // The physical keyboard: digits of both rows, comma and keypad point as ".",
    // Backspace and Delete; repeats, releases and other keys are left alone.
    limpiar(s);
    // The amount grows to "12." with the comma. The keypad point is still taken, as the TRUE
    // shows, but adds no second point, so the 5 makes it "12.5".
    EXPECT_TRUE(pulsar(s, Qt::Key_1));
    EXPECT_TRUE(pulsar(s, Qt::Key_2, Qt::KeypadModifier));
    EXPECT_TRUE(pulsar(s, Qt::Key_Comma));
    EXPECT_TRUE(pulsar(s, Qt::Key_Period, Qt::KeypadModifier));
    EXPECT_TRUE(pulsar(s, Qt::Key_5));
    EXPECT_EQ(s->monto(), u"12.5"_s);
    // A key held down, a key release and a letter are not consumed. The 7 must not reach the
    // amount either, which the final "12" confirms.
    EXPECT_FALSE(pulsar(s, Qt::Key_7, Qt::NoModifier, true));
    EXPECT_FALSE(pulsar(s, Qt::Key_7, Qt::NoModifier, false, QEvent::KeyRelease));
    EXPECT_FALSE(pulsar(s, Qt::Key_A));
    // Both keys remove one character: Backspace turns "12.5" into "12." and Delete turns that into
    // "12". Delete doesn't clear the whole amount.
    EXPECT_TRUE(pulsar(s, Qt::Key_Backspace));
    EXPECT_TRUE(pulsar(s, Qt::Key_Delete));
    EXPECT_EQ(s->monto(), u"12"_s);
}

// Follows a cashier without a session: the home shows the opening screen as its body, she types
// 500 and opens, the holder receives her session, the database row agrees, and the home changes
// its layout.
TEST(AperturaCaja, CajeraAbreConQuinientosPorTecladoYElInicioSigue) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().cajero, u"333333"_s));
    ASSERT_EQ(app.home()->layoutShown(), HomeLayout::aperturaCaja);
    AperturaCajaScreen* s = pantallaDeInicio(app);
    ASSERT_NE(s, nullptr);
    // The recipient is settled some time after the screen appears, so it is waited for before its
    // fields are read.
    ASSERT_TRUE(waitUntil([&] { return s->destinatario().has_value(); }));
    EXPECT_EQ(s->destinatario()->idUsuario, cash_open::negocio().cajero);
    EXPECT_EQ(s->destinatario()->etiqueta, u"CAJERO"_s);
    EXPECT_FALSE(s->destinatario()->esSuperAdmin);
    EXPECT_FALSE(s->selector()->esSeleccionable());  // a cashier picks nobody
    EXPECT_EQ(s->findChild<QWidget*>(u"salir"_s), nullptr);  // the home's only route

    for (const char* tecla : {"5", "0", "0"})
        QTest::mouseClick(s->findChild<QPushButton*>(u"tecla_"_s + QString::fromLatin1(tecla)), Qt::LeftButton);
    EXPECT_EQ(valorMostrado(s), u"$500"_s);
    ui_test::screenshot(&app.root(), {390, 844}, u"apertura_caja_390"_s);
    ui_test::screenshot(&app.root(), {1280, 800}, u"apertura_caja_1280"_s);
    // Puts the window at phone size and lets the layout settle before the open button is clicked
    // at its position.
    app.root().resize(390, 844);
    pump(100ms);

    auto& cortes = app.container().get<CortesCajaProvider>();
    QTest::mouseClick(s->teclado()->botonAbrir(), Qt::LeftButton);
    // Waits on the holder's state rather than on the click, since the opening runs asynchronously.
    // The checks that follow read the same holder.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& st) { return st.cortePropio.has_value(); }));
    EXPECT_EQ(cortes.cortePropio()->idUsuario, cash_open::negocio().cajero);
    EXPECT_DOUBLE_EQ(cortes.cortePropio()->fondoInicial, 500);
    // The stream may bring the session before the opening's own answer shows its message.
    EXPECT_TRUE(waitUntil([] { return FloatingMessages::lastText().startsWith(u"Caja abierta correctamente para "_s); }));
    // For a cashier, the session being operated is her own one, with no further step after opening
    // it.
    ASSERT_TRUE(cortes.corteOperativo().has_value());
    EXPECT_EQ(cortes.corteOperativo()->idCorte, cortes.cortePropio()->idCorte);
    // Reads the row from the database itself, so the check doesn't rest on what the holder
    // believes was saved. The cast to float8 lets the amount be compared as a double.
    const QJsonObject fila = BackendFixture::instance().queryOne(
        u"select fondo_inicial::float8 as fondo, estado from cortes_caja where id_corte = $1::uuid"_s,
        {cortes.cortePropio()->idCorte});
    EXPECT_DOUBLE_EQ(fila.value(u"fondo"_s).toDouble(), 500);
    EXPECT_EQ(fila.value(u"estado"_s).toString(), u"abierta"_s);
    // The home rebuilds into the point of sale.
    EXPECT_TRUE(waitUntil([&] { return app.home() && app.home()->layoutShown() != HomeLayout::aperturaCaja; }));
}

// Opens the screen three times as an administrator: for a cashier without a session, for the same
// cashier with one open, and with the administrator's own session open. The steps build on each
// other, so their order matters: the second needs the session the first creates.
TEST(AperturaCaja, AdministradorEligeCajeraConOSinCajaAbierta) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().admin, u"222222"_s));
    auto& cortes = app.container().get<CortesCajaProvider>();
    auto& empleados = app.container().get<EmpleadosProvider>();
    // The candidates include the cashiers, so the employees must be loaded before the screen is
    // asked for them.
    ASSERT_TRUE(waitUntil([&] { return !empleados.empleados().isEmpty(); }));
    Navigator* nav = Navigator::navigatorKey();

    // Pushed: the administrator first, then every cashier.
    auto abrirPantalla = [&](std::optional<QVariant>& resultado) {
        // The result is written through the reference once the pushed page returns, so the
        // optional must outlive the page. Until then it is empty, which is why the tests use
        // has_value() to see that the page has closed.
        auto* s = new AperturaCajaScreen(app.container(), AperturaCajaScreen::Opciones::empujada());
        (void)empujar(nav, s, &resultado);
        return s;
    };
    // Chooses a recipient the way a user does: opens the sheet, finds the person's position among
    // the candidates and clicks the button numbered with it. It returns true only once the sheet
    // has closed, and false if no sheet appears or the person isn't offered.
    auto elegir = [&](AperturaCajaScreen* s, const QString& idUsuario) {
        (void)s->selector()->abrirSelectorModal();
        if (!waitUntil([&] { return !nav->openSheets().isEmpty(); })) return false;
        const QList<DestinatarioCaja> c = s->selector()->candidatos();
        for (int i = 0; i < c.size(); ++i)
            if (c.at(i).idUsuario == idUsuario) {
                QTest::mouseClick(nav->openSheets().last()->findChild<QPushButton*>(u"candidato_"_s + QString::number(i)),
                                  Qt::LeftButton);
                return waitUntil([&] { return nav->openSheets().isEmpty(); });
            }
        return false;
    };

    std::optional<QVariant> r1;
    AperturaCajaScreen* s = abrirPantalla(r1);
    ASSERT_TRUE(waitUntil([&] { return s->destinatario().has_value(); }));
    EXPECT_EQ(s->destinatario()->idUsuario, cash_open::negocio().admin);
    EXPECT_EQ(s->destinatario()->etiqueta, u"ADMINISTRADOR"_s);
    QStringList ids;
    for (const DestinatarioCaja& d : s->selector()->candidatos()) ids << d.idUsuario;
    // Compares the whole list, so it checks the order, administrator first, and also that nobody
    // else is offered.
    EXPECT_EQ(ids, (QStringList{cash_open::negocio().admin, cash_open::negocio().cajero}));

    // Ana without a session: she becomes the recipient and her register opens with 200.
    ASSERT_TRUE(elegir(s, cash_open::negocio().cajero));
    ASSERT_EQ(s->destinatario()->idUsuario, cash_open::negocio().cajero);
    s->setPreset(200);
    (void)s->abrirCaja();
    ASSERT_TRUE(waitUntil([&] { return r1.has_value(); }));
    EXPECT_EQ(r1->toBool(), true);
    ASSERT_TRUE(cortes.corteOperativo().has_value());
    EXPECT_EQ(cortes.corteOperativo()->idUsuario, cash_open::negocio().cajero);
    EXPECT_DOUBLE_EQ(cortes.corteOperativo()->fondoInicial, 200);
    const QString idAna = cortes.corteOperativo()->idCorte;
    // The focus moves to the cashier whose register was opened, although the administrator is the
    // one signed in.
    EXPECT_EQ(cortes.state().focusedUsuarioId, cash_open::negocio().cajero);

    // Ana's session is open now: picking her enters it, no second session.
    ASSERT_TRUE(waitUntil([&] {
        // The next screen has to find Ana's session open, so the test waits until the holder's
        // active list contains it.
        for (const CorteCaja& c : cortes.cortesActivos())
            if (c.idCorte == idAna) return true;
        return false;
    }));
    std::optional<QVariant> r2;
    s = abrirPantalla(r2);
    ASSERT_TRUE(waitUntil([&] { return s->destinatario().has_value(); }));
    (void)s->selector()->abrirSelectorModal();
    ASSERT_TRUE(waitUntil([&] { return !nav->openSheets().isEmpty(); }));
    EXPECT_TRUE(ui_test::showsText(nav->openSheets().last(), u"ABIERTA"_s));
    ui_test::screenshot(&app.root(), {390, 844}, u"apertura_selector_390"_s);
    // Closes the sheet without a choice, after checking its "ABIERTA" mark. The page stays open,
    // so the sheet can be opened again to pick Ana.
    nav->openSheets().last()->done(0);
    ASSERT_TRUE(waitUntil([&] { return nav->openSheets().isEmpty(); }));
    ASSERT_TRUE(elegir(s, cash_open::negocio().cajero));
    // The page closes on the choice alone, with neither an amount nor a call to open. The same
    // session id below shows that the existing session was entered.
    ASSERT_TRUE(waitUntil([&] { return r2.has_value(); }));
    EXPECT_EQ(r2->toBool(), true);
    EXPECT_EQ(cortes.corteOperativo()->idCorte, idAna);
    EXPECT_EQ(FloatingMessages::lastText(), u"Operando en la caja abierta de Ana"_s);
    // That notice belongs to Ana's session: gone before Marco's screen is shown.
    FloatingMessages::hideAll();
    // Counts the open sessions in the database: one row means that picking Ana again inserted
    // none.
    const QJsonObject n = BackendFixture::instance().queryOne(
        u"select count(*)::int as n from cortes_caja where id_negocio = $1::uuid and estado = 'abierta'"_s,
        {cash_open::negocio().id});
    EXPECT_EQ(n.value(u"n"_s).toInt(), 1);

    // The administrator's own session open: the panel to enter it replaces the keypad.
    const QString idMarco = cash_open::abrirCaja(cash_open::negocio().admin, 350);
    // This session was inserted directly in the database, so the test waits until the holder has
    // noticed it next to Ana's before pushing the screen.
    ASSERT_TRUE(waitUntil([&] { return cortes.cortesActivos().size() == 2; }));
    std::optional<QVariant> r3;
    s = abrirPantalla(r3);
    ASSERT_TRUE(waitUntil([&] { return s->destinatario().has_value(); }));
    auto* panel = s->findChild<QWidget*>(u"cajaYaAbierta"_s);
    // Waits for the panel to be visible, not merely to exist.
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    EXPECT_TRUE(ui_test::showsText(s, u"Esta caja tiene un turno activo con fondo inicial de $350.00. Como administrador "
                                       u"puedes ingresar a operar sin modificar nada."_s));
    ui_test::screenshot(&app.root(), {1280, 800}, u"apertura_ya_abierta_1280"_s);
    app.root().resize(390, 844);
    QTest::mouseClick(s->findChild<QPushButton*>(u"ingresarPos"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return r3.has_value(); }));
    // The operated session changes from Ana's to the administrator's own, again by entering it and
    // not by opening another.
    EXPECT_EQ(cortes.corteOperativo()->idCorte, idMarco);
}
