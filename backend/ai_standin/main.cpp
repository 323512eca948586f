// cobalu_ai_standin: the local generative-AI stand-in.
//   cobalu_ai_standin [serve] [--test]
// Port and key from the back-end settings (COBALU_AI_PORT, COBALU_AI_KEY);
// --test adds POST /_standin/siguientes.

#include "backend/ai_standin/standin_server.h"
#include "backend/gateway/http/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <csignal>
#include <cstdio>

// Exits with 2 for a bad command or configuration, with 1 when the port cannot be opened, and
// otherwise with the event loop's own code.
int main(int argc, char** argv) {
    // Has to come before QCoreApplication, which chooses its event dispatcher when built. A value
    // already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The flag is taken out first, so the command is whatever argument remains: "--test" alone and
    // "--test serve" both serve.
    const bool testMode = args.removeAll(QStringLiteral("--test")) > 0;
    const QString command = args.value(0, QStringLiteral("serve"));
    if (command != QStringLiteral("serve")) {
        std::fprintf(stderr, "uso: cobalu_ai_standin [serve] [--test]\n");
        return 2;
    }
    const gateway::Settings settings = gateway::Settings::load();
    const QString key = settings.value(QStringLiteral("COBALU_AI_KEY"));
    const qint64 port = settings.number(QStringLiteral("COBALU_AI_PORT"), 0);
    // Port 0 is refused too; listening on it would let the system pick a port that clients do not
    // know.
    if (key.isEmpty() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "[AiStandin] faltan COBALU_AI_PORT o COBALU_AI_KEY en la configuración\n");
        return 2;
    }
    ai_standin::StandinServer server(key, testMode);
    QString error;
    if (!server.listen(quint16(port), &error)) {
        std::fprintf(stderr, "[AiStandin] no se pudo escuchar en el puerto %lld: %s\n", port, qPrintable(error));
        return 1;
    }
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
