#pragma once
// "ITEMS": one row per line of the order with its quantity, name, options,
// kitchen note, markup over the point-of-sale price and amount; in split-charge
// mode the unpaid lines can be ticked.

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/venta.h"

class PedidoItemsCard : public QFrame {
    Q_OBJECT
public:
    PedidoItemsCard(const Venta& venta, const QMap<QString, DetalleVentaDraft>& drafts, bool modoDivision,
                    const QStringList& seleccionados, std::function<void(const QString&)> onToggleItem,
                    QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alternar(const QString& id);
    std::function<void(const QString&)> onToggle_;
};
