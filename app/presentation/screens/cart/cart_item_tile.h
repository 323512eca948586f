#pragma once
// One line of the ticket in the phone cart sheet: thumbnail, name, details,
// unit price with the note link, the quantity area (stepper, weight with a
// remove button, or "×N" when the line is locked) and the subtotal, on a card
// it paints itself (a long ticket holds one per line). The thumbnail, name,
// price and subtotal are painted into boxes of its layout, not built as
// widgets. Keeps no state: the sheet hands it the current line (setItem) on
// every cart change.

#include <QtWidgets/QWidget>

#include <optional>

#include <QCoro/QCoroTask>

#include "presentation/screens/cart/cart_context.h"
#include "presentation/widgets/gradient_thumb.h"

class CajaPintada;
class EnlaceNota;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QAbstractButton;
class QtyStepper;
class StepperBtn;

class CartItemTile : public QWidget {
    Q_OBJECT
public:
    CartItemTile(CartContext ctx, const CartItem& item, QWidget* parent = nullptr);
    bool wide() const { return wide_; }

    void setItem(const CartItem& item);
    const QString& lineId() const { return item_.id; }
    bool locked() const { return locked_; }

    // Parts a test or host looks at.
    QtyStepper* stepper() const { return stepper_; }
    StepperBtn* removeBtn() const { return remove_; }  // null unless the line is weighed
    QAbstractButton* noteLink() const;  // null on the wide row
    QString nameText() const { return nombre_; }
    QString initialsText() const { return GradientThumb::initials(miniatura_.name); }
    QString detailsText() const;
    QString priceText() const;
    QString quantityText() const;  // the weight, "×N" or the stepper's number
    QString subtotalText() const;

    // The actions of the tile, as its taps run them.
    QCoro::Task<> reabrir();
    QCoro::Task<> editarNota();
    void incrementar();
    void decrementar();

protected:
    // The wide row: details on one line, no note link, no pulse on tap.
    CartItemTile(CartContext ctx, const CartItem& item, bool wide, QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the tile shows; a change of the cart that leaves it equal redraws nothing.
    struct Vista {
        bool locked = false;
        QString nombre, detalles, precio, subtotal;
        bool conNota = false;
        int qty = 0;
        std::optional<double> peso;
        bool puedeSumar = false;
        bool operator==(const Vista&) const = default;
    };

    void render();
    void elideName();
    CajaPintada* nuevaCaja(QSizePolicy politica, Qt::Alignment alineacion = {});
    // A painted text's new value: its box repaints, and the row lays out again when its size changes.
    void cambiarTexto(CajaPintada* caja, QString& texto, const QString& nuevo, const QFont& fuente,
                      Qt::Alignment alineacion);
    void construirDetalles();
    void construirBloqueo();
    void construirPeso();

    CartContext ctx_;
    CartItem item_;
    bool wide_ = false;
    bool locked_ = false;
    QString nombre_;
    QString detalles_;
    QHBoxLayout* row_;
    GradientThumb::Options miniatura_;
    CajaPintada* cajaMiniatura_;
    QVBoxLayout* col_;
    CajaPintada* cajaNombre_;
    QString nombreMostrado_;  // elided to its box
    QFont fuenteNombre_;
    QLabel* details_ = nullptr;  // built for the first line with details
    CajaPintada* cajaPrecio_;
    QString precio_;
    QFont fuentePrecio_;
    EnlaceNota* nota_ = nullptr;  // phone tile only
    QWidget* lockBox_ = nullptr;
    QLabel* lockQty_ = nullptr;
    QWidget* weightBox_ = nullptr;
    QLabel* weight_ = nullptr;
    StepperBtn* remove_ = nullptr;  // only on a weighed line
    QtyStepper* stepper_;
    CajaPintada* cajaSubtotal_;
    QString subtotal_;
    QFont fuenteSubtotal_;
    std::optional<Vista> mostrada_;
    int anchoElidido_ = -1;  // the name's width its text was elided for
};
