#pragma once
// Secrets and fixed values of the identity and storage stand-ins, taken from
// the back end's settings file.

#include <QByteArray>
#include <QString>

namespace gateway {
struct Settings;
}

namespace identity {

struct IdentityConfig {
    QByteArray identitySecret;  // signs ID tokens and custom tokens
    QByteArray backendSecret;   // signs back-end tokens (the gateway verifies them)
    QByteArray s3AccessKeyId;
    QByteArray s3SecretAccessKey;
    QString s3Bucket = QStringLiteral("cobalu");
    QString s3Region = QStringLiteral("auto");
    QString storageDir;         // <settings folder>/storage
    QByteArray pgHost, pgPort, pgDatabase, pgUser, pgPassword;  // for the change listener

    static constexpr qint64 kIdTokenSeconds = 3600;
    static constexpr qint64 kCustomTokenSeconds = 3600;
    static constexpr qint64 kHandshakeTokenSeconds = 120;   // token handed over by a device link
    static constexpr qint64 kBackendTokenSeconds = 3600;
    static constexpr qint64 kQrSessionSeconds = 300;
    static constexpr int kQrAttemptsPerWindow = 5;         // failed authorisations per identity
    static constexpr qint64 kQrAttemptWindowSeconds = 600;
    // Sessions created per address and window: COBALU_QR_SESIONES_POR_MINUTO, else 10.
    // The test run raises it, since every test there comes from one address.
    static int qrSessionsPerOrigin();
    static constexpr qint64 kQrSessionWindowSeconds = 60;

    static IdentityConfig fromSettings(const gateway::Settings& settings);
};

}  // namespace identity
