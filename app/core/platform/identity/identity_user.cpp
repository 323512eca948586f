/*
 * Builds a user from the loosely typed map of a channel reply. Only the uid is required: other
 * missing entries become empty strings or lists, and a value that is not a map converts to an
 * empty one, giving no user.
 */
#include "core/platform/identity/identity_user.h"

std::optional<IdentityUser> IdentityUser::fromVariant(const QVariant& value) {
    const QVariantMap map = value.toMap();
    const QString uid = map.value(QStringLiteral("uid")).toString();
    if (uid.isEmpty()) return std::nullopt;
    IdentityUser user;
    user.uid = uid;
    user.email = map.value(QStringLiteral("email")).toString();
    user.phoneNumber = map.value(QStringLiteral("phoneNumber")).toString();
    user.displayName = map.value(QStringLiteral("displayName")).toString();
    for (const QVariant& p : map.value(QStringLiteral("providerIds")).toList()) user.providerIds.append(p.toString());
    const QVariantMap correos = map.value(QStringLiteral("providerEmails")).toMap();
    // Providers without an e-mail are left out, so a key in providerEmails implies a non-empty
    // address.
    for (auto it = correos.begin(); it != correos.end(); ++it)
        if (!it.value().toString().isEmpty()) user.providerEmails.insert(it.key(), it.value().toString());
    return user;
}
