/*
 * Explains to the cashier how an order's money is settled with the courier, then marks the order
 * as delivered. The texts are derived from the order alone, while the courier's name comes from a
 * selector that exists only when the order has no courier id. Confirming locks the buttons, runs
 * the delivery use case and either closes the dialog with a success message or unlocks it for
 * another try. The dialog is therefore accepted only after the use case has finished without an
 * error.
 */
#include "presentation/screens/pedidos/dialogo_entrega_repartidor.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "domain/usecases/marcar_entregado_use_case.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "presentation/screens/pedidos/selector_repartidor_entrega.h"
#include "presentation/widgets/floating_messages.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {
QString d2(double v) { return Formato::dineroSinSeparador(v); }

// An order without a method gets the combined label. The return after the switch gives the same
// label to a value that none of the cases handles.
QString etiquetaMetodo(const std::optional<MetodoPago>& m) {
    if (!m) return u"Transferencia / Tarjeta"_s;
    switch (*m) {
    case MetodoPago::efectivo: return u"Efectivo"_s;
    case MetodoPago::tarjeta: return u"Tarjeta"_s;
    case MetodoPago::transferencia: return u"Transferencia"_s;
    case MetodoPago::credito: return u"Crédito"_s;
    }
    return u"Transferencia / Tarjeta"_s;
}

// The order's own business wins over the active one in the profile. The result is empty when
// neither is known, so callers have to test for that.
QString negocioDe(AppContainer& c, const Venta& v) {
    return !v.idNegocio.isEmpty() ? v.idNegocio : c.get<ProfileProvider>().idNegocioActivo().value_or(QString());
}
}  // namespace

// Builds one or two lines on how the order was paid and, if there is a delivery fee, the
// settlement steps. The food amount is the total minus the fee, never below 0: a total of 250 with
// a fee of 50 leaves 200 for food.
QStringList DialogoEntregaRepartidor::textos(const Venta& v) {
    const double envio = v.costoEnvio;
    const double comida = std::max(v.total - envio, 0.0);
    const QString metodo = etiquetaMetodo(v.metodoPago);
    QStringList out;
    const bool efectivo = v.metodoPago == MetodoPago::efectivo;
    // In the cash case the courier has paid for the food at the till and collects the whole total
    // at the door. With 200 of food and a fee of 50 he collects 250, recovers his 200 and keeps
    // 50, so no cash leaves the till.
    if (envio > 0 && efectivo) {
        out << u"Comida pagada en Efectivo ("_s + d2(comida) + u")"_s
            << u"Envío de "_s + d2(envio) + u" a cobrar al cliente en destino"_s;
    } else if (envio > 0 && (v.metodoPago == MetodoPago::transferencia || v.metodoPago == MetodoPago::tarjeta)) {
        out << u"Pedido liquidado por "_s + metodo + u" ("_s + d2(v.total) + u")"_s
            << u"Comida ("_s + d2(comida) + u") + Envío pagado ("_s + d2(envio) + u")"_s;
    } else {
        out << u"Pedido pagado por "_s + metodo + u" ("_s + d2(v.total) + u")"_s;
    }
    // Without a delivery fee there is nothing to settle with the courier, so the payment line
    // stands alone.
    if (!(envio > 0)) return out;
    if (efectivo) {
        out << u"ENTREGA AL REPARTIDOR (EFECTIVO)"_s
            << u"• Comida pagada en caja: El repartidor ya pagó los "_s + d2(comida) +
                   u" de la comida en efectivo al negocio."_s
            << u"• Sin salida de caja: NO debes entregar dinero de caja al repartidor."_s
            << u"• Cobro al cliente en domicilio: Llegando a la casa del cliente, el repartidor cobrará el total de "_s +
                   d2(v.total) + u" ("_s + d2(comida) + u" de comida + "_s + d2(envio) + u" de envío)."_s
            << u"• Ganancia del repartidor: El repartidor recupera lo que pagó por la comida y conserva sus "_s +
                   d2(envio) + u" por el servicio de entrega."_s;
        return out;
    }
    // The recorded paid amount comes first, then the received amount; with neither, the whole
    // total counts as paid and nothing is missing.
    const double pagado = v.montoPagado > 0 ? v.montoPagado : v.montoRecibido.value_or(v.total);
    const double falta = std::max(comida - pagado, 0.0);
    // With 200 of food, a fee of 50 and 120 paid, 80 is missing: the cashier takes 80 in cash from
    // the courier, who then collects 80 + 50 = 130 from the customer.
    if (falta > 0) {
        out << u"AVISO AL CAJERO (TRANSFERENCIA PARCIAL)"_s
            << u"El cliente solo transfirió "_s + d2(pagado) + u" de "_s + d2(comida) + u" de la comida."_s
            << u"• Cobrarle "_s + d2(falta) + u" en EFECTIVO al repartidor por la comida restante."_s
            << u"• El repartidor cobrará "_s + d2(falta + envio) + u" al cliente en su domicilio."_s;
    } else {
        out << u"AVISO AL CAJERO: PAGAR ENVÍO AL REPARTIDOR"_s
            << u"• Cliente ya pagó todo: El cliente ya transfirió "_s + d2(v.total) + u" (comida + envío) al negocio."_s
            << u"• Pagar al repartidor: Debes entregarle "_s + d2(envio) + u" en EFECTIVO de la caja al repartidor."_s
            << u"• Sin cobro al cliente: El cliente ya liquidó todo, por lo que el repartidor NO debe cobrar nada en el "
               "domicilio."_s;
    }
    return out;
}

DialogoEntregaRepartidor::DialogoEntregaRepartidor(AppContainer& c, Venta venta, QWidget* parent)
    : QDialog(parent), c_(c), venta_(std::move(venta)) {
    setObjectName(u"dialogoEntregaRepartidor"_s);
    setMinimumWidth(380);
    auto* col = new QVBoxLayout(this);
    auto* titulo = new QLabel(u"Entrega a Repartidor"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    col->addWidget(new QLabel(u"Pedido #"_s + venta_.folio, this));
    for (const QString& t : textos(venta_)) {
        auto* l = new QLabel(t, this);
        l->setWordWrap(true);
        col->addWidget(l);
    }
    // The selector is created only for an order without a courier id. Otherwise selector_ stays
    // null, which confirmarEntrega and campo both check for.
    if (!venta_.idRepartidor) {
        auto* r = &c_.get<RepartidoresLocalesProvider>();
        selector_ = new SelectorRepartidorEntrega(r, venta_.nombreRepartidor.value_or(QString()), this);
        col->addWidget(selector_);
        // The list of frequent couriers belongs to a business, so it is not requested when no
        // business is known.
        const QString idNegocio = negocioDe(c_, venta_);
        if (r && !idNegocio.isEmpty()) r->cargarRepartidores(idNegocio);
    }
    auto* botones = new QHBoxLayout;
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("variant", u"text"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    confirmar_ = new QPushButton(u"Confirmar Entrega"_s, this);
    confirmar_->setProperty("variant", u"success"_s);
    confirmar_->setIcon(AppIcons::icon(AppGlyphs::check(), Qt::white, 18));
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmarEntrega(); });
    botones->addStretch(1);
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_, 2);
    col->addLayout(botones);
}

QCoro::Task<> DialogoEntregaRepartidor::confirmarEntrega() {
    // The flag is set before the first wait, so a second call during the saving ends here and does
    // not send the delivery twice.
    if (guardando_) co_return;
    QPointer<DialogoEntregaRepartidor> self(this);
    guardando_ = true;
    confirmar_->setText(u"Entregando..."_s);
    confirmar_->setIcon(QIcon());
    confirmar_->setEnabled(false);
    cancelar_->setEnabled(false);
    const QString idNegocio = negocioDe(c_, venta_);
    // The name is taken before the wait. It may be empty, in which case the order is delivered
    // without a courier name and the success message leaves it out.
    const QString nombre = selector_ ? selector_->nombre() : venta_.nombreRepartidor.value_or(QString()).trimmed();
    try {
        // Without a business the order is not marked: no success for an undelivered order.
        if (idNegocio.isEmpty()) throw std::runtime_error("no hay un negocio activo");
        // The name is handed to the courier list before the delivery is attempted, so this happens
        // even if the delivery then fails.
        if (!nombre.isEmpty())
            if (auto* r = &c_.get<RepartidoresLocalesProvider>()) r->agregarRepartidor(nombre);
        MarcarEntregadoUseCase::Params p;
        p.idNegocio = idNegocio;
        p.idVenta = venta_.idVenta;
        if (!nombre.isEmpty()) p.nombreRepartidor = nombre;
        co_await c_.get<MarcarEntregadoUseCase>().call(std::move(p));
    } catch (const std::exception& e) {
        // The error path may also be reached after the dialog was destroyed, so the pointer is
        // checked before any member is touched.
        if (!self) co_return;
        // Undoes the whole locked state so the user can retry in the same dialog; with the flag
        // still set, confirming would do nothing.
        guardando_ = false;
        confirmar_->setText(u"Confirmar Entrega"_s);
        confirmar_->setIcon(AppIcons::icon(AppGlyphs::check(), Qt::white, 18));
        confirmar_->setEnabled(true);
        cancelar_->setEnabled(true);
        FloatingMessages::error(u"Error al entregar pedido: "_s + QString::fromUtf8(e.what()));
        co_return;
    }
    // Everything below uses members of the dialog, so it must not run once the dialog is gone.
    if (!self) co_return;
    c_.get<PedidosProvider>().refresh();
    accept();
    FloatingMessages::success(nombre.isEmpty() ? u"Pedido #"_s + venta_.folio + u" entregado."_s
                                               : u"Pedido #"_s + venta_.folio + u" entregado a "_s + nombre + u"."_s);
}

// Only the dialog's result code is used after the wait, never the dialog itself, so no guarded
// pointer is needed here.
QCoro::Task<bool> DialogoEntregaRepartidor::show(AppContainer& c, QWidget* context, Venta venta) {
    auto* dlg = new DialogoEntregaRepartidor(c, std::move(venta), context);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    co_return r == QDialog::Accepted;
}

// Null when the order already has a courier id, because there is then no name to type.
QLineEdit* DialogoEntregaRepartidor::campo() const { return selector_ ? selector_->campo() : nullptr; }
