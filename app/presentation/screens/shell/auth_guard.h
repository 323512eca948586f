#pragma once
// Picks what fills the navigator's first route on every rebuild, by the rules
// of AuthGuardRules over the shell's sources; logs the acting employee out and
// pops pushed routes after the frame when a rule says so.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "presentation/screens/shell/auth_guard_rules.h"

class AppContainer;
class ShellSources;
class QVBoxLayout;

class AuthGuard : public QWidget {
    Q_OBJECT
public:
    // Builds the widget of a chosen screen.
    using ScreenFactory = std::function<QWidget*(const GuardDecision&, QWidget* parent)>;

    AuthGuard(ShellSources& sources, ScreenFactory factory, QWidget* parent = nullptr);

    const GuardDecision& decision() const { return decision_; }
    QWidget* screen() const { return screen_; }
    std::optional<int> cierresVistos() const { return cierresVistos_; }
    // Runs the rules now (rebuilds otherwise come after each change, once per turn).
    void rebuild();

signals:
    void rebuilt();

private:
    void scheduleRebuild();

    ShellSources& sources_;
    ScreenFactory factory_;
    QVBoxLayout* layout_;
    QPointer<QWidget> screen_;
    GuardDecision decision_;
    bool hasDecision_ = false;
    bool scheduled_ = false;
    std::optional<int> cierresVistos_;
};
