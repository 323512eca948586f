#pragma once
// The scheduled price rules of the business, held for the whole process: the
// price evaluation reads them, the scheduled-prices screen lists and edits them.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/producto.h"
#include "domain/entities/producto_variante.h"
#include "domain/entities/regla_precio_programado.h"
#include "domain/repositories/precios_programados_repository.h"

struct PreciosProgramadosState {
    QList<ReglaPrecioProgramado> reglas{};  // newest created first; created since the load in front
    bool isLoading = false;
    std::optional<QString> error{};
    std::optional<QString> idNegocio{};  // business of the last load
};

class PreciosProgramadosProvider : public QObject {
    Q_OBJECT
public:
    explicit PreciosProgramadosProvider(PreciosProgramadosRepository& repository, QObject* parent = nullptr);
    ~PreciosProgramadosProvider() override;

    const PreciosProgramadosState& state() const { return state_; }
    // A copy: changing it never changes the held list.
    QList<ReglaPrecioProgramado> reglas() const { return state_.reglas; }
    bool isLoading() const { return state_.isLoading; }
    const std::optional<QString>& error() const { return state_.error; }

    // Never fails; a failed load keeps the rules held before and sets the error text.
    QCoro::Task<> cargarReglas(QString idNegocio);
    // False, with no request, before any load.
    QCoro::Task<bool> crearRegla(PreciosProgramadosRepository::NuevaRegla regla);
    QCoro::Task<bool> actualizarRegla(ReglaPrecioProgramado regla);
    // Shown switched at once; switched back when the request fails.
    QCoro::Task<> toggleActivo(QString idRegla, bool activo);
    QCoro::Task<bool> eliminarRegla(QString idRegla);
    void limpiar();

    // The rule that prices the product at the moment (now when absent), of the
    // given moment of application or of either.
    std::optional<ReglaPrecioProgramado> obtenerReglaActivaPara(
        const QString& idProducto, const std::optional<QString>& idCategoria,
        std::optional<QDateTime> momento = std::nullopt,
        std::optional<MomentoAplicacionPrecio> momentoAplicacion = std::nullopt) const;
    // The variant's (else the product's) price now, adjusted by the applicable rule; options not included.
    double calcularPrecioFinal(const Producto& producto,
                               const std::optional<ProductoVariante>& variante = std::nullopt) const;

signals:
    void changed();

private:
    void setState(PreciosProgramadosState s);
    void iniciarEscritura();

    PreciosProgramadosRepository& repository_;
    PreciosProgramadosState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
