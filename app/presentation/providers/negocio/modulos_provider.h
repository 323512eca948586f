#pragma once
// The feature switches in force for the active business (defaults until loaded).

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/configuracion_modulos.h"

class ModulosRepository;

enum class ModulosStatus { initial, loading, loaded, error };

struct ModulosState {
    ConfiguracionModulos config;
    ModulosStatus status = ModulosStatus::initial;
    std::optional<QString> error;
    std::optional<QString> idNegocio;  // business of the last load
};

class ModulosProvider : public QObject {
    Q_OBJECT
public:
    explicit ModulosProvider(ModulosRepository& repository, QObject* parent = nullptr);
    ~ModulosProvider() override;

    const ModulosState& state() const { return state_; }
    const ConfiguracionModulos& config() const { return state_.config; }
    ModulosStatus status() const { return state_.status; }
    const std::optional<QString>& idNegocio() const { return state_.idNegocio; }
    const std::optional<QString>& error() const { return state_.error; }

    // Never fails: a failure keeps the switches and leaves status error.
    QCoro::Task<> cargar(QString idNegocio);
    // Each change is shown at once and saved as that one key; the switches then follow
    // what the back end stored (another device's keys included). A failed save puts
    // back only its own key. Never fail.
    QCoro::Task<> toggleMesas(QString idNegocio);
    QCoro::Task<> toggleVentaGranel(QString idNegocio);
    QCoro::Task<> toggleCodigoBarras(QString idNegocio);
    QCoro::Task<> toggleModificadores(QString idNegocio);
    QCoro::Task<> toggleControlInventario(QString idNegocio);
    QCoro::Task<> toggleImpresoras(QString idNegocio);
    QCoro::Task<> toggleServiciosAgenda(QString idNegocio);
    QCoro::Task<> setModoKds(QString idNegocio, QString modo);
    QCoro::Task<> guardarIntervaloReservas(QString idNegocio, int minutos);
    QCoro::Task<> guardarCapacidadSimultanea(QString idNegocio, int cantidad);
    // The car-wash averaging period ("dia", "semana", "mes", "6_meses").
    QCoro::Task<> guardarPeriodoPromedioLavado(QString idNegocio, QString periodo);

signals:
    void changed();

private:
    void setState(ModulosState s);
    QCoro::Task<> guardarCambio(QString idNegocio, ConfiguracionModulos::Patch cambio);
    // Saves the opposite of the switch `campo` holds, as its key `enCambio`.
    QCoro::Task<> alternar(QString idNegocio, bool ConfiguracionModulos::*campo,
                           std::optional<bool> ConfiguracionModulos::Patch::*enCambio);

    ModulosRepository& repository_;
    ModulosState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
