/*
 * Walks numbered rules in a fixed order and returns at the first that matches, so later rules lean
 * on what earlier ones ruled out: the employee is dereferenced only after rule 13 has returned
 * without one. Rules up to 11 look at the signed-in profile's role, those from 15 on at the acting
 * employee's. The closing count passed in by the caller is the only state that lasts between
 * calls.
 */
#include "presentation/screens/shell/auth_guard_rules.h"

bool AuthGuardRules::isStaff(UserRole rol) {
    switch (rol) {
    case UserRole::admin:
    case UserRole::cajero:
    case UserRole::mesero:
    case UserRole::cocinero:
    case UserRole::superAdmin:
    case UserRole::autoservicio: return true;
    default: return false;
    }
}

bool AuthGuardRules::isWorkingScreen(GuardScreen s) {
    return s == GuardScreen::home || s == GuardScreen::autoservicio || s == GuardScreen::erpDashboard;
}

QString AuthGuardRules::roleName(UserRole rol) { return rol.value(); }

namespace {

GuardDecision pick(GuardScreen screen, int rule, QString message = {}) {
    GuardDecision d;
    d.screen = screen;
    d.rule = rule;
    d.message = std::move(message);
    // Pushed routes cover the first one, so a login or PIN screen would stay hidden unless they
    // are popped. Loading keeps them, so a short reload does not close the page the user has open.
    d.popRoutes = !AuthGuardRules::isWorkingScreen(screen) && screen != GuardScreen::loading;
    return d;
}

GuardDecision logout(int rule, const QString& reason) {
    // Loading fills the gap until the employee is gone. It pops nothing itself; the PIN screen
    // that rule 13 then picks does.
    GuardDecision d = pick(GuardScreen::loading, rule);
    d.logoutReason = reason;
    return d;
}

GuardDecision pinScreen(const AuthGuardInput& in, int rule) {
    return pick(in.necesitaConfigurarPin ? GuardScreen::configurarPin : GuardScreen::pinLogin, rule);
}

}  // namespace

GuardDecision AuthGuardRules::decide(const AuthGuardInput& in, std::optional<int>& cierresVistos) {
    using P = AuthGuardInput::Profile;
    // 1
    if (!in.identityUser) return pick(GuardScreen::loginPhone, 1);
    // 2–4
    if (in.profileStatus == P::initial || in.profileStatus == P::loading) return pick(GuardScreen::loading, 2);
    if (in.profileStatus == P::notFound) return pick(GuardScreen::solicitudRegistro, 3);
    if (in.profileStatus == P::error)
        return pick(GuardScreen::accessDenied, 4, QStringLiteral("Error al cargar perfil: ") + in.profileError);
    // 5
    if (in.rol == UserRole::fleetManagerPending) return pick(GuardScreen::solicitudPendiente, 5);
    // 6
    if (in.rol == UserRole::fleetManager || in.rol == UserRole::fleetOperator) {
        // Fleet roles return in each branch of this block, so the business, shift and register
        // rules do not apply to them and isStaff can leave them out.
        if (!in.empleadoActivo) return pinScreen(in, 6);
        if (in.empleadoIsLoading) return pick(GuardScreen::loading, 6);
        return pick(GuardScreen::administradorEmpleados, 6);
    }
    // 7, 8
    const bool superAdmin = in.rol == UserRole::superAdmin;
    // A superAdmin passes this rule and the next without a business or with a blocked one.
    if (!in.idNegocio && !superAdmin) return pick(GuardScreen::solicitudRegistro, 7);
    if (in.negocioBloqueado && !superAdmin) return pick(GuardScreen::solicitudPendiente, 8);
    // 9
    if (!isStaff(in.rol))
        return pick(GuardScreen::accessDenied, 9,
                    QStringLiteral("Tu cuenta está registrada como ") + roleName(in.rol) +
                        QStringLiteral(". Solo personal del negocio puede acceder aquí."));
    // 10
    using B = AuthGuardInput::Business;
    // Only the two waiting states stop here. A business in error falls through this rule and the
    // next, so a failed load does not hold staff on the loading screen.
    if (in.businessStatus == B::initial || in.businessStatus == B::loading) return pick(GuardScreen::loading, 10);
    // 11
    if (in.businessStatus == B::loaded && in.businessHeld && !in.onboardingCompletado) {
        if (in.rol.esAdministrador()) return pick(GuardScreen::menuOnboarding, 11);
        return pick(GuardScreen::accessDenied, 11, kCatalogoInicial);
    }
    // 12
    const int c = in.cierresDetectados;
    // The first count seen is the baseline, so earlier closings log nobody out. With a baseline of
    // 3, a count of 3 passes and 4 triggers the rule once.
    if (!cierresVistos) cierresVistos = c;
    if (c > *cierresVistos) {
        // Stored before the employee check, so a closing that happens with nobody logged in is not
        // held against the next person who enters a PIN.
        cierresVistos = c;
        if (in.empleadoActivo) return logout(12, kCorteRealizado);
    }
    // 13, 14
    if (!in.empleadoActivo) return pinScreen(in, 13);
    if (in.empleadoIsLoading) return pick(GuardScreen::loading, 14);
    const Empleado& e = *in.empleadoActivo;
    const bool adminE = e.rol == UserRole::admin || e.rol == UserRole::superAdmin;
    // 15
    if (!adminE && !e.estaEnTurno(in.now, in.hayCajaAbierta)) return logout(15, kFueraDeTurno);
    // 16
    if (!adminE && e.rol != UserRole::cajero) {
        // A register state not yet known must wait here; read as closed, it would log the employee
        // out. A cajero skips this rule but not the shift check.
        if (in.registerStatus != AuthGuardInput::Register::known) return pick(GuardScreen::loading, 16);
        if (!in.hayCajaAbierta) return logout(16, kSinCajaAbierta);
    }
    // 17–19
    if (e.rol == UserRole::autoservicio) return pick(GuardScreen::autoservicio, 17);
    if (in.modoErp) return pick(GuardScreen::erpDashboard, 18);
    return pick(GuardScreen::home, 19);
}
