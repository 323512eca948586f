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
    // Through fn_guardar_modulos; the device copy is written from its answer only, so
    // an unsaved switch is never served offline. A back-end failure is raised.
    QCoro::Task<ConfiguracionModulos> guardarCambios(QString idNegocio, ConfiguracionModulos::Patch cambios) override;

    static QString cacheKey(const QString& idNegocio) { return QStringLiteral("modulos_") + idNegocio; }

private:
    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
