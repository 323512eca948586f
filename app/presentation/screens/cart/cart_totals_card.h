#pragma once
// How the ticket's total is made up: subtotal, each adjustment in force and
// the total, all read from the cart. Full size in the phone sheet (two
// decimals), compact in the wide panel (whole pesos). The delivery, tip and
// extra-charge rows open the ticket adjustments. The host calls refresh() on
// every cart change.

#include <QtWidgets/QFrame>

#include "presentation/screens/cart/cart_context.h"

class QLabel;
class UiPildora;

class CartTotalsCard : public QFrame {
    Q_OBJECT
public:
    enum class Fila { subtotal, descuento, puntos, envio, propina, cargoExtra, total };

    CartTotalsCard(CartContext ctx, bool compact, QWidget* parent = nullptr);

    void refresh();
    bool compact() const { return compact_; }

    bool rowShown(Fila f) const;
    QString labelText(Fila f) const;
    QString badgeText(Fila f) const;  // empty when it has no badge
    QString amountText(Fila f) const;
    QColor amountColor(Fila f) const;
    // The tappable part of a shortcut row (label, badge and icon); none for the others.
    QWidget* shortcut(Fila f) const;

private:
    struct Row {
        QWidget* row = nullptr;
        QWidget* area = nullptr;
        QLabel* label = nullptr;
        UiPildora* badge = nullptr;
        QLabel* edit = nullptr;
        QLabel* amount = nullptr;
    };
    Row makeRow(Fila f, bool atajo, bool grande);
    void set(Fila f, bool shown, const QString& label, const QString& badge, QColor badgeColor, const QString& amount,
             QColor amountColor, QColor labelColor = QColor());
    QString dinero(double amount) const;

    CartContext ctx_;
    bool compact_;
    QHash<int, Row> rows_;
    QFrame* divider_;
};
