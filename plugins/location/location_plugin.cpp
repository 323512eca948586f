// Channel "cobalu/location": this desktop has no location service.
#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

// Answers come from constants, without reading the arguments or asking the system, so
// requestPermission gives the same text as checkPermission and shows no prompt.
COBALU_PLUGIN_EXPORT void LocationPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/location"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method == QLatin1String("isLocationServiceEnabled")) {
            result.success(false);
        } else if (call.method == QLatin1String("checkPermission") || call.method == QLatin1String("requestPermission")) {
            result.success(QStringLiteral("deniedForever"));
        } else if (call.method == QLatin1String("getCurrentPosition") || call.method == QLatin1String("getLastKnownPosition")) {
            // A position request ends in an error rather than a success with a null position, so
            // the caller has to handle the error path.
            result.error(QStringLiteral("LOCATION_SERVICES_DISABLED"),
                         QStringLiteral("Este equipo no tiene servicio de ubicación."));
        } else {
            result.notImplemented();
        }
    });
}
