#include "identitykit/identity_user.h"

#include <QJsonArray>

namespace identitykit {

QVariantMap IdentityUser::toVariantMap() const {
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email.isEmpty() ? QVariant() : QVariant(email)},
            {QStringLiteral("phoneNumber"), phoneNumber.isEmpty() ? QVariant() : QVariant(phoneNumber)},
            {QStringLiteral("displayName"), displayName.isEmpty() ? QVariant() : QVariant(displayName)},
            {QStringLiteral("providerIds"), QVariant(QVariantList(providerIds.begin(), providerIds.end()))}};
}

QJsonObject IdentityUser::toJson() const {
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email},
            {QStringLiteral("phoneNumber"), phoneNumber},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("providerIds"), QJsonArray::fromStringList(providerIds)}};
}

IdentityUser IdentityUser::fromJson(const QJsonObject& json) {
    IdentityUser user;
    user.uid = json.value(QStringLiteral("uid")).toString();
    user.email = json.value(QStringLiteral("email")).toString();
    user.phoneNumber = json.value(QStringLiteral("phoneNumber")).toString();
    user.displayName = json.value(QStringLiteral("displayName")).toString();
    for (const QJsonValue& p : json.value(QStringLiteral("providerIds")).toArray()) user.providerIds.append(p.toString());
    return user;
}

}  // namespace identitykit
