/*
 * Copies the settings into one plain struct, with text turned into UTF-8 bytes where the fields
 * are QByteArray. Nothing is validated here, so a caller that needs a secret has to test it for
 * emptiness.
 */
#include "backend/identity/identity_config.h"

#include "backend/gateway/http/settings.h"

#include <QDir>
#include <QFileInfo>

namespace identity {

int IdentityConfig::qrSessionsPerOrigin() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("COBALU_QR_SESIONES_POR_MINUTO", &ok);
    // Unset, non-numeric, zero and negative values all fall back: "25" gives 25, "0" gives 10.
    return ok && n > 0 ? n : 10;
}

IdentityConfig IdentityConfig::fromSettings(const gateway::Settings& settings) {
    IdentityConfig c;
    c.identitySecret = settings.value(QStringLiteral("COBALU_IDENTITY_SECRET")).toUtf8();
    c.backendSecret = settings.jwtSecret();
    c.s3AccessKeyId = settings.value(QStringLiteral("COBALU_S3_ACCESS_KEY_ID")).toUtf8();
    c.s3SecretAccessKey = settings.value(QStringLiteral("COBALU_S3_SECRET_ACCESS_KEY")).toUtf8();
    // The member's initial value serves as the fallback, so the defaults are written only in the
    // struct.
    c.s3Bucket = settings.value(QStringLiteral("COBALU_S3_BUCKET"), c.s3Bucket);
    c.s3Region = settings.value(QStringLiteral("COBALU_S3_REGION"), c.s3Region);
    c.pgHost = settings.pgHost().toUtf8();
    c.pgPort = settings.pgPort().toUtf8();
    c.pgDatabase = settings.pgDatabase().toUtf8();
    c.pgUser = settings.pgAuthUser().toUtf8();
    c.pgPassword = settings.pgAuthPassword().toUtf8();
    c.storageDir = QDir(QFileInfo(gateway::Settings::defaultPath()).absolutePath()).filePath(QStringLiteral("storage"));
    return c;
}

}  // namespace identity
