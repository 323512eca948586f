#pragma once
// One coupon of the coupon list: name and code, status pill, discount, uses,
// minimum purchase, channel and limit, and its actions menu.

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>

#include "domain/entities/cupon.h"

class QMenu;

class CuponCard : public UiSuperficie {
    Q_OBJECT
public:
    CuponCard(Cupon cupon, std::function<void()> onEditar, std::function<void()> onToggle,
              std::function<void()> onEliminar, QWidget* parent = nullptr);

    const Cupon& cupon() const { return cupon_; }
    QMenu* menu() const { return menu_; }

    // "ACTIVO", "VENCIDO", "AGOTADO" or "INACTIVO", by the first rule that holds at `ahora`.
    static QString estado(const Cupon& cupon, const QDateTime& ahora);
    // Money for "monto", else the value with no decimals and "%".
    static QString textoDescuento(const Cupon& cupon);

private:
    Cupon cupon_;
    QMenu* menu_;
};
