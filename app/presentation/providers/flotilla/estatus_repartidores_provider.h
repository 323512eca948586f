#pragma once
// A fleet manager's couriers, followed live, and the switch of their access.
// Cutting the access of a courier carrying an order ("preparado", "aceptado",
// "en_camino", "en camino", "repartidor_en_puerta") first asks for a reason.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace backendkit {
class BackendClient;
class RowStream;
}  // namespace backendkit

struct RepartidorFlotilla {
    QString id;
    QString nombre;  // the profile's display name, may be empty
    QString email, telefono;
    QString estadoAprobacion = QStringLiteral("pendiente");
    std::optional<QString> motivoDesconexion;
    bool activo() const { return estadoAprobacion == QStringLiteral("aprobado"); }
    // The name on the courier's card and in the warning dialog.
    QString nombreTarjeta() const { return nombre.trimmed().isEmpty() ? QStringLiteral("Sin nombre") : nombre; }
    QString nombreAviso() const { return nombre.trimmed().isEmpty() ? QStringLiteral("Repartidor") : nombre; }
    static RepartidorFlotilla fromJson(const QJsonObject& row);
};

struct PedidoActivoRepartidor {
    QString idVenta;
    QString folio;  // "N/A" without one
};

struct EstatusRepartidoresState {
    bool cargando = true;
    QString idFlotilla;
    QList<RepartidorFlotilla> repartidores;
    // "N de M": the couriers with access of all of them.
    QString conteoAcceso() const;
};

class EstatusRepartidoresProvider : public QObject {
    Q_OBJECT
public:
    // Messages shown to the user: (text, kind) with kind "exito", "neutro" or "error".
    using Avisar = std::function<void(const QString& texto, const QString& tipo)>;

    EstatusRepartidoresProvider(backendkit::BackendClient& client, QString idUsuario, Avisar avisar,
                                QObject* parent = nullptr);
    ~EstatusRepartidoresProvider() override;

    const EstatusRepartidoresState& state() const { return state_; }

    QCoro::Task<> iniciar();
    QCoro::Task<> cargarRepartidores();
    // Switching off a courier with an active order answers that order (nothing is
    // written: the reason is asked first); otherwise the switch is applied.
    QCoro::Task<std::optional<PedidoActivoRepartidor>> intentarCambiarAcceso(QString idRepartidor, bool activar);
    QCoro::Task<bool> aplicarEstado(QString idRepartidor, bool activar, std::optional<QString> motivo);

    static const QStringList& estadosActivos();
    // The change stream is open and has read its first rows: later changes reach the list.
    bool siguiendoCambios() const;

signals:
    void changed();

private:
    void setState(EstatusRepartidoresState s);
    void suscribir();

    backendkit::BackendClient& client_;
    QString idUsuario_;
    Avisar avisar_;
    EstatusRepartidoresState state_;
    QPointer<backendkit::RowStream> stream_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
