#pragma once
// The root of the program: the navigator with the update gate as its first
// route, the theme, the shell's sources and the floating messages' host.

#include <QtWidgets/QWidget>

#include <memory>

class AppContainer;
class AppUpdateGate;
class DevicePreferences;
class NavigatorView;
class ShellBinder;
class ShellSources;

class CobaluMerkandoApp : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Cobalu Merkando";

    CobaluMerkandoApp(AppContainer& container, DevicePreferences& prefs, QWidget* parent = nullptr);
    ~CobaluMerkandoApp() override;

    ShellSources& sources() { return *sources_; }
    AppUpdateGate* gate() const { return gate_; }
    NavigatorView* navigatorView() const { return view_; }

private:
    AppContainer& container_;
    std::unique_ptr<ShellSources> sources_;
    ShellBinder* binder_ = nullptr;
    NavigatorView* view_ = nullptr;
    AppUpdateGate* gate_ = nullptr;
};
