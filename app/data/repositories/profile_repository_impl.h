#pragma once
// The signed-in person's `profiles` row with the blocking flag of their business
// and their employee rows. A person who signs in under a new identity is relinked
// to their existing profile by the back end alone (verified e-mail or phone of the
// token); a new Google user gets a first profile. The last row read is kept in the
// device preferences (without PINs) for starts without a connection.

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include "domain/repositories/profile_repository.h"

class DevicePreferences;
class IdentityAuth;
class SupabaseAuthBridge;

namespace backendkit {
class BackendClient;
}

class ProfileRepositoryImpl : public ProfileRepository {
public:
    ProfileRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs, SupabaseAuthBridge& bridge,
                          IdentityAuth* identity);

    QCoro::Task<std::optional<UserProfile>> getProfile(QString uid) override;

    static constexpr const char* kSelect =
        "*, negocios:negocios!profiles_id_negocio_fkey(bloqueado), empleados_negocio(*)";
    static QString cacheKey(const QString& uid) { return QStringLiteral("cached_profile_") + uid; }
    // The row with the PIN values of its employee rows left out.
    static QJsonObject sinPines(QJsonObject row);

    // A LIKE pattern that matches exactly the text (ignoring case with ilike).
    static QString patronLiteral(const QString& text);

private:
    QCoro::Task<std::optional<QJsonObject>> leer(QString uid);
    QCoro::Task<std::optional<QJsonObject>> mismoEmail(QString email);

    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    SupabaseAuthBridge& bridge_;
    QPointer<IdentityAuth> identity_;
};
