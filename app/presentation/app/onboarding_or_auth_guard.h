#pragma once
// The first-run gate: the introduction while "show_onboarding" is true
// (absent counts as true), then the first-screen guard.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class DevicePreferences;
class ShellSources;
class QVBoxLayout;

class OnboardingOrAuthGuard : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kShowOnboarding = "show_onboarding";

    OnboardingOrAuthGuard(DevicePreferences& prefs, ShellSources& sources, QWidget* parent = nullptr);

    bool showOnboarding() const { return showOnboarding_; }
    QWidget* child() const { return child_; }
    // Stores false, then replaces the introduction by the guard.
    QCoro::Task<> completeOnboarding();

private:
    void render();

    DevicePreferences& prefs_;
    ShellSources& sources_;
    QVBoxLayout* layout_;
    QPointer<QWidget> child_;
    bool showOnboarding_ = true;
    bool completing_ = false;
};
