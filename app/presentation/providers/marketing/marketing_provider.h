#pragma once
// The coupons of the active business for the coupon screens and the checkout
// lookup. Writes go through the coupon use cases and reload the list.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/cupon.h"

class GetCuponesUseCase;
class CrearCuponUseCase;
class EditarCuponUseCase;
class EliminarCuponUseCase;
class GetCuponPorCodigoUseCase;

struct MarketingState {
    std::optional<QString> idNegocio{};
    QList<Cupon> cupones{};  // newest first
    bool isLoading = false;
};

class MarketingProvider : public QObject {
    Q_OBJECT
public:
    // What the coupon form hands over.
    struct DatosCupon {
        QString codigo{};
        QString nombre{};
        QString tipoDescuento = QStringLiteral("porcentaje");
        double valor = 0;
        double compraMinima = 0;
        std::optional<QDateTime> fechaLimite{};
        int stockMaximo = 0;
        bool publicadoB2c = false;
    };

    MarketingProvider(GetCuponesUseCase& getCupones, CrearCuponUseCase& crear, EditarCuponUseCase& editar,
                      EliminarCuponUseCase& eliminar, GetCuponPorCodigoUseCase& porCodigo,
                      QObject* parent = nullptr);
    ~MarketingProvider() override;

    const MarketingState& state() const { return state_; }
    const std::optional<QString>& idNegocio() const { return state_.idNegocio; }
    const QList<Cupon>& cupones() const { return state_.cupones; }
    bool isLoading() const { return state_.isLoading; }

    // Another business empties the list at once and starts a load (not awaited);
    // the same business does nothing.
    void start(const QString& idNegocio);
    // Back to the created state, silently.
    void stop();

    // Never fails; a failed load keeps the list.
    QCoro::Task<> cargarCupones();
    // These do nothing without a business; a failure is raised after isLoading is cleared.
    QCoro::Task<> crearCupon(DatosCupon datos);
    QCoro::Task<> editarCupon(QString idCupon, DatosCupon datos, bool activo, int stockUsado, QDateTime creadoEn,
                              std::optional<QString> idCliente);
    QCoro::Task<> eliminarCupon(Cupon cupon);
    QCoro::Task<> toggleActivo(Cupon cupon);

    // Online: the back end's exact match, a miss included; a failed lookup and
    // offline: the held coupon whose code matches ignoring case (newest first).
    // The coupon comes back whatever its state; the caller judges it.
    QCoro::Task<std::optional<Cupon>> validarCupon(QString codigo, bool isOnline = true);

signals:
    void changed();

private:
    void setState(MarketingState s, bool notify = true);
    void setLoading(bool loading);
    std::optional<Cupon> buscarEnLista(const QString& codigo) const;
    template <typename Write>
    QCoro::Task<> escribir(Write write);

    GetCuponesUseCase& getCupones_;
    CrearCuponUseCase& crear_;
    EditarCuponUseCase& editar_;
    EliminarCuponUseCase& eliminar_;
    GetCuponPorCodigoUseCase& porCodigo_;
    MarketingState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
