/*
 * Chooses between the introduction and the first-screen guard from a stored flag. The constructor
 * reads the flag once and render builds the matching child. When the introduction ends,
 * completeOnboarding stores false and renders again, which brings the guard.
 */
#include "presentation/app/onboarding_or_auth_guard.h"

#include <QtWidgets/QVBoxLayout>

#include "core/storage/device_preferences.h"
#include "domain/errors/error_text.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/shell/auth_guard.h"
#include "presentation/screens/shell/guard_screens.h"
#include "presentation/widgets/floating_messages.h"

OnboardingOrAuthGuard::OnboardingOrAuthGuard(DevicePreferences& prefs, ShellSources& sources, QWidget* parent)
    : QWidget(parent), prefs_(prefs), sources_(sources) {
    setObjectName(QStringLiteral("OnboardingOrAuthGuard"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    showOnboarding_ = prefs_.getBool(QString::fromLatin1(kShowOnboarding)).value_or(true);
    render();
}

void OnboardingOrAuthGuard::render() {
    if (child_) {
        layout_->removeWidget(child_);
        child_->hide();
        child_->deleteLater();
    }
    if (showOnboarding_) {
        // The callback is held by another object, so it checks that this widget still exists
        // before calling back.
        QPointer<OnboardingOrAuthGuard> self(this);
        child_ = new OnboardingScreen([self] { if (self) self->completeOnboarding(); }, this);
    } else {
        // The lambda captures the sources rather than this, so building a guard screen does not
        // depend on this widget.
        ShellSources& sources = sources_;
        child_ = new AuthGuard(
            sources, [&sources](const GuardDecision& d, QWidget* parent) { return createGuardScreen(d, sources, parent); },
            this);
    }
    layout_->addWidget(child_);
    child_->show();
}

QCoro::Task<> OnboardingOrAuthGuard::completeOnboarding() {
    // A second call while the write is pending, or after the introduction is gone, does nothing.
    if (completing_ || !showOnboarding_) co_return;
    completing_ = true;
    // The widget may be destroyed during the await; after it, members are touched only while self
    // is set.
    QPointer<OnboardingOrAuthGuard> self(this);
    try {
        co_await prefs_.setBool(QString::fromLatin1(kShowOnboarding), false);
    } catch (const std::exception& e) {
        // Not stored: the introduction stays.
        if (self) {
            // Cleared so that the user can try again.
            completing_ = false;
            FloatingMessages::error(QStringLiteral("No se pudo guardar la preferencia: ") + errorText(e));
        }
        co_return;
    }
    if (!self) co_return;
    completing_ = false;
    showOnboarding_ = false;
    render();
}
