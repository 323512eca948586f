/*
 * Runs the whole program for the cash tests and gives them shortcuts around it. Constructing the
 * application closes the business's open sessions in the database and then shows the root window;
 * signing in waits for the PIN screen, types the digits and waits for the home. Sessions are
 * opened and closed here by SQL, behind the program's back, so its holders learn of the change
 * later and callers must wait for it. Destruction pops the pages, closes the sessions again and
 * only then drops the window.
 */
#include "cash_open_app.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "backend_fixture.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/shell/auth_guard.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace cash_open {

void cerrarCajas() {
    BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                    "where id_negocio = $1::uuid and estado = 'abierta'"_s,
                                    {cash_open::negocio().id});
}

// With no opening time given, the default argument is an invalid date and the current time is
// used. The time is sent in UTC, so the stored instant doesn't depend on the database's time zone.
QString abrirCaja(const QString& idUsuario, double fondo, const QDateTime& apertura) {
    const QString id = BackendFixture::newUuid();
    const QDateTime cuando = apertura.isValid() ? apertura : QDateTime::currentDateTimeUtc();
    BackendFixture::instance().exec(
        u"insert into cortes_caja(id_corte, id_negocio, id_usuario, fondo_inicial, estado, fecha_apertura) "
        "values ($1::uuid, $2::uuid, $3, $4::numeric, 'abierta', $5::timestamptz)"_s,
        {id, cash_open::negocio().id, idUsuario, fondo, cuando.toUTC().toString(Qt::ISODateWithMs)});
    return id;
}

QString capturaConDialogo(QWidget& ventana, QDialog* dialogo, QSize size, const QString& name) {
    ventana.resize(size);
    testing_support::pump(std::chrono::milliseconds(150));
    QPixmap fondo = ventana.grab();
    const int ancho = qMin(dialogo->maximumWidth(), size.width() - 24);
    // The dialog's height is its hint, but at least 560 and at most the window's height less 40.
    // In a window of 390 x 844 the limit is 804, and the width is at most 366.
    const int alto = qMin(qMax(dialogo->sizeHint().height(), 560), size.height() - 40);
    dialogo->resize(ancho, alto);
    testing_support::pump(std::chrono::milliseconds(100));
    const QPixmap frente = dialogo->grab();
    {
        // The inner block ends the painter before the pixmap is used again.
        QPainter p(&fondo);
        p.fillRect(fondo.rect(), QColor(15, 23, 42, 120));
        p.drawPixmap((size.width() - frente.width()) / 2, (size.height() - frente.height()) / 2, frente);
    }
    QLabel lienzo;
    lienzo.setPixmap(fondo);
    lienzo.resize(size);
    return testing_support::grabToPng(&lienzo, name);
}

DemoApp::DemoApp() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Runs before the window exists, so the program doesn't start on a session left by an earlier
    // test.
    cerrarCajas();
    root_ = std::make_unique<CobaluMerkandoApp>(app.container(), app.prefs());
    root_->resize(390, 844);
    root_->show();
}

DemoApp::~DemoApp() {
    Navigator::navigatorKey()->popToFirst();
    testing_support::pump(std::chrono::milliseconds(50));
    cerrarCajas();
    root_.reset();
}

// Walks down from the gate one level at a time and gives null while a level isn't there yet, so it
// can be polled during startup.
AuthGuard* DemoApp::guard() const {
    auto* gate = root_->gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

HomeScreen* DemoApp::home() const {
    AuthGuard* g = guard();
    return g ? qobject_cast<HomeScreen*>(g->screen()) : nullptr;
}

bool DemoApp::reiniciarCajas(const QString& pin) {
    auto& cortes = container().get<CortesCajaProvider>();
    // Read before the closing, because afterwards the list becomes empty either way. With no
    // session open beforehand, no PIN screen is expected and the method returns early.
    const bool habia = !cortes.cortesActivos().isEmpty();
    cerrarCajas();
    if (!waitUntil([&] { return cortes.cortesActivos().isEmpty() && !cortes.cortePropio(); }, std::chrono::seconds(10)))
        return false;
    if (!habia) return true;
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard()->screen()) != nullptr; }, std::chrono::seconds(15)))
        return false;
    auto* pantalla = qobject_cast<PinLoginScreen*>(guard()->screen());
    for (const QChar c : pin) pantalla->onNumberPressed(c.digitValue());
    // Needs both the guard's decision and the home widget, since the test goes on to use that
    // widget.
    return waitUntil([&] { return guard()->decision().screen == GuardScreen::home && home() != nullptr; },
                     std::chrono::seconds(15));
}

bool DemoApp::entrar(const QString& uid, const QString& pin) {
    if (!waitUntil([&] { return guard() != nullptr; })) return false;
    app.signIn(uid);
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard()->screen()) != nullptr; }, std::chrono::seconds(15)))
        return false;
    auto* pantalla = qobject_cast<PinLoginScreen*>(guard()->screen());
    for (const QChar c : pin) pantalla->onNumberPressed(c.digitValue());
    return waitUntil([&] { return guard()->decision().screen == GuardScreen::home && home() != nullptr; },
                     std::chrono::seconds(15));
}

}  // namespace cash_open
