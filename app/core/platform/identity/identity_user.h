#pragma once
// The signed-in identity of the identity platform.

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

    // None for a null value or a map without "uid".
    static std::optional<IdentityUser> fromVariant(const QVariant& value);
    bool operator==(const IdentityUser&) const = default;
};
