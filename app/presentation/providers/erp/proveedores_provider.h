#pragma once
// The business's suppliers as one realtime subscription that every screen shares,
// and the supplier writes. The list is replaced by each snapshot; failures become
// errorMessage and the write answers none or false.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/proveedor.h"
#include "domain/repositories/proveedores_repository.h"

enum class ProveedoresStatus { initial, loading, loaded, error };
QString toString(ProveedoresStatus status);

class ProveedoresProvider : public QObject {
    Q_OBJECT
public:
    explicit ProveedoresProvider(ProveedoresRepository& repository, QObject* parent = nullptr);
    ~ProveedoresProvider() override;

    const QList<Proveedor>& proveedores() const { return proveedores_; }
    ProveedoresStatus status() const { return status_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::optional<QString>& idNegocio() const { return idNegocio_; }
    // The supplier of that id, if listed.
    std::optional<Proveedor> porId(const QString& idProveedor) const;

    // The same business while subscribed does nothing; another one replaces the
    // subscription (the old list stays until the first snapshot).
    void startEscuchaProveedores(const QString& idNegocio);
    // Stops, empties the list and goes back to initial, without notifying.
    void stopEscucha();

    QCoro::Task<std::optional<Proveedor>> crear(ProveedoresRepository::NuevoProveedor proveedor);
    QCoro::Task<std::optional<Proveedor>> crear(QString idNegocio, QString nombre, std::optional<QString> telefono);
    QCoro::Task<bool> actualizar(Proveedor proveedor);
    QCoro::Task<bool> eliminar(QString idProveedor);

    void dispose();

signals:
    void changed();

private:
    void notificar();
    void fallo(const std::exception& e);

    ProveedoresRepository& repository_;
    QList<Proveedor> proveedores_;
    ProveedoresStatus status_ = ProveedoresStatus::initial;
    std::optional<QString> errorMessage_;
    StreamSubscription suscripcion_;
    std::optional<QString> idNegocio_;
    bool disposed_ = false;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
