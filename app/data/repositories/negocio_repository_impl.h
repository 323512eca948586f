/*
 * Declares the repository that reads and changes business records, answering from device copies
 * when the back end fails. Reads refresh those copies; the update methods go through actualizar
 * and leave them alone. The demand level alone is also sent to the realtime tree, after the row is
 * saved. The client, preferences and tree are borrowed, so they must outlive the repository.
 */
#pragma once
// The business record from `negocios`, with device copies for starts without a
// connection (`cached_negocio_<id>`, `cached_negocios_profile_<profile>`,
// `cached_negocios_soporte`).

#include <chrono>
#include <memory>

#include "domain/repositories/negocio_repository.h"

class DevicePreferences;
class RealtimeDatabase;

namespace backendkit {
class BackendClient;
}

class NegocioRepositoryImpl : public NegocioRepository {
public:
    // realtime: where the demand level is mirrored (negocios/<id>/demanda_actual); none: not mirrored.
    NegocioRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                          RealtimeDatabase* realtime = nullptr);
    // Longest wait for the demand mirror. Once it passes, actualizarDemandaActual logs the fact
    // and still ends normally.
    static constexpr std::chrono::milliseconds kEsperaEspejoDemanda{3000};
    ~NegocioRepositoryImpl() override;

    // Empty means that the back end answered with no such row; a failed read without a usable copy
    // raises instead.
    QCoro::Task<std::optional<Negocio>> getNegocio(QString idNegocio) override;
    QCoro::Task<QList<Negocio>> getNegociosPorPerfil(QString idProfile) override;
    QCoro::Task<QList<Negocio>> getTodosLosNegociosSoporte() override;
    QCoro::Task<> marcarOnboardingCompletado(QString idNegocio) override;
    QCoro::Task<> updatePerfilNegocio(QString idNegocio, QString nombre, std::optional<QString> urlLogo,
                                      std::optional<QString> urlPortada) override;
    QCoro::Task<> updateTarifaEnvioLlevar(QString idNegocio, double tarifa) override;
    QCoro::Task<> setB2cHabilitado(QString idNegocio, bool habilitado) override;
    QCoro::Task<> updateAnticipoReservaObligatorio(QString idNegocio, bool obligatorio) override;
    QCoro::Task<> updatePorcentajeAnticipoReserva(QString idNegocio, int porcentaje) override;
    QCoro::Task<> updateDatosTransferencia(QString idNegocio, DatosTransferencia datos) override;
    QCoro::Task<> updateConfiguracionFidelidad(QString idNegocio, bool activa, double porcentajeAcumulacion,
                                               double valorPunto, int vencimientoMeses,
                                               int minimoPuntosCanje) override;
    QCoro::Task<> actualizarDemandaActual(QString idNegocio, QString demanda) override;
    // Does not raise when the back-end call fails: the list is then empty.
    QCoro::Task<QList<QJsonObject>> getEstadisticasDemandaHistorica(QString idNegocio) override;

private:
    // One update of the row; no row back (refused) raises.
    QCoro::Task<> actualizar(QString operacion, QString idNegocio, QJsonObject values);
    // Stores the list under key and each record under its own key as well.
    void guardarLista(const QString& key, const QList<Negocio>& negocios);
    QList<Negocio> leerLista(const QString& key) const;

    backendkit::BackendClient& client_;
    DevicePreferences& prefs_;
    // May be null, in which case the demand level is saved in the row only.
    RealtimeDatabase* realtime_;
    // False once destroyed: an answer that arrives later touches no cache.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
