#pragma once
// The order detail's header: back, "PEDIDO" over the folio, and the reprint menu.

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class IconBtn;
class QLabel;

class PedidoHeader : public QWidget {
    Q_OBJECT
public:
    explicit PedidoHeader(AppContainer& c, QWidget* parent = nullptr);

    // The order shown; none while it loads (the print button waits for it).
    void setVenta(const std::optional<Venta>& venta);

    // "Reimprimir Pedido": the chosen document prints after the sheet closed;
    // the printing entry points report their own outcome.
    QCoro::Task<> mostrarMenuImpresion();

private:
    AppContainer& c_;
    std::optional<Venta> venta_;
    QLabel* folio_ = nullptr;
    IconBtn* imprimir_ = nullptr;
};
