#pragma once
// What the signed-in identity may not do in its business, kept on the device while
// online. A PIN accepted without a connection opens no grant on the back end, so a
// write queued offline is sent later with the identity's own rights: the device
// refuses, before queueing, what the back end would refuse then.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class DevicePreferences;

namespace backendkit {
class BackendClient;
}

class DerechosSinConexionService {
public:
    // The uid signed in on the device now (none: nobody).
    using UidActual = std::function<std::optional<QString>()>;

    DerechosSinConexionService(backendkit::BackendClient& client, DevicePreferences& prefs, UidActual uid);

    // Reads the identity's refused actions from the back end and keeps them; a
    // failure keeps the previous copy.
    QCoro::Task<> refrescar(QString idNegocio);

    // The permission text when the kept copy says the signed-in identity may not do
    // `accion` in the business (empty business: the one last read). None when it
    // may, or when nothing is known for that identity and business.
    std::optional<QString> rechazo(const QString& idNegocio, const QString& accion) const;

    static constexpr const char* kClave = "derechos_identidad_sin_conexion";

private:
    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    UidActual uid_;
    // Gone with the service: an answer that arrives later is dropped.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
