#pragma once
// The signed-in user's profile, the businesses they may work in (branches) and the
// one the device works for now (`idNegocioActivo`), which scopes every
// business-bound holder. Follows the person's employee row in realtime and tells
// the token bridge whenever the active business is settled or switched.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/negocio.h"
#include "domain/entities/user_profile.h"
#include "presentation/providers/auth/profile_status.h"

class NegocioRepository;
class ProfileRepository;
class SupabaseAuthBridge;

namespace backendkit {
class BackendClient;
class RowStream;
}  // namespace backendkit

struct ProfileState {
    ProfileStatus status = ProfileStatus::initial;
    std::optional<UserProfile> profile;
    std::optional<QString> errorMessage;
    QList<Negocio> sucursales;
    std::optional<QString> idNegocioSeleccionado;
    std::optional<QString> uidSolicitado;
    std::optional<QString> nombreFlotilla;
    std::optional<QString> idFlotilla;
};

class ProfileProvider : public QObject {
    Q_OBJECT
public:
    ProfileProvider(ProfileRepository& repository, NegocioRepository& negocios, SupabaseAuthBridge& bridge,
                    backendkit::BackendClient& client, QObject* parent = nullptr);
    ~ProfileProvider() override;

    const ProfileState& state() const { return state_; }
    const std::optional<UserProfile>& profile() const { return state_.profile; }
    ProfileStatus status() const { return state_.status; }

    QCoro::Task<> loadProfile(QString uid, bool force = false);
    QCoro::Task<> cargarSucursales();
    // Raises "No tienes acceso a esta sucursal." when the id is not a branch.
    QCoro::Task<> cambiarSucursalActiva(QString idNegocio);
    void clearProfile();

    std::optional<QString> idNegocioActivo() const;
    std::optional<Negocio> negocioActual() const;

signals:
    void changed();

private:
    void setState(ProfileState s);
    void suscribirEmpleado(const QString& uid);
    void cancelarSuscripcion();
    void onEmpleadoRows(const QJsonArray& rows);
    QCoro::Task<> cargarSucursalesFor(quint64 generation);

    ProfileRepository& repository_;
    NegocioRepository& negocios_;
    SupabaseAuthBridge& bridge_;
    backendkit::BackendClient& client_;
    ProfileState state_;
    QPointer<backendkit::RowStream> empleadoStream_;
    quint64 generation_ = 0;
};
