/*
 * Shows one of two screens depending on whether the updater blocks the interface. The constructor
 * renders once, and each changed signal renders again, but the child is swapped only when the
 * blocking state flips. Without an updater the gate stays on the first-run guard.
 */
#include "presentation/app/app_update_gate.h"

#include <QtWidgets/QVBoxLayout>

#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/screens/updater/windows_update_blocking_screen.h"

AppUpdateGate::AppUpdateGate(AutoUpdaterProvider* updater, DevicePreferences& prefs, ShellSources& sources, QWidget* parent)
    : QWidget(parent), updater_(updater), prefs_(prefs), sources_(sources) {
    setObjectName(QStringLiteral("AppUpdateGate"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (updater_) connect(updater_, &AutoUpdaterProvider::changed, this, &AppUpdateGate::render);
    render();
}

void AppUpdateGate::render() {
    const bool block = updater_ && updater_->shouldBlockUi();
    // A signal that leaves the state as it was must not rebuild the child, or the guard would
    // start over. A child destroyed elsewhere is null here and is built again.
    if (hasChild_ && block == blocking_ && child_) return;
    hasChild_ = true;
    blocking_ = block;
    if (child_) {
        layout_->removeWidget(child_);
        child_->hide();
        child_->deleteLater();
    }
    if (block) child_ = new WindowsUpdateBlockingScreen(*updater_, this);
    else child_ = new OnboardingOrAuthGuard(prefs_, sources_, this);
    layout_->addWidget(child_);
    child_->show();
}
