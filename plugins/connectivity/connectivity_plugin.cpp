// Channels "cobalu/connectivity" (check) and "cobalu/connectivity/status"
// (changes): whether the machine has a usable network connection.
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkInformation>

#include "connectivity/connectivity_state.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

COBALU_PLUGIN_EXPORT void ConnectivityPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    // The registrar is the parent and so owns the state; the handlers below capture a plain
    // pointer and must not run after it is gone.
    auto* state = new ConnectivityState(registrar);
    MethodChannel(registrar->messenger(), QStringLiteral("cobalu/connectivity"), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([state](const MethodCall& call, MethodResult result) {
            if (call.method == QLatin1String("check")) result.success(state->current());
            else result.notImplemented();
        });
    EventChannel(registrar->messenger(), QStringLiteral("cobalu/connectivity/status"), BinaryMessenger::Side::Platform)
        .setStreamHandler({[state](const QVariant&, std::shared_ptr<EventSink> sink) {
                               // Setting the sink starts the polling. The current kinds are then
                               // sent at once, since poll() speaks only on a change and a new
                               // listener could otherwise wait indefinitely.
                               state->setSink(sink);
                               sink->success(state->current());
                               return QString();
                           },
                           [state](const QVariant&) { state->setSink(nullptr); }});
}
