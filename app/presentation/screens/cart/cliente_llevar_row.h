#pragma once
// Pick-up or delivery of a take-away ticket: "Envío" and "Retiro" until one is
// chosen, then one card (orange pick-up, violet delivery) with the customer,
// a switch back to the two choices, remove and edit.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "presentation/screens/cart/cart_rows_context.h"

class BotonSubmodalidad;
class QAbstractButton;
class QLabel;
class QToolButton;
class UiSuperficie;

class ClienteLlevarRow : public QWidget {
    Q_OBJECT
public:
    explicit ClienteLlevarRow(CartRowsContext ctx, QWidget* parent = nullptr);

    void refresh();
    bool eligiendo() const;  // the two choices are shown
    bool esEnvio() const;
    QString titulo() const;
    QString subtitulo() const;
    BotonSubmodalidad* envio() const { return envio_; }
    BotonSubmodalidad* retiro() const { return retiro_; }
    QAbstractButton* cambiar() const;
    QAbstractButton* quitar() const { return quitar_; }
    QAbstractButton* editar() const { return editar_; }

    QCoro::Task<> onEnvio();
    void onRetiro();

protected:
    ClienteLlevarRow(CartRowsContext ctx, bool wide, QWidget* parent);

private:
    void build();
    bool clienteAsignado() const;

    CartRowsContext ctx_;
    bool wide_;
    QWidget* opciones_ = nullptr;
    BotonSubmodalidad* envio_ = nullptr;
    BotonSubmodalidad* retiro_ = nullptr;
    UiSuperficie* card_ = nullptr;
    QToolButton* cambiar_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* subtitulo_ = nullptr;
    QAbstractButton* quitar_ = nullptr;
    QAbstractButton* editar_ = nullptr;
    bool envioPintado_ = false;
};
