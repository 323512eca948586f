/*
 * Builds the card of one account's unpaid credit tickets and opens a ticket's order on request.
 * The constructor draws the heading, then adds one card for each debt in the order the account
 * holds them. Pressing a card's button starts a coroutine that pushes the order page, waits for it
 * to end and then calls the owner's refresh callback. The list never rereads the account itself,
 * so what it shows stays as built.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/tickets_pendientes_list.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

// Takes the id and the callback by value, so both live in the coroutine's frame while the order
// page is open. The page's result is ignored: the refresh runs however the page was left.
QCoro::Task<> verDetalles(AppContainer& c, QString idVenta, Refrescar refrescar) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    co_await nav->pushForResult(new PedidoDetalleScreen(c, std::move(idVenta)));
    if (refrescar) refrescar();
}

}  // namespace

// The integer division drops the part day: 30 days and 23 hours gives 30, not overdue, while 31
// full days gives 31, overdue.
bool TicketsPendientesList::vencido(const DeudaItem& ticket) {
    return (Clock::nowMs() - ticket.creadoEn.toMSecsSinceEpoch()) / (24LL * 3600 * 1000) > 30;
}

TicketsPendientesList::TicketsPendientesList(AppContainer& c, CreditoCliente cuenta, Refrescar onRefresh,
                                             QWidget* parent)
    : QFrame(parent), c_(c), onRefresh_(std::move(onRefresh)) {
    auto* col = marcoTarjeta(this, u"ticketsPendientesList"_s, 8);
    if (!encabezadoLista(this, col, u"Tickets y Compras Pendientes"_s, int(cuenta.deudas.size()), u"ticket"_s, u"tickets"_s,
                         u"ticketsCuenta"_s, u"Sin notas de venta pendientes por liquidar."_s))
        return;
    for (const DeudaItem& t : cuenta.deudas) col->addWidget(ticketCard(t));
}

QFrame* TicketsPendientesList::ticketCard(const DeudaItem& t) {
    auto* f = new QFrame(this);
    f->setObjectName(u"ticketItem"_s);
    UiEstilo::propiedad(f, "listRow", true);
    // Worked out once, so the badge and the colour of the balance agree.
    const bool tarde = vencido(t);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(12, 10, 12, 10);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* cab = new QHBoxLayout;
    cab->addWidget(cifra(u"Ticket #"_s + t.folio.value_or(u"S/F"_s), AppTokens::kTextBody, f));
    if (!t.detalles.isEmpty()) {
        const int n = int(t.detalles.size());
        cab->addWidget(insignia(Formato::conteo(n, u"producto"_s), UiEstilo::Tono::info, f));
    }
    cab->addStretch(1);
    izq->addLayout(cab);
    izq->addWidget(texto(fechaHora(t.creadoEn), UiEstilo::Rol::caption, f));
    fila->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    der->addWidget(tarde ? insignia(u"Vencido"_s, UiEstilo::Tono::danger, f) : insignia(u"Pendiente"_s, UiEstilo::Tono::warning, f),
                   0, Qt::AlignRight);
    der->addWidget(cifra(moneda(t.saldo), AppTokens::kTextBody, f, tarde ? QColor::fromRgba(AppPalette::kRed700) : QColor()), 0,
                   Qt::AlignRight);
    fila->addLayout(der);
    col->addLayout(fila);
    auto* ver = new UiBoton(u"Ver detalles"_s, UiEstilo::Variante::secondary, f);
    ver->setObjectName(u"verDetalles_"_s + t.idVenta);
    ver->setTamano(UiEstilo::Tamano::small);
    // Copied because t refers into the constructor's own account parameter, which is gone by the
    // time of a click.
    const QString id = t.idVenta;
    connect(ver, &QPushButton::clicked, this, [this, id] { verDetalles(c_, id, onRefresh_); });
    col->addWidget(ver);
    return f;
}
