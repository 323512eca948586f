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
    bool isLoading = false;            // a visible load or a save is running
    QString queryBusqueda;             // search of the employees screen
    QString filtroRol = QStringLiteral("todos");  // "todos" or a role's stored text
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
    // empleados() under the role filter and the search (name or phone, accents and case ignored).
    QList<Empleado> empleadosFiltrados() const;
    void setFiltroRol(const QString& filtroRol);
    void setQueryBusqueda(const QString& query);

    // Never fails: a failure leaves the state in error. A repeat for the loaded
    // business reloads without passing through loading.
    QCoro::Task<> cargarEmpleados(QString idNegocio);
    // A visible reload of the business (also when it is the loaded one). Never fails.
    QCoro::Task<> forzarRecarga(QString idNegocio);
    // Saves and reloads the business's list; answers the saved id. Fails with the
    // repository's error.
    QCoro::Task<QString> guardarEmpleado(Empleado empleado, QString idNegocio);
    // Flips one employee's access at once and writes it; a failed write puts the list
    // back and fails.
    QCoro::Task<> alternarEstadoAcceso(Empleado empleado);
    // Every employee but administrators, in one write; a failure puts the list back.
    QCoro::Task<> cambiarAccesoTodos(bool estadoAcceso);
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
    QCoro::Task<> recargarVisible(QString idNegocio, bool errorFalla);
    void ponerCargando(bool cargando);
    void restaurar(const QList<Empleado>& lista);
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
