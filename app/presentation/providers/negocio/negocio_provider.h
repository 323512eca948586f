#pragma once
// The active business's record, its demand level and its historical demand
// statistics, for the point of sale, the cart, checkout, printing and the
// loyalty settings.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/negocio.h"

class NegocioRepository;

enum class NegocioStatus { initial, loading, loaded, error, saving, saved };

struct NegocioState {
    NegocioStatus status = NegocioStatus::initial;
    std::optional<QString> error;
    std::optional<Negocio> negocio;
    // Rows with "dia_semana" (0 Sunday … 6 Saturday), "hora", "promedio_pedidos".
    QList<QJsonObject> estadisticasDemanda;
};

class NegocioProvider : public QObject {
    Q_OBJECT
public:
    explicit NegocioProvider(NegocioRepository& repository, QObject* parent = nullptr);
    ~NegocioProvider() override;

    const NegocioState& state() const { return state_; }
    const std::optional<Negocio>& negocio() const { return state_.negocio; }
    NegocioStatus status() const { return state_.status; }
    const std::optional<QString>& errorMessage() const { return state_.error; }
    const QList<QJsonObject>& estadisticasDemanda() const { return state_.estadisticasDemanda; }

    // Never fails: a failure leaves status error with its text.
    QCoro::Task<> cargarNegocio(QString idNegocio);
    // Sign-out or business cleared: back to the initial state.
    void clear();
    // "baja", "media" or "alta": shown at once, saved, restored when the save fails.
    QCoro::Task<> cambiarDemandaActual(QString nivel);
    // Shown at once; on failure the previous five values come back and the failure is raised.
    QCoro::Task<> actualizarConfiguracionFidelidad(bool activa, int minimoPuntosCanje, int vencimientoMeses,
                                                    double porcentajeAcumulacion, double valorPunto);

signals:
    void changed();

private:
    void setState(NegocioState s);

    NegocioRepository& repository_;
    NegocioState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
