#pragma once
// The activity log through its remote data source. Entries written while the back
// end cannot be reached wait in the device preferences ("registro_actividad_pendientes")
// until the sync manager sends them.

#include "domain/repositories/registro_actividad_repository.h"

#include <QtCore/QJsonArray>

class DevicePreferences;
class RegistroActividadRemoteDataSource;

class RegistroActividadRepositoryImpl : public RegistroActividadRepository {
public:
    static constexpr const char* kPendientes = "registro_actividad_pendientes";

    // prefs: the device's queue (none: an unreachable back end fails the write).
    explicit RegistroActividadRepositoryImpl(RegistroActividadRemoteDataSource& remote, DevicePreferences* prefs = nullptr)
        : remote_(remote), prefs_(prefs) {}

    QCoro::Task<QList<RegistroActividad>> getRegistros(QString idNegocio) override;
    Stream<QList<RegistroActividad>> streamRegistros(QString idNegocio) override;
    QCoro::Task<> registrarActividad(RegistroActividad registro) override;
    QCoro::Task<> enviarPendientes() override;

    QJsonArray pendientes() const;

private:
    RegistroActividadRemoteDataSource& remote_;
    DevicePreferences* prefs_;
    bool enviando_ = false;
};
