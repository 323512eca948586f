#pragma once
// The employees of the active business, for printing (cashier and kitchen
// printers, kitchen routing switches) and the employee pickers. Kept current by
// a row stream on the business's `empleados_negocio` rows.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/user_profile.h"

class EmpleadosRepository;

namespace backendkit {
class BackendClient;
class RowStream;
}  // namespace backendkit

enum class EmpleadosStatus { initial, loading, loaded, error };

struct EmpleadosState {
    EmpleadosStatus status = EmpleadosStatus::initial;
    std::optional<QString> error;
    std::optional<QString> idNegocio;  // business of the last load
    QList<Empleado> empleados;         // as loaded (newest first), synthetic super admin first
};

class EmpleadosProvider : public QObject {
    Q_OBJECT
public:
    // client: for the row stream (none: no live updates).
    EmpleadosProvider(EmpleadosRepository& repository, backendkit::BackendClient* client, QObject* parent = nullptr);
    ~EmpleadosProvider() override;

    const EmpleadosState& state() const { return state_; }
    // The list to show and route with: super admins other than the signed-in profile left out.
    QList<Empleado> empleados() const;

    // Never fails: a failure leaves the state in error. A repeat for the loaded
    // business reloads without passing through loading.
    QCoro::Task<> cargarEmpleados(QString idNegocio);
    // The signed-in profile (none at sign-out).
    void setProfile(std::optional<UserProfile> profile);
    // Sign-out: back to the initial state, stream stopped.
    void clear();

signals:
    void changed();

private:
    void setState(EmpleadosState s);
    void suscribir(const QString& idNegocio);
    void detener();
    QCoro::Task<> recargar(quint64 generation);
    QList<Empleado> conSuperAdmin(QList<Empleado> lista) const;

    EmpleadosRepository& repository_;
    backendkit::BackendClient* client_;
    EmpleadosState state_;
    std::optional<UserProfile> profile_;
    QPointer<backendkit::RowStream> stream_;
    QString streamNegocio_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
