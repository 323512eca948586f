/*
 * Shows the top row of the order detail and starts reprints. The owner pushes the order in through
 * setVenta(), which fills in the folio and switches the print button on. Pressing that button
 * opens the document menu, and the choice decides which printing call receives a copy of the
 * order.
 */
#include "presentation/screens/pedidos/pedido_header.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/pedidos/menu_reimpresion_pedido.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

PedidoHeader::PedidoHeader(AppContainer& c, QWidget* parent) : QWidget(parent), c_(c) {
    setObjectName(u"PedidoHeader"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceS, AppTokens::kSpaceM, AppTokens::kSpaceS);
    fila->setSpacing(AppTokens::kSpaceM);
    auto* atras = new IconBtn(AppGlyphs::back(), u"Atrás"_s, 40, this);
    atras->setObjectName(u"pedidoAtras"_s);
    connect(atras, &IconBtn::clicked, this, [] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->pop();
    });
    fila->addWidget(atras);
    auto* bloque = new QVBoxLayout;
    bloque->setSpacing(0);
    auto* caption = new UiTexto(u"PEDIDO"_s, UiEstilo::Rol::caption, this);
    bloque->addWidget(caption);
    folio_ = new QLabel(u"#"_s, this);
    folio_->setObjectName(u"pedidoFolio"_s);
    UiEstilo::fuente(folio_, AppTokens::kTextHeadline, QFont::ExtraBold);
    bloque->addWidget(folio_);
    fila->addLayout(bloque, 1);
    imprimir_ = new IconBtn(AppGlyphs::printer(), u"Reimprimir Pedido"_s, 40, this);
    imprimir_->setObjectName(u"pedidoImprimir"_s);
    imprimir_->setEnabled(false);
    connect(imprimir_, &IconBtn::clicked, this, [this] { mostrarMenuImpresion(); });
    fila->addWidget(imprimir_);
}

// Passing nullopt puts the header back in its loading state: the folio shrinks to a bare "#" and
// the print button is disabled.
void PedidoHeader::setVenta(const std::optional<Venta>& venta) {
    venta_ = venta;
    folio_->setText(u"#"_s + (venta ? venta->folio : QString()));
    imprimir_->setEnabled(venta.has_value());
}

QCoro::Task<> PedidoHeader::mostrarMenuImpresion() {
    if (!venta_) co_return;
    QPointer<PedidoHeader> self(this);
    const MenuReimpresionPedido::Opcion opcion = co_await MenuReimpresionPedido::elegir(this);
    // setVenta() may have run while the menu was open, so venta_ is tested a second time and
    // copied only now. What prints is the order as it stands after the choice.
    if (!self || !venta_ || opcion == MenuReimpresionPedido::ninguna) co_return;
    const Venta v = *venta_;
    // Messages follow the header, which lives as long as the detail.
    QWidget* contexto = this;
    // The result is discarded, so this coroutine ends without waiting for the printout or learning
    // how it went.
    if (opcion == MenuReimpresionPedido::ticketCaja)
        (void)c_.get<PrintersProvider>().printCashierTicket(contexto, v, std::nullopt, false);
    else
        (void)c_.get<PrintersProvider>().printKitchenTickets(contexto, v, false);
}
