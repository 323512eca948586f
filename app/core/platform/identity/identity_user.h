#pragma once
// The signed-in identity of the identity platform.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct IdentityUser {
    QString uid;
    QString email;
    QString phoneNumber;
    QString displayName;
    QStringList providerIds;
    // Provider id → the e-mail of that provider's entry ("google.com" → the Google account).
    QMap<QString, QString> providerEmails;

    // None for a null value or a map without "uid".
    static std::optional<IdentityUser> fromVariant(const QVariant& value);
    bool operator==(const IdentityUser&) const = default;
};
