#pragma once

// The "configuracion_modulos" map of `negocios`, with a device copy of the last
// good value ("modulos_<id>") served when the back end cannot be reached.

#include <memory>

#include "domain/repositories/modulos_repository.h"

class DevicePreferences;

namespace backendkit {
class BackendClient;
}

class ModulosRepositoryImpl : public ModulosRepository {
public:
    ModulosRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs);
    ~ModulosRepositoryImpl() override;

    // Never fails: the device copy, else the defaults.
    QCoro::Task<ConfiguracionModulos> getConfiguracion(QString idNegocio) override;
    // The device copy is written first; a back-end failure is raised.
    QCoro::Task<> guardarConfiguracion(QString idNegocio, ConfiguracionModulos configuracion) override;

    static QString cacheKey(const QString& idNegocio) { return QStringLiteral("modulos_") + idNegocio; }

private:
    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
