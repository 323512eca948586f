#pragma once
// Which of several orders charged together pays: one row per order with the
// diner, the place and what it owes, and the sum of all of them.

#include <QCoro/QCoroTask>
#include <QtWidgets/QDialog>

#include <optional>

#include "domain/entities/venta.h"

class QButtonGroup;
class QLabel;
class UiSuperficie;

class ModalQuienPagaCuenta : public QDialog {
    Q_OBJECT
public:
    ModalQuienPagaCuenta(QList<Venta> ventas, QWidget* parent = nullptr);
    // The paying order, or none after "Cancelar".
    static QCoro::Task<std::optional<Venta>> show(QWidget* context, QList<Venta> ventas);

    static QString nombreComensal(const Venta& v);
    static QString ubicacion(const Venta& v);
    static double monto(const Venta& v);
    Venta elegida() const;

protected:
    // A tap anywhere on a row chooses its order.
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    struct Fila {
        UiSuperficie* marco;
        QLabel* nombre;
        QLabel* monto;
    };
    void pintarFilas();

    QList<Venta> ventas_;
    QButtonGroup* grupo_ = nullptr;
    QList<Fila> filas_;
};
