#pragma once
// The finance ledger of the active business as the other screens need it: its active
// groups in ascending order. A business change or sign-out empties it.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>

#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

class ErpRepository;

enum class ErpStatus { initial, loading, loaded, error };

struct ErpState {
    ErpStatus status = ErpStatus::initial;
    QString idNegocio{};
    QList<GrupoNegocio> grupos{};
    QString error{};
};

class ErpProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpProvider(ErpRepository& repo, QObject* parent = nullptr);
    ~ErpProvider() override;

    const ErpState& state() const { return state_; }
    const QList<GrupoNegocio>& grupos() const { return state_.grupos; }
    const QString& idNegocio() const { return state_.idNegocio; }

    // Nothing when that business is loaded or loading, unless forceRefresh.
    QCoro::Task<> cargarDatos(QString idNegocio, bool forceRefresh = false);
    void limpiar();
    // Posts a closed cash session's sales as income (once per session) and reloads
    // that business. Never fails: a failure is logged and gives no movements.
    QCoro::Task<QList<ErpTransaccion>> alimentarIngresoPorCorteCaja(QString idCorte, QString idNegocio,
                                                                    QString idUsuario);

signals:
    void changed();

private:
    void setState(ErpState s);

    ErpRepository& repo_;
    ErpState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
