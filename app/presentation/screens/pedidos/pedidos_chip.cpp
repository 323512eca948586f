#include "presentation/screens/pedidos/pedidos_chip.h"

#include "core/theme/pedidos_palette.h"

using namespace Qt::StringLiterals;

PedidosChip::PedidosChip(const QString& texto, QWidget* parent) : QPushButton(texto, parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(32);
    using namespace PedidosPalette;
    colores(QColor(Qt::white), borde(), PedidosPalette::texto(), tabActiva());
}

void PedidosChip::colores(const QColor& fondo, const QColor& borde, const QColor& texto, const QColor& acento) {
    fondo_ = fondo;
    borde_ = borde;
    texto_ = texto;
    acento_ = acento;
    aplicar();
}

void PedidosChip::setSeleccionado(bool seleccionado) {
    if (seleccionado == seleccionado_) return;
    seleccionado_ = seleccionado;
    aplicar();
}

void PedidosChip::aplicar() {
    const QColor f = seleccionado_ ? acento_ : fondo_;
    const QColor b = seleccionado_ ? acento_ : borde_;
    const QColor t = seleccionado_ ? QColor(Qt::white) : texto_;
    setStyleSheet(u"QPushButton { background: %1; border: 1px solid %2; color: %3; border-radius: 16px;"
                  " padding: 0 12px; font-weight: 600; font-size: 12px; }"_s.arg(f.name(), b.name(), t.name()));
}
