#pragma once
// The finance-console PIN on the back end: whether an administrator has one, its
// check and its change. The back end counts failed attempts and holds the check off
// for a while after five; its refusals arrive as request errors with its text.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace backendkit {
class BackendClient;
}

class PinErpRemoteDataSource {
public:
    explicit PinErpRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}
    virtual ~PinErpRemoteDataSource() = default;

    virtual QCoro::Task<bool> tienePin(QString idNegocio, QString idEmpleado);
    virtual QCoro::Task<bool> verificar(QString idNegocio, QString idEmpleado, QString pin);
    // A wrong current PIN (counted by the back end) throws with its text.
    virtual QCoro::Task<> establecer(QString idNegocio, QString idEmpleado, std::optional<QString> pinActual,
                                     QString pinNuevo);

private:
    backendkit::BackendClient& client_;
};
