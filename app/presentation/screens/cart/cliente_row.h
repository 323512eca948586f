#pragma once
// Who the order is for: a card with the customer's initials, name or phone,
// address or phone, the debt chip for staff other than waiters, and a remove
// button; a tap opens customer identification (asking for the address on a
// delivery). Violet for a delivery, cyan otherwise. The wide twin adds the
// vehicle of a car-wash ticket below a divider.

#include <QtWidgets/QWidget>

#include "presentation/screens/cart/cart_rows_context.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class UiPildora;

class ClienteRow : public QWidget {
    Q_OBJECT
public:
    ClienteRow(CartRowsContext ctx, bool delivery, QWidget* parent = nullptr);

    // Trimmed, split at blanks: none "?", one its first two characters, more
    // the first of the first and of the last part; upper case, by user-perceived characters.
    static QString iniciales(const QString& text);

    void refresh();
    bool clienteAsignado() const;
    QString avatar() const;
    QString titulo() const;
    QString subtitulo() const;
    QString deuda() const;  // empty without the chip
    QAbstractButton* quitar() const { return quitar_; }
    QAbstractButton* tarjeta() const { return card_; }
    // Wide form, car-wash block.
    QAbstractButton* asignarVehiculo() const { return asignarVehiculo_; }
    QString vehiculoTexto() const;
    QString tamanoTexto() const;
    QString detalleVehiculo() const;
    QAbstractButton* quitarVehiculo() const { return quitarVehiculo_; }

protected:
    ClienteRow(CartRowsContext ctx, bool delivery, bool wide, QWidget* parent);

private:
    void build();
    void refreshVehiculo();

    CartRowsContext ctx_;
    bool delivery_;
    bool wide_;
    QAbstractButton* card_ = nullptr;
    QLabel* avatar_ = nullptr;
    QLabel* titulo_ = nullptr;
    UiPildora* deuda_ = nullptr;
    QLabel* subtitulo_ = nullptr;
    QLabel* trailing_ = nullptr;
    QAbstractButton* quitar_ = nullptr;
    QWidget* vehiculoBox_ = nullptr;
    QAbstractButton* asignarVehiculo_ = nullptr;
    QWidget* vehiculoInfo_ = nullptr;
    QLabel* vehiculoNombre_ = nullptr;
    UiPildora* vehiculoTamano_ = nullptr;
    QLabel* vehiculoDetalle_ = nullptr;
    QAbstractButton* editarVehiculo_ = nullptr;
    QAbstractButton* quitarVehiculo_ = nullptr;
};
