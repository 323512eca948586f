/*
 * Turns change signals from the shell's sources into the screen on show. A signal asks for one
 * rebuild on a later turn of the event loop; the rebuild takes a decision from the rules, queues a
 * logout or route pop if asked, then keeps or replaces the screen widget. The rules also update
 * the closing count held here, so a rebuild has an effect even when the screen stays.
 */
#include "presentation/screens/shell/auth_guard.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"
#include "presentation/screens/shell/shell_sources.h"

AuthGuard::AuthGuard(ShellSources& sources, ScreenFactory factory, QWidget* parent)
    : QWidget(parent), sources_(sources), factory_(std::move(factory)) {
    setObjectName(QStringLiteral("AuthGuard"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&sources_, &ShellSources::changed, this, &AuthGuard::scheduleRebuild);
    rebuild();
}

void AuthGuard::scheduleRebuild() {
    if (scheduled_) return;
    scheduled_ = true;
    // Three changes in one turn give one rebuild. The flag drops before rebuild() so that a change
    // raised during it schedules another run instead of being lost.
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        rebuild();
    });
}

void AuthGuard::rebuild() {
    const AuthGuardInput& in = sources_.snapshot().guard;
    const GuardDecision next = AuthGuardRules::decide(in, cierresVistos_);
    QPointer<AuthGuard> self(this);
    if (next.logoutReason) {
        const QString reason = *next.logoutReason;
        // Queued so that the logout runs after decision_ and screen_ are settled, not halfway
        // through this function.
        QTimer::singleShot(0, this, [self, reason] {
            if (self && self->sources_.actions.logoutEmpleado) self->sources_.actions.logoutEmpleado(reason);
        });
    }
    if (next.popRoutes) {
        QTimer::singleShot(0, this, [] {
            Navigator* nav = Navigator::navigatorKey();
            if (nav->exists() && nav->canPop()) nav->popToFirst();
        });
    }
    // The same screen keeps its widget (and whatever the user typed in it).
    const bool same = hasDecision_ && next.screen == decision_.screen && next.message == decision_.message;
    // Stored only after the comparison above. The rule number is not compared, so loading by rule
    // 2 and then by rule 10 keeps one widget.
    decision_ = next;
    hasDecision_ = true;
    if (!same || !screen_) {
        if (screen_) {
            layout_->removeWidget(screen_);
            screen_->hide();
            screen_->deleteLater();
        }
        // A null result leaves screen_ empty, so the next rebuild calls the factory again even for
        // the same decision.
        screen_ = factory_(decision_, this);
        if (screen_) {
            layout_->addWidget(screen_);
            screen_->show();
        }
    }
    emit rebuilt();
}
