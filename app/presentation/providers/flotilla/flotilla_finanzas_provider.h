#pragma once
// A fleet manager's finances: what the fleet owes the platform, its delivered
// errands with the split of each freight, its payment reports, and a new report
// with its receipt picture (stored "pendiente" until the platform approves it).

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace backendkit {
class BackendClient;
}

struct FlotillaFinanzas {
    QString id, nombre;
    double deudaPlataforma = 0, comisionCobaluMonto = 0, comisionFlotillaPorcentaje = 0;
};

struct MandadoEntregado {
    QString idVenta, folio, repartidor, metodoPago;
    QDateTime creadoEn;
    double costoEnvio = 0, gananciaFlotilla = 0;
};

struct LiquidacionFlotilla {
    double monto = 0;
    QString urlComprobante;
    QString estado = QStringLiteral("pendiente");
    QDateTime creadoEn;
};

struct FlotillaFinanzasState {
    bool cargando = true;
    bool enviando = false;
    std::optional<FlotillaFinanzas> flotilla;
    QList<MandadoEntregado> mandados;
    QList<LiquidacionFlotilla> liquidaciones;
    double ganancias = 0;
};

class FlotillaFinanzasProvider : public QObject {
    Q_OBJECT
public:
    // Uploads bytes under a key with a content type; answers the public address.
    using Subir = std::function<QCoro::Task<QString>(QByteArray, QString, QString)>;
    // (text, kind): kind "exito" or "error".
    using Avisar = std::function<void(const QString&, const QString&)>;

    FlotillaFinanzasProvider(backendkit::BackendClient& client, QString idUsuario, Subir subir, Avisar avisar,
                             QObject* parent = nullptr);
    ~FlotillaFinanzasProvider() override;

    const FlotillaFinanzasState& state() const { return state_; }

    QCoro::Task<> cargar();
    // True when the report was stored (the sheet then closes).
    QCoro::Task<bool> reportarPago(QString montoTexto, std::optional<QString> rutaComprobante);

    // The longest start of digits, at most one point and two decimals.
    static QString recortarMonto(const QString& texto);
    // A number read from a row through its text; missing or unreadable: 0.
    static double numero(const QJsonValue& v);
    // Only http and https receipts open.
    static bool comprobanteAbrible(const QString& url);

signals:
    void changed();

private:
    void setState(FlotillaFinanzasState s);

    backendkit::BackendClient& client_;
    QString idUsuario_;
    Subir subir_;
    Avisar avisar_;
    FlotillaFinanzasState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
