/*
 * Feeds the typed text and the unpaid-only switch to the order holder. The holder keeps both
 * values, and render reads back only the chip's count and state, leaving the text field as the
 * user has it.
 */
#include "presentation/screens/pedidos/pedidos_search_box.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include "core/theme/pedidos_palette.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_chip.h"

using namespace Qt::StringLiterals;

PedidosSearchBox::PedidosSearchBox(PedidosProvider& pedidos, QWidget* parent) : QWidget(parent), pedidos_(pedidos) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(u"pedidosBuscar"_s);
    campo_->setPlaceholderText(u"Buscar por folio, cliente o mesa..."_s);
    campo_->setClearButtonEnabled(true);
    // The stored text is put in before the signal is connected, so restoring it does not set the
    // filter again.
    campo_->setText(pedidos_.state().filtroTexto);
    campo_->setMinimumHeight(36);
    connect(campo_, &QLineEdit::textChanged, this, [this](const QString& t) { pedidos_.setFiltroTexto(t); });
    porCobrar_ = new PedidosChip(u"Por cobrar"_s, this);
    porCobrar_->setObjectName(u"pedidosPorCobrar"_s);
    using namespace PedidosPalette;
    porCobrar_->colores(QColor(Qt::white), borde(), texto(), naranja());
    connect(porCobrar_, &QPushButton::clicked, this, [this] { pedidos_.toggleSoloPorCobrar(); });
    fila->addWidget(campo_, 1);
    fila->addWidget(porCobrar_);
    render();
}

void PedidosSearchBox::render() {
    const int n = pedidos_.countPorCobrar();
    // The number appears only above zero: three unpaid orders give "Por cobrar  3", none gives the
    // bare label.
    porCobrar_->setText(n > 0 ? u"Por cobrar  %1"_s.arg(n) : u"Por cobrar"_s);
    porCobrar_->setSeleccionado(pedidos_.state().soloPorCobrar);
}
