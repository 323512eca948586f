#pragma once
// One widget per cart line in a column, in cart order and keyed by line id:
// a new line gets a spare widget of `reserva` (or one from `crear`), a kept
// one takes the line's new values (`setItem`), a gone one leaves the column
// and waits hidden in `reserva` for a later line.
//
// Building a row (its widgets, their polish and first layout) is most of what
// a tap adding a line costs, so the views keep a spare row built while idle
// (`prepararReserva`) and take it for the next new line.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QVBoxLayout>

#include "domain/entities/cart_item.h"

// Rows kept hidden for later lines; more than this are deleted.
inline constexpr int kFilasEnReserva = 4;

template <class W, class Crear>
void sincronizarFilasPorLinea(QHash<QString, W*>& filas, QList<W*>& reserva, QVBoxLayout* col,
                              const QList<CartItem>& items, Crear crear) {
    QSet<QString> ids;
    ids.reserve(items.size());
    int nuevas = 0;
    for (const CartItem& item : items) {
        ids.insert(item.id);
        if (!filas.contains(item.id)) ++nuevas;
    }
    // Gone lines first: their rows may serve the new ones.
    for (auto it = filas.begin(); it != filas.end();) {
        if (ids.contains(it.key())) {
            ++it;
            continue;
        }
        W* ida = it.value();
        col->removeWidget(ida);
        ida->hide();  // its tap may still be running: never deleted at once
        if (reserva.size() < kFilasEnReserva) reserva.append(ida);
        else ida->deleteLater();
        it = filas.erase(it);
    }
    // Each row shown into a visible column lays the whole column out again:
    // many new rows are shown with the column's layout held, then laid out once.
    QWidget* host = col->parentWidget();
    QLayout* raiz = host ? host->layout() : nullptr;
    const bool enLote = nuevas > 1 && raiz && raiz->isEnabled() && host->isVisible();
    QList<W*> aMostrar;
    if (enLote) raiz->setEnabled(false);
    for (int i = 0; i < items.size(); ++i) {
        const CartItem& item = items[i];
        W* fila = filas.value(item.id);
        if (!fila) {
            const bool deReserva = !reserva.isEmpty();
            if (deReserva) {
                fila = reserva.takeLast();
                fila->setItem(item);
            } else {
                fila = crear(item);
            }
            filas.insert(item.id, fila);
            col->insertWidget(i, fila);
            if (enLote) aMostrar.append(fila);
            else if (deReserva) fila->show();
            continue;
        }
        fila->setItem(item);
        if (col->indexOf(fila) != i) {
            col->removeWidget(fila);
            col->insertWidget(i, fila);
        }
    }
    if (enLote) {
        for (W* fila : aMostrar) fila->show();
        raiz->setEnabled(true);
        raiz->activate();
    }
}

// A spare row built now (polished and sized for the column), hidden until a line takes it.
template <class W>
void prepararReserva(QList<W*>& reserva, QVBoxLayout* col, W* nueva) {
    nueva->hide();
    nueva->ensurePolished();
    const QWidget* host = col->parentWidget();
    const QMargins m = host && host->layout() ? host->layout()->contentsMargins() : QMargins();
    const int ancho = host ? host->width() - m.left() - m.right() : nueva->sizeHint().width();
    nueva->resize(qMax(ancho, 1), nueva->sizeHint().height());
    reserva.append(nueva);
}
