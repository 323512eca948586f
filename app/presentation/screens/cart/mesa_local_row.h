#pragma once
// The table of an eat-in ticket: "Mesa N", "Comedor interior" and
// "Pasar a Mostrador", which drops the table (the order stays eat-in).
// Takes no space while the ticket has no table.

#include "presentation/widgets/ui/ui_superficie.h"

#include "presentation/screens/cart/cart_rows_context.h"

class QAbstractButton;
class QLabel;

class MesaLocalRow : public UiSuperficie {
    Q_OBJECT
public:
    explicit MesaLocalRow(CartRowsContext ctx, QWidget* parent = nullptr);

    void refresh();
    QString titulo() const;
    QAbstractButton* pasarAMostrador() const { return pasar_; }

protected:
    MesaLocalRow(CartRowsContext ctx, bool wide, QWidget* parent);

private:
    CartRowsContext ctx_;
    bool wide_;
    QLabel* titulo_;
    QAbstractButton* pasar_;
};
