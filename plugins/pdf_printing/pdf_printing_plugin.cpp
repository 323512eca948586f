// Channel "cobalu/pdf_printing": served when the features that use it are built.
#include "plugins/plugin_registrations.h"

#include "engine/method_channel.h"

COBALU_PLUGIN_EXPORT void PdfPrintingPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/pdf_printing"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
}
