#pragma once
// The signed-in identity as the platform describes it.

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace identitykit {

struct IdentityUser {
    QString uid;
    QString email;
    QString phoneNumber;
    QString displayName;
    QStringList providerIds;
    // Provider id → the e-mail of that provider's entry, for the entries that have one.
    QMap<QString, QString> providerEmails;

    QVariantMap toVariantMap() const;
    QJsonObject toJson() const;
    static IdentityUser fromJson(const QJsonObject& json);
    bool operator==(const IdentityUser&) const = default;
};

}  // namespace identitykit
