/*
 * Shows up to four captioned figures in one row, with the money figure only for administrators.
 * The constructor builds the labels once and keeps pointers to those that change; the values stay
 * empty until render() is called. Each later render() only rewrites texts and visibility, so it
 * can be repeated freely.
 */
#include "presentation/screens/pedidos/pedidos_summary_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/pedidos/pedidos_card.h"

using namespace Qt::StringLiterals;

namespace {

// Stacks a small caption over a large value and returns the block. The value label goes out
// through valor, which is written unchecked and so must not be null; Qt's parent chain owns both
// labels.
QWidget* cifra(const QString& etiqueta, QLabel** valor, QLabel** etiquetaOut, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* e = new QLabel(etiqueta, w);
    UiEstilo::colorTexto(e, PedidosPalette::textoSuave());
    UiEstilo::fuente(e, AppTokens::kTextCaption - 1, QFont::Bold, 1);
    auto* v = new QLabel(w);
    UiEstilo::colorTexto(v, PedidosPalette::texto());
    UiEstilo::fuente(v, 20, QFont::ExtraBold);
    col->addWidget(e);
    col->addWidget(v);
    *valor = v;
    // Only the money block asks for its caption, because that text changes in render(); the other
    // blocks pass null.
    if (etiquetaOut) *etiquetaOut = e;
    return w;
}

QWidget* divisor(QWidget* parent) {
    auto* d = new UiSuperficie(PedidosPalette::bordeCielo(), {}, 0, parent);
    d->setFixedSize(1, 32);
    return d;
}

}  // namespace

PedidosSummaryCard::PedidosSummaryCard(QWidget* parent)
    : UiSuperficie(PedidosPalette::fondoCielo(), PedidosPalette::bordeCielo(), 14, parent) {
    setObjectName(u"pedidosResumen"_s);
    setDegradado(PedidosPalette::fondoCielo(), QColor(Qt::white));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 10, 14, 10);
    fila->setSpacing(8);
    // The money figure and the divider after it share one container, so hiding that container
    // leaves no stray line at the left edge.
    bloqueTotal_ = new QWidget(this);
    auto* bt = new QHBoxLayout(bloqueTotal_);
    bt->setContentsMargins(0, 0, 0, 0);
    bt->setSpacing(8);
    bt->addWidget(cifra(u"VENTA DEL DÍA"_s, &total_, &etiquetaTotal_, bloqueTotal_), 1);
    bt->addWidget(divisor(bloqueTotal_));
    fila->addWidget(bloqueTotal_, 3);
    fila->addWidget(cifra(u"PEDIDOS"_s, &pedidos_, nullptr, this), 2);
    fila->addWidget(divisor(this));
    fila->addWidget(cifra(u"ENVÍOS"_s, &envios_, nullptr, this), 2);
    fila->addWidget(divisor(this));
    fila->addWidget(cifra(u"LLEVAR"_s, &llevar_, nullptr, this), 2);
}

void PedidosSummaryCard::render(double total, int pedidos, int envios, int llevar, bool conCorte, bool esAdmin) {
    // The total is still written below for other users, but into hidden labels.
    bloqueTotal_->setVisible(esAdmin);
    etiquetaTotal_->setText(conCorte ? u"TURNO ACTUAL"_s : u"VENTA DEL DÍA"_s);
    total_->setText(PedidosCard::money(total));
    pedidos_->setText(Formato::entero(pedidos));
    envios_->setText(Formato::entero(envios));
    llevar_->setText(Formato::entero(llevar));
}
