#pragma once
// The phone ticket as a bottom sheet over the point of sale: header with the
// unit count, the line tiles, the modality grid and its rows, the
// adjustments shortcut and the totals, with the action footer pinned below.
// A thin view over the caller's cart, redrawn on each of its changes; it stays
// open when the last line goes.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include "presentation/screens/cart/cart_context.h"

class CartCtaFooter;
template <class W>
class CartLineasColumna;
class CartSeccionesModalidad;
class CartItemTile;
class CartTotalsCard;
class ModalidadSelectorGrid;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class CartSheet : public QWidget {
    Q_OBJECT
public:
    // The sale flows of the host; each receives the sheet as its screen position.
    struct Acciones {
        std::function<QCoro::Task<>(QWidget* sheet)> cobrar;
        std::function<QCoro::Task<>(QWidget* sheet)> guardarEdicion;
        std::function<QCoro::Task<>(QWidget* sheet)> enviar;
    };
    // Sections other screens provide; an empty one leaves its place out.
    struct Secciones {
        // Table, customer or pick-up rows for the modality (rebuilt when it changes).
        std::function<QWidget*(std::optional<OrderModality> modality, QWidget* parent)> filasModalidad;
        std::function<QWidget*(QWidget* parent)> vehiculo;
        // The scheduling picker; optional form for take-away and delivery.
        std::function<QWidget*(bool opcional, QWidget* parent)> agendar;
    };

    // Opens the sheet over the screen; completes when it closes.
    static QCoro::Task<> show(QWidget* context, CartContext ctx, Acciones acciones, Secciones secciones = {});
    using QWidget::show;

    CartSheet(CartContext ctx, Acciones acciones, Secciones secciones, QWidget* parent = nullptr);
    ~CartSheet() override;

    // Closes the sheet (a sale flow that ends it, or the close button).
    void cerrar();

    QString countText() const;
    QList<CartItemTile*> tiles() const;  // in cart order
    CartItemTile* tileFor(const QString& lineId) const;
    ModalidadSelectorGrid* grid() const { return grid_; }
    CartTotalsCard* totals() const { return totals_; }
    CartCtaFooter* footer() const { return footer_; }
    QPushButton* ajustesButton() const { return ajustes_; }
    QScrollArea* scroll() const { return scroll_; }

signals:
    void closeRequested();

private:
    void render();
    void run(const std::function<QCoro::Task<>(QWidget*)>& action);

    CartContext ctx_;
    Acciones acciones_;
    QLabel* count_;
    QScrollArea* scroll_;
    std::unique_ptr<CartLineasColumna<CartItemTile>> lineas_;
    ModalidadSelectorGrid* grid_;
    std::unique_ptr<CartSeccionesModalidad> secciones_;
    QPushButton* ajustes_;
    CartTotalsCard* totals_;
    CartCtaFooter* footer_;
};
