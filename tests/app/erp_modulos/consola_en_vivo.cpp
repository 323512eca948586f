/*
 * Brings up a live app window for a test and walks it to the demo administrator's home: theme and
 * locale, guards, sign-in, PIN, then the business data. Each stage waits for the one before it and
 * gives up by returning, so listo_ turns true only when the last wait succeeds, and a test checks
 * it before going on. After that, abrir pushes screens on the navigator, and the destructor pops
 * them and signs out.
 */
#include "consola_en_vivo.h"

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/auth/pin_login_screen.h"
#include "presentation/screens/shell/auth_guard.h"

using testing_support::waitUntil;

namespace erp_modulos_test {

namespace {

// Gives null until both guards sit under the gate, so it can serve as a wait condition.
AuthGuard* guardOf(CobaluMerkandoApp& root) {
    auto* gate = root.gate();
    auto* first = gate ? qobject_cast<OnboardingOrAuthGuard*>(gate->child()) : nullptr;
    return first ? qobject_cast<AuthGuard*>(first->child()) : nullptr;
}

}  // namespace

ConsolaEnVivo::ConsolaEnVivo() {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    root = std::make_unique<CobaluMerkandoApp>(app.container(), app.prefs());
    root->resize(390, 844);
    root->show();
    if (!waitUntil([&] { return guardOf(*root) != nullptr; })) return;
    AuthGuard* guard = guardOf(*root);
    app.signIn(ui_test::kDemoAdmin);
    if (!waitUntil([&] { return qobject_cast<PinLoginScreen*>(guard->screen()) != nullptr; }, std::chrono::seconds(15)))
        return;
    auto* pin = qobject_cast<PinLoginScreen*>(guard->screen());
    for (int digit : {2, 2, 2, 2, 2, 2}) pin->onNumberPressed(digit);
    if (!waitUntil([&] { return guard->decision().screen == GuardScreen::home; }, std::chrono::seconds(15))) return;
    auto& erp = app.container().get<ErpProvider>();
    // A loaded state is not enough by itself: it must also belong to the demo business.
    listo_ = waitUntil([&] { return erp.idNegocio() == ui_test::kDemoNegocio && erp.state().status == ErpStatus::loaded; },
                       std::chrono::seconds(15));
}

// This body runs before root and app are destroyed, so the window still exists during the pops and
// the sign-out.
ConsolaEnVivo::~ConsolaEnVivo() {
    if (Navigator* nav = Navigator::navigatorKey()) nav->popToFirst();
    testing_support::pump(std::chrono::milliseconds(300));
    app.signOut();
    testing_support::pump(std::chrono::milliseconds(500));
}

void ConsolaEnVivo::abrir(QWidget* pantalla, QSize t) {
    root->resize(t);
    Navigator::navigatorKey()->push(pantalla);
    testing_support::pump(std::chrono::milliseconds(50));
}

}  // namespace erp_modulos_test
