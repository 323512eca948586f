/*
 * Converts a user to a variant map and to JSON, and reads the JSON form back. The two outputs
 * share their keys but differ on missing data: the map holds a null variant where the JSON holds
 * an empty string. toJson and fromJson must keep the same key names, or a field is lost on the way
 * back.
 */
#include "identitykit/identity_user.h"

#include <QJsonArray>

namespace identitykit {

QVariantMap IdentityUser::toVariantMap() const {
    QVariantMap correos;
    for (auto it = providerEmails.begin(); it != providerEmails.end(); ++it) correos.insert(it.key(), it.value());
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email.isEmpty() ? QVariant() : QVariant(email)},
            {QStringLiteral("phoneNumber"), phoneNumber.isEmpty() ? QVariant() : QVariant(phoneNumber)},
            {QStringLiteral("displayName"), displayName.isEmpty() ? QVariant() : QVariant(displayName)},
            {QStringLiteral("providerIds"), QVariant(QVariantList(providerIds.begin(), providerIds.end()))},
            {QStringLiteral("providerEmails"), correos}};
}

QJsonObject IdentityUser::toJson() const {
    QJsonObject correos;
    for (auto it = providerEmails.begin(); it != providerEmails.end(); ++it) correos.insert(it.key(), it.value());
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email},
            {QStringLiteral("phoneNumber"), phoneNumber},
            {QStringLiteral("displayName"), displayName},
            {QStringLiteral("providerIds"), QJsonArray::fromStringList(providerIds)},
            {QStringLiteral("providerEmails"), correos}};
}

// Does not fail on bad input: a missing key or one of the wrong type reads as empty, so an empty
// object gives a user with an empty uid.
IdentityUser IdentityUser::fromJson(const QJsonObject& json) {
    IdentityUser user;
    user.uid = json.value(QStringLiteral("uid")).toString();
    user.email = json.value(QStringLiteral("email")).toString();
    user.phoneNumber = json.value(QStringLiteral("phoneNumber")).toString();
    user.displayName = json.value(QStringLiteral("displayName")).toString();
    for (const QJsonValue& p : json.value(QStringLiteral("providerIds")).toArray()) user.providerIds.append(p.toString());
    const QJsonObject correos = json.value(QStringLiteral("providerEmails")).toObject();
    // Entries with an empty or non-string email are dropped; the provider's id can still be in
    // providerIds.
    for (auto it = correos.begin(); it != correos.end(); ++it)
        if (!it.value().toString().isEmpty()) user.providerEmails.insert(it.key(), it.value().toString());
    return user;
}

}  // namespace identitykit
