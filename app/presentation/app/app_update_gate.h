#pragma once
// The update gate: the update screen and nothing else while the update holder
// blocks, otherwise the first-run gate (a new one each time it comes back).

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AutoUpdaterProvider;
class DevicePreferences;
class ShellSources;
class QVBoxLayout;

class AppUpdateGate : public QWidget {
    Q_OBJECT
public:
    // updater: none when the update check cannot run (no back end).
    AppUpdateGate(AutoUpdaterProvider* updater, DevicePreferences& prefs, ShellSources& sources, QWidget* parent = nullptr);

    bool blocking() const { return blocking_; }
    QWidget* child() const { return child_; }

private:
    void render();

    AutoUpdaterProvider* updater_;
    DevicePreferences& prefs_;
    ShellSources& sources_;
    QVBoxLayout* layout_;
    QPointer<QWidget> child_;
    bool blocking_ = false;
    bool hasChild_ = false;
};
