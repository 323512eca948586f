#pragma once
// What the shell's screens (guard, home, drawer) read of the state holders,
// gathered in one value, and the holder operations they call. A binder fills
// it from the registered holders; tests fill it directly.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/screens/shell/auth_guard_rules.h"

struct ShellBranch {
    QString id;
    QString nombre;
    bool operator==(const ShellBranch&) const = default;
};

struct ShellSnapshot {
    AuthGuardInput guard;

    // The acting person: the acting employee, else the signed-in profile.
    std::optional<UserRole> actingRole;
    QString actingName;
    QString actingId;
    std::optional<UserRole> profileRole;  // the profile's own role

    // Business header.
    bool negocioLoaded = false;
    QString negocioNombre;
    QString urlLogo;
    QString urlPortada;
    bool estaAbierto = false;
    std::optional<QString> nombreFlotilla;

    // Feature switches, dashboard and register.
    bool serviciosAgenda = false;
    int numeroPedidos = 0;
    double totalVentas = 0;
    bool dashboardLoading = false;
    bool cortePropio = false;  // the acting user's own register is open
    double deudaPropina = 0;  // pending tips of the last load for the acting user, 0 when none
    bool cargandoDeudaPropina = false;
    QString idNegocioPerfil;  // the profile's own business (the tips are looked up there)

    // Branches of the account sheet.
    QList<ShellBranch> sucursales;
    std::optional<QString> idNegocioActivo;

    bool isAdmin() const { return actingRole && actingRole->esAdministrador(); }
    bool fleetMode() const {
        return profileRole && (*profileRole == UserRole::fleetManager || *profileRole == UserRole::fleetOperator);
    }
};

// Operations of other holders the shell calls.
struct ShellActions {
    std::function<void(std::optional<QString> reason)> logoutEmpleado;
    std::function<QCoro::Task<>()> signOut;  // the device's whole session
    std::function<QCoro::Task<>(QString idNegocio)> cambiarSucursalActiva;
    std::function<void()> refreshDashboard;
    // The catalogue sync and the modifier groups' load of a business.
    std::function<QCoro::Task<>(QString idNegocio)> sincronizarCatalogo;
    std::function<QCoro::Task<>(QString idNegocio)> cargarGrupos;
    std::function<void(bool)> setModoErp;
    // Starts the acting user's tips load (not waited for).
    std::function<void(QString idNegocio, QString idUsuario)> cargarDeudaPropina;
};

class ShellSources : public QObject {
    Q_OBJECT
public:
    explicit ShellSources(QObject* parent = nullptr) : QObject(parent) {}

    const ShellSnapshot& snapshot() const { return snapshot_; }
    void set(ShellSnapshot next) {
        snapshot_ = std::move(next);
        emit changed();
    }

    ShellActions actions;

signals:
    void changed();

private:
    ShellSnapshot snapshot_;
};
