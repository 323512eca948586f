/*
 * Handles the custom-token command line: it checks the uid, loads the identity settings and prints
 * a signed token. Exit code 2 means wrong usage and 1 a missing secret, with messages on stderr so
 * that stdout carries only the token.
 */
#include "backend/identity/identity_commands.h"

#include "backend/gateway/http/settings.h"
#include "backend/identity/account_service.h"
#include "backend/identity/identity_config.h"

#include <QTextStream>

std::optional<int> runIdentityCommand(const QStringList& args, const gateway::Settings& settings) {
    if (args.value(0) != u"custom-token") return std::nullopt;
    QTextStream err(stderr);
    const QString uid = args.value(1).trimmed();
    // Extra arguments are refused as well, and the length is measured after trimming, in UTF-16
    // units.
    if (args.size() != 2 || uid.isEmpty() || uid.size() > 128) {
        err << "uso: cobalu_backend custom-token <uid>\n";
        return 2;
    }
    const identity::IdentityConfig config = identity::IdentityConfig::fromSettings(settings);
    if (config.identitySecret.isEmpty()) {
        err << "falta COBALU_IDENTITY_SECRET en la configuración del back end\n";
        return 1;
    }
    // Signing needs no database: the account is created at the first sign-in.
    QTextStream(stdout) << identity::AccountService::customToken(config.identitySecret, uid,
                                                                 identity::IdentityConfig::kCustomTokenSeconds, false)
                        << '\n';
    return 0;
}
