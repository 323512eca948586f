#pragma once
// The active business's record, its demand level and its historical demand
// statistics, for the point of sale, the cart, checkout, printing and the
// loyalty settings.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "domain/entities/negocio.h"

class NegocioRepository;
class R2StorageService;

// A picked image: its file name (for the extension) and its bytes.
struct ArchivoImagen {
    QString nombre;
    QByteArray bytes;
};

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
    // storage uploads the profile's images; without it a profile edit with an image fails.
    explicit NegocioProvider(NegocioRepository& repository, R2StorageService* storage = nullptr,
                             QObject* parent = nullptr);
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
    // The same for the seven transfer and deposit fields (texts already trimmed; no
    // instructions stores none), the deposit percentage and the deposit switch.
    QCoro::Task<> actualizarDatosTransferencia(bool activa, bool anticipoObligatorio, QString banco, QString beneficiario,
                                               QString cuentaClabe, std::optional<QString> instrucciones,
                                               int porcentajeAnticipo);
    QCoro::Task<> actualizarPorcentajeAnticipoReserva(int porcentaje);
    QCoro::Task<> actualizarAnticipoReservaObligatorio(bool obligatorio);
    // The take-away fee: like the others, but a failure is only kept in the status.
    QCoro::Task<> actualizarTarifaEnvioLlevar(double tarifa);
    // Uploads the given images under "negocios/<id>/", then writes name, logo and cover;
    // the record changes only after the write. Never raises: the status says how it went.
    QCoro::Task<> actualizarPerfil(std::optional<ArchivoImagen> logo, QString nombre,
                                   std::optional<ArchivoImagen> portada);
    // saved or error back to loaded.
    void clearStatus();

signals:
    void changed();

private:
    void setState(NegocioState s);
    // Shows aplicar(record) at once and writes; on failure puts back, on the record then
    // held, the fields restaurar copies from the record before the edit.
    struct Edicion {
        std::function<Negocio(const Negocio&)> aplicar;
        std::function<Negocio(const Negocio& actual, const Negocio& antes)> restaurar;
        std::function<QCoro::Task<>(QString idNegocio)> escribir;
        bool lanzar = true;
    };
    // The edit is a named local of the caller, alive until this ends.
    QCoro::Task<> editar(const Edicion& edicion);

    NegocioRepository& repository_;
    R2StorageService* storage_ = nullptr;
    NegocioState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
