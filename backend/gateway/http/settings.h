#pragma once
// Settings of the local back end, read from backend/var/backend.env (KEY=VALUE
// lines). Environment variables named COBALU_* override the file.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace gateway {

struct Settings {
    QHash<QString, QString> values;

    QString value(const QString& key, const QString& fallback = QString()) const;

    QString pgHost() const { return value(QStringLiteral("COBALU_PG_HOST"), QStringLiteral("127.0.0.1")); }
    QString pgPort() const { return value(QStringLiteral("COBALU_PG_PORT"), QStringLiteral("54329")); }
    QString pgDatabase() const { return value(QStringLiteral("COBALU_PG_DB"), QStringLiteral("cobalu")); }
    QString pgAuthUser() const { return value(QStringLiteral("COBALU_PG_AUTH_USER"), QStringLiteral("authenticator")); }
    QString pgAuthPassword() const { return value(QStringLiteral("COBALU_PG_AUTH_PASS")); }
    QByteArray jwtSecret() const { return value(QStringLiteral("COBALU_JWT_SECRET")).toUtf8(); }
    QString anonKey() const { return value(QStringLiteral("COBALU_ANON_KEY")); }
    QString serviceKey() const { return value(QStringLiteral("COBALU_SERVICE_KEY")); }
    quint16 gatewayPort() const;
    // Whole number of a key; the fallback when absent, not a number or below `minimum`.
    qint64 number(const QString& key, qint64 fallback, qint64 minimum = 1) const;

    // Default file: $COBALU_ENV_FILE, else <checkout>/backend/var/backend.env.
    static QString defaultPath();
    static Settings load(const QString& path = QString());
};

}  // namespace gateway
