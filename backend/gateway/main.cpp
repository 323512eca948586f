// cobalu_backend: the local back end's gateway.
//   cobalu_backend [serve]      serve REST, realtime and functions on the settings' port

#include "backend/gateway/gateway_app.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <csignal>
#include <cstdio>

#if defined(COBALU_HAVE_IDENTITY) && __has_include("backend/identity/identity_commands.h")
#include "backend/identity/identity_commands.h"
#define COBALU_IDENTITY_COMMANDS 1
#endif

int main(int argc, char** argv) {
    // The plain poll-based event loop: it wakes a thread only when no wake-up is
    // pending, so requests handed between the server's thread and the REST workers
    // cost fewer system calls than with the GLib loop.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0, QStringLiteral("serve"));
    const gateway::Settings settings = gateway::Settings::load();

    if (command == QStringLiteral("serve")) {
        gateway::GatewayApp gateway(settings);
        QString error;
        if (!gateway.start(0, &error)) {
            std::fprintf(stderr, "[Gateway] no se pudo escuchar en el puerto %u: %s\n", settings.gatewayPort(),
                         qPrintable(error));
            return 1;
        }
        std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
        std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
        return app.exec();
    }
#ifdef COBALU_IDENTITY_COMMANDS
    if (const auto rc = runIdentityCommand(args, settings)) return *rc;
#endif
    std::fprintf(stderr, "uso: cobalu_backend [serve]\n");
    return 2;
}
