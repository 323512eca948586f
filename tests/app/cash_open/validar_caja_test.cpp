// The charge guard by role and open sessions, and the register-choice dialog,
// with the real holders against the local back end.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "cash_open_app.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/caja/apertura_caja_screen.h"
#include "presentation/screens/caja/apertura_teclado_grid.h"
#include "presentation/screens/caja/dialogo_seleccion_caja_cobro.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/cobro/cobro_dialog.h"
#include "presentation/screens/pos/tablet_layout.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_sources.h"
#include "backend_fixture.h"
#include "domain/entities/mesa_action.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cash_open::DemoApp;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// Stores the guard's answer through r once the coroutine finishes. Until then the optional is
// empty, so a test can tell "still asking" from an answer of false.
QCoro::Task<> guardia(AppContainer* c, QWidget* ctx, std::optional<bool>* r) {
    *r = co_await validarCajaParaCobro(*c, ctx);
}
QCoro::Task<> seleccion(AppContainer* c, QWidget* ctx, std::optional<bool>* r) {
    *r = co_await DialogoSeleccionCajaCobro::show(*c, ctx);
}

// ninguna means the guard must answer without asking. The two abrir values take the same path up
// to the opening screen and part only there.
enum class Respuesta { ninguna, cancelar, escape, abrirYSalir, abrirYAbrir };

struct Caso {
    const char* nombre;
    QStringList abiertas;  // users with an open session before the charge
    Respuesta respuesta;
    const char* titulo;    // the dialog's title; empty: none is shown
    bool esperado;
};

// Runs one row of a table: resets the registers, opens the listed sessions, starts the guard,
// plays the user's reply and checks the answer. A failed ASSERT leaves only this function, so the
// caller's loop still goes on to the next row.
void correr(DemoApp& app, const QString& pin, const Caso& caso) {
    SCOPED_TRACE(caso.nombre);
    auto& cortes = app.container().get<CortesCajaProvider>();
    ASSERT_TRUE(app.reiniciarCajas(pin));
    for (const QString& uid : caso.abiertas) cash_open::abrirCaja(uid, 100);
    // The provider's list can lag behind the sessions just opened. Starting the guard before the
    // sizes match would let it decide on the previous row's state; for an empty list this waits
    // until no session is left.
    ASSERT_TRUE(waitUntil([&] { return cortes.cortesActivos().size() == caso.abiertas.size(); }));
    Navigator* nav = Navigator::navigatorKey();
    const int profundidad = nav->depth();

    std::optional<bool> r;
    (void)guardia(&app.container(), &app.root(), &r);
    // With no reply planned the guard has to finish by itself, and no dialog may be open when it
    // does.
    if (caso.respuesta == Respuesta::ninguna) {
        ASSERT_TRUE(waitUntil([&] { return r.has_value(); }));
        EXPECT_TRUE(nav->openDialogs().isEmpty());
        EXPECT_EQ(*r, caso.esperado);
        return;
    }
    QDialog* d = cash_open::esperarDialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(caso.titulo));
    switch (caso.respuesta) {
    case Respuesta::cancelar: ASSERT_TRUE(ui_test::clickButton(d, u"Cancelar"_s)); break;
    case Respuesta::escape: QTest::keyClick(d, Qt::Key_Escape); break;
    // Both remaining replies press "Abrir mi caja" and wait until the opening screen is on top of
    // the navigator, one level above the starting depth.
    default: {
        ASSERT_TRUE(ui_test::clickButton(d, u"Abrir mi caja"_s));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<AperturaCajaScreen*>(nav->top()) != nullptr; }));
        auto* s = qobject_cast<AperturaCajaScreen*>(nav->top());
        EXPECT_EQ(nav->depth(), profundidad + 1);
        if (caso.respuesta == Respuesta::abrirYSalir) {
            QTest::mouseClick(s->findChild<QWidget*>(u"salir"_s), Qt::LeftButton);
        } else {
            // The keypad is used only once the screen knows whom the register is for. The 5 typed
            // next becomes the opening fund, which the cashier test reads back as fondoInicial.
            ASSERT_TRUE(waitUntil([&] { return s->destinatario().has_value(); }));
            s->tap(u"5"_s);
            QTest::mouseClick(s->teclado()->botonAbrir(), Qt::LeftButton);
        }
    }
    }
    ASSERT_TRUE(waitUntil([&] { return r.has_value(); }));
    EXPECT_EQ(*r, caso.esperado);
    // Whichever way the dialog was answered, the opening screen must be gone by the time the guard
    // has its result.
    EXPECT_EQ(nav->depth(), profundidad);
}

}  // namespace

TEST(ValidarCajaParaCobro, CajeraSoloPasaConSuPropiaCaja) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().cajero, u"333333"_s));
    const char* cerrada = "Caja cerrada";
    // For a cashier another user's session is not enough to skip the dialog, and cancelling then
    // gives false. Leaving the opening screen without opening gives true if that other session
    // exists and false if there is none, so the two ways of backing out are separate rows.
    const Caso casos[] = {
        {"caja propia abierta", {cash_open::negocio().cajero}, Respuesta::ninguna, "", true},
        {"solo la de otro, cancela", {cash_open::negocio().admin}, Respuesta::cancelar, cerrada, false},
        {"ninguna, cierra el aviso", {}, Respuesta::escape, cerrada, false},
        {"ninguna, sale de la apertura", {}, Respuesta::abrirYSalir, cerrada, false},
        {"la de otro, sale de la apertura", {cash_open::negocio().admin}, Respuesta::abrirYSalir, cerrada, true},
        {"ninguna, abre la suya", {}, Respuesta::abrirYAbrir, cerrada, true},
    };
    // correr resets the registers when it starts, not when it ends, so the session from the last
    // row is still there for the checks below. A row added after it would change what they find.
    for (const Caso& c : casos) correr(app, u"333333"_s, c);
    // The last case opened her own session with the keypad's 5.
    auto& cortes = app.container().get<CortesCajaProvider>();
    ASSERT_TRUE(cortes.cortePropio().has_value());
    EXPECT_DOUBLE_EQ(cortes.cortePropio()->fondoInicial, 5);
}

// The same guard for an administrator: a cashier's session is enough to pass without a dialog, and
// the dialog shown when none is open has another title.
TEST(ValidarCajaParaCobro, AdministradorPasaConCualquierCajaDelNegocio) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().admin, u"222222"_s));
    const char* sin = "Sin cajas abiertas";
    const Caso casos[] = {
        {"la de una cajera", {cash_open::negocio().cajero}, Respuesta::ninguna, "", true},
        {"ninguna, cancela", {}, Respuesta::cancelar, sin, false},
        {"ninguna, sale de la apertura", {}, Respuesta::abrirYSalir, sin, false},
        {"ninguna, abre la suya", {}, Respuesta::abrirYAbrir, sin, true},
    };
    for (const Caso& c : casos) correr(app, u"222222"_s, c);
}

TEST(DialogoSeleccionCajaCobro, ListaLasCajasAbiertasYEligeLaQueCobra) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().admin, u"222222"_s));
    auto& cortes = app.container().get<CortesCajaProvider>();
    const QDate hoy = QDate::currentDate();
    // Fixed times and funds make the row texts predictable: 9:05 with 500 must read "Abierta a las
    // 09:05 · Fondo: $500.00", with the hour padded and two decimals.
    const QString idAna = cash_open::abrirCaja(cash_open::negocio().cajero, 500, QDateTime(hoy, QTime(9, 5)));
    // This user id has no display name to show, so its row must fall back to "Cajero
    // (fantasma-x)". The zero fund checks that $0.00 is still written out.
    const QString idOtro = cash_open::abrirCaja(u"fantasma-x"_s, 0, QDateTime(hoy, QTime(14, 10)));
    ASSERT_TRUE(waitUntil([&] { return cortes.cortesActivos().size() == 2; }));

    std::optional<bool> r;
    (void)seleccion(&app.container(), &app.root(), &r);
    auto* d = cash_open::esperarDialogo<DialogoSeleccionCajaCobro>();
    ASSERT_NE(d, nullptr);
    // The name may reach the row after the dialog is already visible, hence the wait here and not
    // on the texts below.
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(d, u"Ana"_s); }));
    EXPECT_TRUE(ui_test::showsText(d, u"Abierta a las 09:05 · Fondo: $500.00"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"Cajero (fantasma-x)"_s));
    EXPECT_TRUE(ui_test::showsText(d, u"Abierta a las 14:10 · Fondo: $0.00"_s));
    ui_test::screenshot(d, {480, 480}, u"seleccion_caja_cobro"_s);
    // Escape does not dismiss it.
    QTest::keyClick(d, Qt::Key_Escape);
    // Gives the event loop time to act on the key; without it an Escape that did close the dialog
    // could go unnoticed by the next check.
    pump(100ms);
    EXPECT_FALSE(r.has_value());
    // Each row's button is named "caja_" plus the session id, so the click finds Ana's row
    // wherever it stands in the list.
    QTest::mouseClick(d->findChild<QPushButton*>(u"caja_"_s + idAna), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return r.has_value(); }));
    EXPECT_TRUE(*r);
    ASSERT_TRUE(cortes.corteOperativo().has_value());
    // The choice itself is not in the answer, which is only true or false; it is read from the
    // provider, as the operating session and the focused user.
    EXPECT_EQ(cortes.corteOperativo()->idCorte, idAna);
    EXPECT_EQ(cortes.state().focusedUsuarioId, cash_open::negocio().cajero);

    // "Cancelar" answers false and keeps the choice.
    std::optional<bool> r2;
    (void)seleccion(&app.container(), &app.root(), &r2);
    d = cash_open::esperarDialogo<DialogoSeleccionCajaCobro>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ui_test::clickButton(d, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return r2.has_value(); }));
    EXPECT_FALSE(*r2);
    // Ana's session was chosen in the first round and must survive the cancelled second one.
    EXPECT_EQ(cortes.corteOperativo()->idCorte, idAna);
    Q_UNUSED(idOtro);
}

namespace {

// The selection is taken by value so that it lives in the coroutine while the layout waits for the
// user. listo turns true only when the whole selection has been handled, dialogs included.
QCoro::Task<> cobrarMesa(TabletLayout* layout, QVariant seleccion, bool* listo) {
    co_await layout->aplicarSeleccionMesa(std::move(seleccion));
    *listo = true;
}

}  // namespace

// "COBRAR" on an occupied table of the wide layout checks the register before
// the charge opens: a cashier without her own register is asked to open it.
TEST(ValidarCajaParaCobro, ElCobroDeMesaDelDiseñoAnchoPasaPorLaCaja) {
    DemoApp app;
    ASSERT_TRUE(app.entrar(cash_open::negocio().cajero, u"333333"_s));
    ASSERT_TRUE(app.reiniciarCajas(u"333333"_s));
    ShellSources sources;
    ShellBinder binder(app.container(), sources);
    auto* layout = new TabletLayout(app.container(), sources, &app.app.prefs(), {});
    layout->resize(1280, 800);
    layout->show();
    MesaAction accion;
    accion.mesa.id = u"mesa-1"_s;
    accion.mesa.nombre = u"Mesa 1"_s;
    Venta venta;
    // The sale exists only inside the action: the test writes no row for it, since the register
    // check has to stop the flow before any charge.
    venta.idVenta = testing_support::BackendFixture::newUuid();
    venta.folio = u"M-1"_s;
    venta.total = 120;
    accion.venta = venta;
    accion.action = QString::fromLatin1(MesaAction::kCobrar);
    bool listo = false;
    (void)cobrarMesa(layout, QVariant::fromValue(accion), &listo);
    QDialog* d = cash_open::esperarDialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Caja cerrada"_s);
    ASSERT_TRUE(ui_test::clickButton(d, u"Cancelar"_s));
    // Only when the selection has finished is it settled that no charge will follow, so the open
    // dialogs are looked at after this wait.
    ASSERT_TRUE(waitUntil([&] { return listo; }));
    // The cast gives null for a dialog of another type, so the loop fails only on a charge dialog.
    for (QDialog* abierto : Navigator::navigatorKey()->openDialogs())
        EXPECT_EQ(qobject_cast<CobroDialog*>(abierto), nullptr) << "se abrió el cobro sin caja";
    // The layout has no parent to delete it, and it goes before the binder, the sources and the
    // app it was built from.
    delete layout;
}
