/*
 * Empties a layout, nested ones included, detaching each widget before its deferred deletion.
 */
#include "presentation/widgets/layout_vaciado.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

void LayoutVaciado::descartar(QWidget* w) {
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void LayoutVaciado::vaciar(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) descartar(w);
        // A nested layout is its own item, so it is emptied before being deleted.
        if (QLayout* l = it->layout()) vaciar(l);
        delete it;
    }
}
