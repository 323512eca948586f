/*
 * Builds a two-column grid from the lines that PedidoTotalesReglas computes, labels on the left
 * and amounts on the right. The constructor walks the breakdown once, puts a divider before the
 * first line that lies outside it, then adds the payments on account and the remainder under a
 * second divider when conSaldo asks for them. Rows are appended at the grid's rowCount, so the
 * order of the calls is the order on screen. Nothing of the sale is stored: a changed sale needs a
 * new card.
 */
#include "presentation/screens/pedidos/pedido_totales_card.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/pedidos/pedido_totales_reglas.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;
using Reglas = PedidoTotalesReglas;

namespace {

// The normal tone gives nullopt, which leaves the label and the amount in the colour they already
// have.
std::optional<QRgb> colorDe(Reglas::Tono t) {
    switch (t) {
    case Reglas::Tono::verde: return AppPalette::kGreen700;
    case Reglas::Tono::azul: return AppPalette::kBlue700;
    case Reglas::Tono::rojo: return AppPalette::kRed700;
    case Reglas::Tono::normal: break;
    }
    return std::nullopt;
}

void fila(QGridLayout* g, QWidget* card, const Reglas::Linea& l) {
    // Read once: adding the label grows rowCount, so asking again would put the amount one row
    // lower.
    const int r = g->rowCount();
    auto* e = new QLabel(l.etiqueta, card);
    auto* m = new QLabel((l.negativo ? u"-"_s : QString()) + PedidosCard::money(l.monto), card);
    e->setObjectName(u"etiquetaTotal"_s);
    m->setObjectName(u"montoTotal"_s);
    m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* x : {e, m}) {
        const bool mayor = l.grande;
        UiEstilo::fuente(x, mayor ? (x == m ? AppTokens::kTextTitle : AppTokens::kTextSubtitle) : AppTokens::kTextBody,
                         mayor ? QFont::Bold : QFont::Normal);
    }
    // A greyed label keeps its grey; the amount takes the line's colour.
    if (l.tenue) UiEstilo::tono(e, UiEstilo::Tono::muted);
    if (const auto c = colorDe(l.tono)) {
        UiEstilo::colorTexto(m, QColor::fromRgba(*c));
        if (!l.tenue) UiEstilo::colorTexto(e, QColor::fromRgba(*c));
    }
    g->addWidget(e, r, 0);
    g->addWidget(m, r, 1);
}

void divisor(QGridLayout* g, QWidget* card) {
    auto* d = new QFrame(card);
    d->setProperty("divider", true);
    g->addWidget(d, g->rowCount(), 0, 1, 2);
}

}  // namespace

PedidoTotalesCard::PedidoTotalesCard(const Venta& v, const QList<MovimientoCaja>& abonos,
                                     const std::optional<QString>& atendio, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"pedidoTotales"_s);
    setProperty("card", true);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(AppTokens::kSpaceL, 14, AppTokens::kSpaceL, 14);
    g->setHorizontalSpacing(AppTokens::kSpaceM);
    g->setVerticalSpacing(6);
    g->setColumnStretch(0, 1);
    bool enTotal = false;
    for (const Reglas::Linea& l : Reglas::lineas(v, atendio)) {
        // enTotal flips at the first line with antesDelTotal false, so a single divider is drawn
        // here; a later line of that kind, such as "Cambio", gets a small spacer row instead.
        if (!l.antesDelTotal && !enTotal) {
            divisor(g, this);
            enTotal = true;
        } else if (!l.antesDelTotal) {
            g->addItem(new QSpacerItem(0, AppTokens::kSpaceXs), g->rowCount(), 0);  // the change sits a little apart
        }
        fila(g, this, l);
    }
    if (Reglas::conSaldo(v, abonos)) {
        divisor(g, this);
        for (const Reglas::Linea& l : Reglas::lineasSaldo(v, abonos)) fila(g, this, l);
    }
}
