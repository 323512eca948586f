/*
 * Brings the application up inside a widget the engine supplies. appMain sets the process-wide
 * messenger, locale and theme, launches the start coroutine and returns 0 without waiting for it.
 * start then runs the start-up sequence, fills the service container and adds the root widget to
 * the view's layout.
 */
#include "app_main.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <memory>

#include "core/di/app_container.h"
#include "core/di/app_registrations.h"
#include "core/platform/platform_channels.h"
#include "core/startup/app_startup.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/services/supabase_auth_bridge.h"
#include "engine/engine_context.h"
#include "presentation/app/cobalu_merkando_app.h"
#include "presentation/screens/shell/shell_routes.h"

namespace {

// What start-up makes lives for the whole process.
struct ProcessObjects {
    std::unique_ptr<AppStartup> startup;
    std::unique_ptr<AppContainer> container;
};

ProcessObjects& process() {
    // Allocated once and not deleted, so no static destructor tears down the container at exit.
    static ProcessObjects* objects = new ProcessObjects();
    return *objects;
}

// The context comes by value because the caller's struct may be gone when the coroutine resumes.
QCoro::Task<> start(EngineContext context) {
    QPointer<QWidget> view(context.view);
    StartupOptions options;
    options.messenger = context.messenger;
    options.assetFolder = context.assetFolder;
    options.workingFolder = QDir::currentPath();
    options.authBridge = &SupabaseAuthBridge::instance();
    process().startup = std::make_unique<AppStartup>(options);
    co_await process().startup->run();
    // The view can be destroyed while run() is suspended; the pointer is then null and nothing
    // more is built.
    if (!view) co_return;
    process().container = std::make_unique<AppContainer>();
    // A throw ends registration or the eager build at that point; it is logged and the root widget
    // is still created.
    try {
        registerAppServices(*process().container, process().startup->objects());
        process().container->build();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[appMain] registros:" << e.what();
    }
    ShellRoutes::setSession(process().startup->objects());
    auto* root = new CobaluMerkandoApp(*process().container, *process().startup->prefs(), view);
    if (!view->layout()) new QVBoxLayout(view);
    view->layout()->setContentsMargins(0, 0, 0, 0);
    view->layout()->addWidget(root);
    root->show();
}

}  // namespace

int appMain(EngineContext* context) {
    if (!context || !context->view) return 1;
    // 1. The toolkit's binding: the channels of the plug-ins.
    PlatformChannels::setMessenger(context->messenger);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        AppLocale::install(*app);
        AppTheme::install(*app, AppTheme::light());
    }
    start(*context);
    return 0;
}
