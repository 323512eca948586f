// Channel "cobalu/url_launcher": opens addresses with the desktop's handler.
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

// Both methods share one strict parse of "url", done before the method is looked at. A missing
// argument becomes an empty text, which gives an invalid URL.
COBALU_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/url_launcher"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (call.method == QLatin1String("canLaunch")) {
            // The scheme is checked apart because "example.com" alone is a valid relative URL, yet
            // names no handler.
            result.success(url.isValid() && !url.scheme().isEmpty());
        } else if (call.method == QLatin1String("launch")) {
            if (!url.isValid() || url.scheme().isEmpty()) {
                result.error(QStringLiteral("argument_error"), QStringLiteral("Dirección no válida"));
                return;
            }
            // A desktop that cannot open the address gives a success carrying false; only a
            // malformed address is an error.
            result.success(QDesktopServices::openUrl(url));
        } else {
            result.notImplemented();
        }
    });
}
