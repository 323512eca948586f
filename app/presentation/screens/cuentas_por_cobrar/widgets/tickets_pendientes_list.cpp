#include "presentation/screens/cuentas_por_cobrar/widgets/tickets_pendientes_list.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pedidos/pedido_detalle_screen.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

QCoro::Task<> verDetalles(AppContainer& c, QString idVenta, Refrescar refrescar) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    co_await nav->pushForResult(new PedidoDetalleScreen(c, std::move(idVenta)));
    if (refrescar) refrescar();
}

}  // namespace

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
    f->setStyleSheet(AppPalette::hoja(u"QFrame#ticketItem { background: @slate50; border: 1px solid @slate200; "
                                      "border-radius: 12px; }"_s));
    const bool tarde = vencido(t);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(12, 10, 12, 10);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* cab = new QHBoxLayout;
    cab->addWidget(etiqueta(u"Ticket #"_s + t.folio.value_or(u"S/F"_s), u"color: @slate700; font-weight: 800;"_s, f));
    if (!t.detalles.isEmpty()) {
        const int n = int(t.detalles.size());
        cab->addWidget(insignia(QString::number(n) + (n == 1 ? u" producto"_s : u" productos"_s), u"@blue50"_s,
                                u"@blue700"_s, f));
    }
    cab->addStretch(1);
    izq->addLayout(cab);
    izq->addWidget(etiqueta(fechaHora(t.creadoEn), u"color: @slate500; font-size: 11px;"_s, f));
    fila->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    der->addWidget(tarde ? insignia(u"Vencido"_s, u"@red100"_s, u"@red700"_s, f)
                         : insignia(u"Pendiente"_s, u"@amber100"_s, u"@amber800"_s, f),
                   0, Qt::AlignRight);
    der->addWidget(etiqueta(moneda(t.saldo), tarde ? u"color: @red700; font-weight: 800;"_s
                                                   : u"color: @slate700; font-weight: 800;"_s, f),
                   0, Qt::AlignRight);
    fila->addLayout(der);
    col->addLayout(fila);
    auto* ver = new QPushButton(u"Ver detalles"_s, f);
    ver->setObjectName(u"verDetalles_"_s + t.idVenta);
    ver->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @white; color: @slate700; border: 1px solid @slate200; "
                                        "border-radius: 8px; padding: 6px; }"_s));
    const QString id = t.idVenta;
    connect(ver, &QPushButton::clicked, this, [this, id] { verDetalles(c_, id, onRefresh_); });
    col->addWidget(ver);
    return f;
}
