#pragma once
// The employees of a business (`empleados_negocio` with the person's `profiles`
// row). The copy kept on the device for starts without a connection
// (`cached_empleados_<id>`) never holds a PIN.

#include "domain/repositories/empleados_repository.h"

#include <QtCore/QJsonArray>

#include <memory>

class DevicePreferences;
class RealtimeDatabase;

namespace backendkit {
class BackendClient;
}

class EmpleadosRepositoryImpl : public EmpleadosRepository {
public:
    // realtime: the identity platform's tree for the cooks' kitchen filters (none: not written).
    EmpleadosRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                            RealtimeDatabase* realtime = nullptr);
    ~EmpleadosRepositoryImpl() override;

    QCoro::Task<QList<Empleado>> getEmpleados(QString idNegocio) override;
    QCoro::Task<QString> guardarEmpleado(Empleado empleado, QString idNegocio) override;
    QCoro::Task<> actualizarEstadoAcceso(QString idEmpleado, bool estadoAcceso, QString idNegocio) override;
    QCoro::Task<> actualizarEstadoAccesoTodos(QString idNegocio, bool estadoAcceso) override;

    static QString cacheKey(const QString& idNegocio) { return QStringLiteral("cached_empleados_") + idNegocio; }
    // Rows without the PIN columns (also inside an embedded "profiles").
    static QJsonArray sinPines(const QJsonArray& rows);

private:
    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    RealtimeDatabase* realtime_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
