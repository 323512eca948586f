#pragma once
// The active business's own couriers, kept sorted by name (lower-cased, by
// character code). A new business empties the list before its load; a failed
// load leaves status error and the next load fetches again. Nothing here raises:
// failures are logged and answered as none or false.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/repartidor_local.h"

class RepartidoresLocalesRepository;

enum class RepartidoresLocalesStatus { initial, loading, loaded, error };

struct RepartidoresLocalesState {
    RepartidoresLocalesStatus status = RepartidoresLocalesStatus::initial;
    std::optional<QString> idNegocio;  // the business whose couriers the list holds
    QList<RepartidorLocal> repartidores;
    std::optional<QString> error;
};

class RepartidoresLocalesProvider : public QObject {
    Q_OBJECT
public:
    explicit RepartidoresLocalesProvider(RepartidoresLocalesRepository& repository, QObject* parent = nullptr);
    ~RepartidoresLocalesProvider() override;

    const RepartidoresLocalesState& state() const { return state_; }
    RepartidoresLocalesStatus status() const { return state_.status; }
    const QList<RepartidorLocal>& repartidores() const { return state_.repartidores; }
    const std::optional<QString>& idNegocio() const { return state_.idNegocio; }

    // Nothing when that business's list is held and not empty, or is loading.
    QCoro::Task<> cargarRepartidores(QString idNegocio);
    // The listed courier of that name (any case, trimmed), else the written one;
    // none for a blank name, before any load, or on failure.
    QCoro::Task<std::optional<RepartidorLocal>> agregarRepartidor(QString nombre);
    QCoro::Task<bool> actualizarRepartidor(QString idRepartidor, QString nombre);
    QCoro::Task<bool> eliminarRepartidor(QString idRepartidor);
    // Sign-out: back to initial; answers in flight are dropped.
    void limpiar();

    // The courier's sort order: names lower-cased, by character code.
    static void ordenar(QList<RepartidorLocal>& lista);

signals:
    void changed();

private:
    void setState(RepartidoresLocalesState s);
    bool vigente(quint64 generation, const std::shared_ptr<bool>& vivo) const {
        return *vivo && generation == generation_;
    }

    RepartidoresLocalesRepository& repository_;
    RepartidoresLocalesState state_;
    quint64 generation_ = 0;  // moves on with each business change and sign-out
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
