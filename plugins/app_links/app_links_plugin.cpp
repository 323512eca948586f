// Channel "cobalu/app_links": served when the features that use it are built.
#include "plugins/plugin_registrations.h"

#include "engine/method_channel.h"

COBALU_PLUGIN_EXPORT void AppLinksPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/app_links"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
}
