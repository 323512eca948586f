// Channel "cobalu/url_launcher": served when the features that use it are built.
#include "plugins/plugin_registrations.h"

#include "engine/method_channel.h"

COBALU_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/url_launcher"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
}
