// Channel "cobalu/location": served when the features that use it are built.
#include "plugins/plugin_registrations.h"

#include "engine/method_channel.h"

COBALU_PLUGIN_EXPORT void LocationPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/location"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
}
