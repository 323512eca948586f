/*
 * Holds one horizontal layout in a scroll area of fixed height and empties it when the signature a
 * subclass passes differs from the stored one.
 */
#include "presentation/screens/pedidos/pedidos_fila_chips.h"

#include <QtWidgets/QHBoxLayout>

PedidosFilaChips::PedidosFilaChips(int alto, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(alto);
    auto* cont = new QWidget(this);
    cont->setProperty("page", true);
    fila_ = new QHBoxLayout(cont);
    fila_->setContentsMargins(0, 2, 0, 2);
    fila_->setSpacing(6);
    setWidget(cont);
}

bool PedidosFilaChips::reconstruir(const QString& firma) {
    if (firma == firma_) return false;
    firma_ = firma;
    while (QLayoutItem* item = fila_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once, because deleteLater keeps the chip alive until control is back in
            // the event loop.
            w->hide();
            w->deleteLater();  // may be the chip whose click runs this
        }
        // takeAt gives up the layout item but not its widget, so the two are released separately.
        delete item;
    }
    return true;
}
