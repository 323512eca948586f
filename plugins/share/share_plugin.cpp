// Channel "cobalu/share": hands files to the desktop (opens them with their
// default program).
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

// Handles a single method, shareFiles, in two passes over the paths: the first checks them, the
// second opens them. An empty or missing list is refused before either pass.
COBALU_PLUGIN_EXPORT void SharePluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/share"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
        if (call.method != QLatin1String("shareFiles")) {
            result.notImplemented();
            return;
        }
        const QStringList paths = call.arguments.toMap().value(QStringLiteral("paths")).toStringList();
        if (paths.isEmpty()) {
            result.error(QStringLiteral("argument_error"), QStringLiteral("No hay archivos para compartir"));
            return;
        }
        // Every path is checked before the first is opened, so one bad path does not leave half
        // the files open. A folder fails isFile as well.
        for (const QString& path : paths) {
            if (!QFileInfo(path).isFile()) {
                result.error(QStringLiteral("file_not_found"), QStringLiteral("No existe el archivo: ") + path);
                return;
            }
        }
        bool opened = true;
        // openUrl stands left of && so each file is tried even after a failure: true, false, true
        // still ends as false.
        for (const QString& path : paths) opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && opened;
        result.success(opened ? QStringLiteral("success") : QStringLiteral("unavailable"));
    });
}
