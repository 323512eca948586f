/*
 * Puts the back end and a live program into a known state for the cash-cut tests and drives the
 * interface up to the home screen. Rows are written straight to the database through the shared
 * BackendFixture, while Programa signs in and types the PIN through the same guard and screen a
 * person meets. Waits poll a condition with a time limit, so a step that doesn't happen comes back
 * as false or null.
 */
#include "cash_cut_support.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "backend_fixture.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/screens/auth/pin_login_screen.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace cash_cut {

void limpiar(const QString& idNegocio, const QString& uid) {
    auto& be = BackendFixture::instance();
    be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
            "where id_negocio = $1::uuid and estado = 'abierta'"_s,
            {idNegocio});
    // The attempts row is keyed by business and person together, as "negocio:<business id>:<uid>",
    // so attempts held under other keys stay.
    be.exec(u"delete from interno.intentos_pin where clave = $1"_s, {u"negocio:"_s + idNegocio + u":"_s + uid});
}

void limpiarDemo(const QString& uid) { limpiar(ui_test::kDemoNegocio, uid); }

const ui_test::NegocioPropio& negocio() { return ui_test::negocioDelProceso(); }

ImpresoraDeCaja::ImpresoraDeCaja(QString idEmpleado, quint16 port) : id_(std::move(idEmpleado)) {
    auto& be = BackendFixture::instance();
    // A null printer is read as an empty string, which the destructor's nullif turns back into
    // null.
    antes_ = be.queryOne(u"select coalesce(impresora::text, '') as impresora from empleados_negocio where id = $1"_s, {id_})
                 .value(u"impresora"_s)
                 .toString();
    const QJsonObject caja{{u"id"_s, u"p-caja"_s}, {u"name"_s, u"Caja Mostrador"_s}, {u"type"_s, u"network"_s},
                           {u"address"_s, u"127.0.0.1"_s}, {u"port"_s, int(port)}, {u"role"_s, u"cajero"_s}};
    be.exec(u"update empleados_negocio set impresora = $1::jsonb where id = $2"_s,
            {QString::fromUtf8(QJsonDocument(QJsonObject{{u"caja"_s, caja}}).toJson(QJsonDocument::Compact)), id_});
}

ImpresoraDeCaja::~ImpresoraDeCaja() {
    BackendFixture::instance().exec(u"update empleados_negocio set impresora = nullif($1, '')::jsonb where id = $2"_s,
                                    {antes_, id_});
}

Programa::Programa() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    root = std::make_unique<CobaluMerkandoApp>(app.container(), app.prefs());
    root->resize(390, 844);
    root->show();
}

Programa::~Programa() {
    // The sign-out and the pump run while the widgets still exist, so pending events find their
    // receivers; the root goes before the container it was built from.
    app.signOut();
    testing_support::pump(std::chrono::milliseconds(100));
    root.reset();
}

// Null at any missing link of the gate, first guard and inner guard chain, so callers can poll it
// during startup.
AuthGuard* Programa::guard() {
    auto* gate = root->gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

bool Programa::entrar(const QString& uid, const QString& pin) {
    if (!waitUntil([&] { return guard() != nullptr; })) return false;
    app.signIn(uid);
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard()->screen()) != nullptr; },
                   std::chrono::seconds(15)))
        return false;
    auto* teclado = qobject_cast<PinLoginScreen*>(guard()->screen());
    // Each character must be a digit: digitValue() gives -1 for anything else.
    for (QChar c : pin) teclado->onNumberPressed(c.digitValue());
    return waitUntil([&] { return guard()->decision().screen == GuardScreen::home; }, std::chrono::seconds(15));
}

QString capturaConDialogo(QWidget* pantalla, QDialog* dialogo, QSize size, const QString& nombre) {
    pantalla->resize(size);
    pantalla->show();
    dialogo->adjustSize();
    testing_support::pump(std::chrono::milliseconds(150));
    return ui_test::screenshotWithDialogs(pantalla, {dialogo}, nombre);
}

QString visibleText(QWidget* root) { return ui_test::visibleTexts(root).join(u"\n"_s); }

}  // namespace cash_cut
