/*
 * Lets the user pick another payment method for an order and saves the choice through the orders
 * provider. The choice and the saving flag are the only state behind the widgets: each change to
 * them is followed by a render that redraws the tiles and buttons. Confirming closes the dialog on
 * success, on failure and when nothing changed, so the outcome travels in a separate result that
 * the static entry point returns with the chosen method.
 */
#include "presentation/screens/pedidos/dialogo_metodo_pago_pedido.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/pedidos/pedidos_provider.h"

using namespace Qt::StringLiterals;

// The choice starts at the order's current method, or at cash if it has none. For a credit order
// no tile is marked at first, since credit has no tile.
DialogoMetodoPagoPedido::DialogoMetodoPagoPedido(AppContainer& c, Venta venta, QWidget* parent)
    : QDialog(parent), c_(c), venta_(std::move(venta)), eleccion_(venta_.metodoPago.value_or(MetodoPago::efectivo)) {
    setObjectName(u"dialogoMetodoPagoPedido"_s);
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    auto* titulo = new QLabel(u"Cambiar método de pago"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* texto = new QLabel(u"Si se registró un método de cobro incorrecto, cámbialo aquí para que los totales del "
                             "corte de caja cuadren exactamente."_s,
                             this);
    texto->setWordWrap(true);
    texto->setProperty("role", u"muted"_s);
    col->addWidget(texto);
    for (const auto& [m, nombre] : {std::pair{MetodoPago(MetodoPago::efectivo), u"Efectivo"_s},
                                    std::pair{MetodoPago(MetodoPago::transferencia), u"Transferencia"_s},
                                    std::pair{MetodoPago(MetodoPago::tarjeta), u"Tarjeta"_s}}) {
        auto* tile = new UiTarjetaOpcion(nombre, QString(), this);
        tile->setObjectName(u"metodo_"_s + m.toDb());
        tile->setMinimumHeight(44);
        const MetodoPago metodo = m;
        connect(tile, &QPushButton::clicked, this, [this, metodo] { elegir(metodo); });
        col->addWidget(tile);
        opciones_.append({m, tile});
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("variant", u"text"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar_);
    confirmar_ = new QPushButton(u"Confirmar"_s, this);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmarCambio(); });
    botones->addWidget(confirmar_);
    col->addLayout(botones);
    render();
}

// Gives null for a method without a tile, such as credit.
QPushButton* DialogoMetodoPagoPedido::opcion(MetodoPago m) const {
    for (const auto& [metodo, b] : opciones_)
        if (metodo == m) return b;
    return nullptr;
}

// Ignored while saving, so the method that mostrar returns is the one that was sent.
void DialogoMetodoPagoPedido::elegir(MetodoPago m) {
    if (guardando_) return;
    eleccion_ = m;
    render();
}

void DialogoMetodoPagoPedido::render() {
    for (const auto& [m, b] : opciones_) {
        const bool sel = m == eleccion_;
        static_cast<UiTarjetaOpcion*>(b)->setElegida(sel);
        b->setEnabled(!guardando_);
    }
    cancelar_->setEnabled(!guardando_);
    confirmar_->setEnabled(!guardando_);
    confirmar_->setText(guardando_ ? u"Guardando..."_s : u"Confirmar"_s);
}

QCoro::Task<> DialogoMetodoPagoPedido::confirmarCambio() {
    if (guardando_) co_return;
    // Confirming the current method skips the save. An order with no method does not stop here, so
    // even the preselected cash is saved.
    if (venta_.metodoPago && *venta_.metodoPago == eleccion_) {
        resultado_ = Resultado::sinCambio;
        accept();
        co_return;
    }
    QPointer<DialogoMetodoPagoPedido> self(this);
    guardando_ = true;
    render();
    // Local copies stay valid through the wait even if the dialog and its members are destroyed.
    const QString id = venta_.idVenta;
    const MetodoPago metodo = eleccion_;
    const bool ok = co_await c_.get<PedidosProvider>().cambiarMetodoPago(id, metodo);
    if (!self) co_return;
    // A failed save also accepts the dialog, so callers must look at the result to tell it from a
    // success.
    resultado_ = ok ? Resultado::cambiado : Resultado::fallo;
    accept();
}

QCoro::Task<std::pair<DialogoMetodoPagoPedido::Resultado, MetodoPago>> DialogoMetodoPagoPedido::mostrar(
    AppContainer& c, QWidget* context, Venta venta) {
    QPointer<DialogoMetodoPagoPedido> dlg = new DialogoMetodoPagoPedido(c, std::move(venta), context);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    // Cash is only a filler here; with sinCambio from a closed dialog the method says nothing
    // about the order.
    if (!dlg || r != QDialog::Accepted) co_return std::pair{Resultado::sinCambio, MetodoPago(MetodoPago::efectivo)};
    co_return std::pair{dlg->resultado(), dlg->eleccion()};
}
