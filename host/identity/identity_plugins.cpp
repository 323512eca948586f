#include "identity/identity_plugins.h"

#include "engine/method_channel.h"

namespace {
void serveNothing(PluginRegistrar* registrar, const char* channel) {
    MethodChannel(registrar->messenger(), QString::fromLatin1(channel), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
}
}  // namespace

void IdentityAuthPluginRegisterWithRegistrar(PluginRegistrar* registrar) { serveNothing(registrar, "cobalu/identity/auth"); }
void IdentityCorePluginRegisterWithRegistrar(PluginRegistrar* registrar) { serveNothing(registrar, "cobalu/identity/core"); }
void IdentityDatabasePluginRegisterWithRegistrar(PluginRegistrar* registrar) { serveNothing(registrar, "cobalu/identity/database"); }
