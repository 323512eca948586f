#pragma once
// The car-wash block of the order detail: the same painting and phase chips as
// the list's cards, as a widget of its own.

#include <QtWidgets/QWidget>

#include <functional>

class QVariantAnimation;

#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"

class PedidoVehiculoWidget : public QWidget {
    Q_OBJECT
public:
    PedidoVehiculoWidget(Venta venta, std::function<void(PedidosCardVehiculoSection::Accion)> onFase,
                         QWidget* parent = nullptr);
    void setAvanzando(bool avanzando);
    bool avanzando() const { return avanzando_; }
    void setOnFase(std::function<void(PedidosCardVehiculoSection::Accion)> onFase) { onFase_ = std::move(onFase); }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    PedidosCardVehiculoSection::Layout layoutActual() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Venta venta_;
    std::function<void(PedidosCardVehiculoSection::Accion)> onFase_;
    bool avanzando_ = false;
    QVariantAnimation* giro_ = nullptr;  // turns the spinner while a phase changes
};
