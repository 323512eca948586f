/*
 * Maps the guard's decision to a new widget. Home is built directly over the sources, while the
 * other screens come from ShellRoutes. Most are asked for by a plain string that the compiler
 * cannot check, so a route renamed in its table must be renamed here too.
 */
#include "presentation/screens/shell/guard_screens.h"

#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/shell/auth_guard_rules.h"
#include "presentation/screens/shell/shell_routes.h"

QWidget* createGuardScreen(const GuardDecision& d, ShellSources& sources, QWidget* parent) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a GuardScreen added without a widget.
    switch (d.screen) {
    case GuardScreen::home: return new HomeScreen(sources, parent);
    case GuardScreen::loginPhone: return ShellRoutes::create(QStringLiteral("LoginPhoneScreen"), parent);
    case GuardScreen::loading: return ShellRoutes::create(QStringLiteral("LoadingScreen"), parent);
    case GuardScreen::solicitudRegistro: return ShellRoutes::create(QStringLiteral("SolicitudRegistroScreen"), parent);
    case GuardScreen::solicitudPendiente: return ShellRoutes::create(QStringLiteral("SolicitudPendienteScreen"), parent);
    case GuardScreen::accessDenied:
        // The one case that uses the decision's message, as the rules fill it for this screen
        // alone.
        return ShellRoutes::accessDenied(d.message, parent);
    case GuardScreen::menuOnboarding: return ShellRoutes::create(QStringLiteral("MenuOnboardingScreen"), parent);
    case GuardScreen::configurarPin: return ShellRoutes::create(QStringLiteral("ConfigurarPinScreen"), parent);
    case GuardScreen::pinLogin: return ShellRoutes::create(QStringLiteral("PinLoginScreen"), parent);
    case GuardScreen::administradorEmpleados:
        return ShellRoutes::create(QStringLiteral("AdministradorEmpleadosPage"), parent);
    case GuardScreen::autoservicio: return ShellRoutes::create(QStringLiteral("AutoservicioScreen"), parent);
    case GuardScreen::erpDashboard: return ShellRoutes::create(QStringLiteral("ErpDashboardScreen"), parent);
    }
    // Reached only by a value outside the enum's names. AuthGuard accepts a null widget from its
    // factory and shows no screen.
    return nullptr;
}
