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
#include "backendkit/backend_client.h"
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
    static ProcessObjects* objects = new ProcessObjects();
    return *objects;
}

// The bridge learns the identity platform, the minting endpoint and the realtime
// client once start-up has made them (before that it hands out no token).
void wireBridge() {
    AppStartup* startup = process().startup.get();
    if (!startup) return;
    SupabaseAuthBridge& bridge = SupabaseAuthBridge::instance();
    bridge.setIdentity(startup->identityAuth());
    if (startup->config()) {
        if (const auto url = startup->config()->nonBlank(QStringLiteral("SUPABASE_URL")))
            bridge.setEndpoint(QUrl(*url + QStringLiteral("/token-mint")));
    }
    if (startup->client()) bridge.setRealtimeClient(&startup->client()->realtime());
}

TokenBridgeHooks bridgeHooks() {
    TokenBridgeHooks hooks;
    hooks.init = [](DevicePreferences& prefs) -> QCoro::Task<> {
        SupabaseAuthBridge::instance().init(&prefs);
        co_return;
    };
    hooks.getValidJwt = []() -> QCoro::Task<std::optional<QString>> {
        wireBridge();
        co_return co_await SupabaseAuthBridge::instance().getValidJwt();
    };
    hooks.clear = [] { SupabaseAuthBridge::instance().clear(); };
    return hooks;
}

QCoro::Task<> start(EngineContext context) {
    QPointer<QWidget> view(context.view);
    StartupOptions options;
    options.messenger = context.messenger;
    options.assetFolder = context.assetFolder;
    options.workingFolder = QDir::currentPath();
    options.bridge = bridgeHooks();
    process().startup = std::make_unique<AppStartup>(options);
    co_await process().startup->run();
    wireBridge();
    if (!view) co_return;
    process().container = std::make_unique<AppContainer>();
    try {
        registerAppServices(*process().container, process().startup->objects());
        process().container->build();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[appMain] registros:" << e.what();
    }
    ShellRoutes::setSession(process().startup->prefs(), process().startup->client(),
                            process().startup->identityAuth());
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
