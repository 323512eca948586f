/*
 * Builds the root window and connects the process-wide helpers to it: routes, navigator and
 * floating messages. The sources are registered first, then the view is attached, and only then
 * does the gate become the first route, since attaching a view empties the page stack. The
 * destructor takes the view and the sources back out of those helpers.
 */
#include "presentation/app/cobalu_merkando_app.h"

#include <QtCore/QDebug>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/floating_messages.h"

CobaluMerkandoApp::CobaluMerkandoApp(AppContainer& container, DevicePreferences& prefs, QWidget* parent)
    : QWidget(parent), container_(container), sources_(std::make_unique<ShellSources>()) {
    setObjectName(QStringLiteral("CobaluMerkandoApp"));
    setWindowTitle(QString::fromLatin1(kTitle));
    ShellRoutes::setContainer(&container_);
    ShellRoutes::setSources(sources_.get());
    binder_ = new ShellBinder(container_, *sources_, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    view_ = new NavigatorView(this);
    col->addWidget(view_);
    Navigator::navigatorKey()->attach(view_);
    FloatingMessages::setHost(view_);
    // Asking for the update holder the first time starts the check.
    AutoUpdaterProvider* updater = nullptr;
    // A holder that fails to build is logged and leaves updater null, so the program still starts
    // and the gate does not block.
    try {
        if (container_.has<AutoUpdaterProvider>()) updater = &container_.get<AutoUpdaterProvider>();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[CobaluMerkandoApp] sin comprobación de actualizaciones:" << e.what();
    }
    // Built without a parent: the page stack adopts it when replaceAll pushes it.
    gate_ = new AppUpdateGate(updater, prefs, *sources_);
    Navigator::navigatorKey()->replaceAll(gate_);
}

CobaluMerkandoApp::~CobaluMerkandoApp() {
    Navigator* nav = Navigator::navigatorKey();
    // Another root may have attached its own view since, and that one must stay.
    if (nav->view() == view_) nav->attach(nullptr);
    if (FloatingMessages::host() == view_) FloatingMessages::setHost(nullptr);
    ShellRoutes::setContainer(nullptr);
    if (ShellRoutes::sources() == sources_.get()) ShellRoutes::setSources(nullptr);
}
