#pragma once
// One widget per cart line in a column, in cart order and keyed by line id:
// a new line gets a widget from `crear`, a kept one takes the line's new
// values (`setItem`), a gone one leaves the column.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QVBoxLayout>

#include "domain/entities/cart_item.h"

template <class W, class Crear>
void sincronizarFilasPorLinea(QHash<QString, W*>& filas, QVBoxLayout* col, const QList<CartItem>& items, Crear crear) {
    QSet<QString> ids;
    for (int i = 0; i < items.size(); ++i) {
        const CartItem& item = items[i];
        ids.insert(item.id);
        W* fila = filas.value(item.id);
        if (!fila) {
            fila = crear(item);
            filas.insert(item.id, fila);
            col->insertWidget(i, fila);
            continue;
        }
        fila->setItem(item);
        if (col->indexOf(fila) != i) {
            col->removeWidget(fila);
            col->insertWidget(i, fila);
        }
    }
    for (auto it = filas.begin(); it != filas.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        W* ida = it.value();
        col->removeWidget(ida);
        ida->hide();
        ida->deleteLater();  // its tap may still be running
        it = filas.erase(it);
    }
}
