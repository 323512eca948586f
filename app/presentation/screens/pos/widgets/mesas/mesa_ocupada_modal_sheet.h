#pragma once
// The content of the occupied-table sheet: it re-reads the picked order with
// its lines, shows them with the totals and the table's status chip, and runs
// the table's actions. What it hands to the floor-plan page is kept in
// resultadoPagina() when it finishes.

#include <QtCore/QVariant>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/mesa.h"
#include "domain/entities/venta_para_editar.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QVBoxLayout;
class QToolButton;

class MesaOcupadaModalSheet : public AdaptiveContent {
    Q_OBJECT
public:
    MesaOcupadaModalSheet(AppContainer& container, Mesa mesa, std::optional<Venta> pedido, QWidget* parent = nullptr);

    const Mesa& mesa() const { return mesa_; }
    // The re-read order, none while loading, after a failed read or without order.
    std::optional<Venta> venta() const;
    bool cargando() const { return cargando_; }
    const std::optional<QVariant>& resultadoPagina() const { return resultado_; }
    const std::optional<QString>& detallePedido() const { return detalle_; }

    // Ends the sheet and, after it, the floor-plan page with this result.
    void cerrarYDevolver(QVariant resultado);
    void cerrar() { finish(0); }
    QCoro::Task<> recargarVenta();
    // As a dialog it takes up to 520 by 650; its lines scroll inside.
    QSize sizeHint() const override { return {520, 650}; }
    QSize minimumSizeHint() const override { return {320, 420}; }

private:
    void render();
    QWidget* cabecera(const std::optional<Venta>& venta);
    QToolButton* botonEstatus(const std::optional<Venta>& venta);
    void agregarAcciones(QVBoxLayout* col, const std::optional<Venta>& venta);
    QString nombreMesero(const Venta& venta) const;
    bool esMesero() const;
    QCoro::Task<> elegirEstatus(MesaEstatus estatus, std::optional<Venta> venta);
    QCoro::Task<> limpiarMesaPagada(Venta venta);
    QCoro::Task<> marcarLibre();
    QCoro::Task<> limpiarDisponible();
    QCoro::Task<> propina(Venta venta);
    QCoro::Task<> imprimirCuenta(Venta venta);

    AppContainer& c_;
    Mesa mesa_;
    std::optional<QString> idVenta_;
    bool cargando_ = false;
    std::optional<VentaParaEditar> leida_;
    MesaEstatus estatusChip_;
    std::optional<QVariant> resultado_;
    std::optional<QString> detalle_;
    QWidget* cuerpo_ = nullptr;
    quint64 lectura_ = 0;
};
