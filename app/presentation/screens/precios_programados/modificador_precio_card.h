#pragma once
// The rule editor's price modifier: direction, unit and value. Shows what the
// dialog gives it and hands every change back; the value field keeps what the
// user types after its first fill.

#include <QtWidgets/QFrame>

#include "domain/enums/tipo_ajuste_precio.h"
#include "domain/enums/unidad_calculo_precio.h"

class QLabel;
class QLineEdit;
class QPushButton;

class ModificadorPrecioCard : public QFrame {
    Q_OBJECT
public:
    ModificadorPrecioCard(TipoAjustePrecio tipo, UnidadCalculoPrecio unidad, double valor, QWidget* parent = nullptr);

    // The dialog's stored values, shown again.
    void setValores(TipoAjustePrecio tipo, UnidadCalculoPrecio unidad);

    // The part of the input matching ^\d+\.?\d{0,2}; "" when nothing matches.
    static QString filtrarValor(const QString& texto);
    // The first text of the field: 15, 12.5; "" for 0 or less.
    static QString textoInicial(double valor);

signals:
    void tipoAjusteElegido(TipoAjustePrecio tipo);
    void unidadElegida(UnidadCalculoPrecio unidad);
    void valorEscrito(double valor);

private:
    QPushButton* aumento_;
    QPushButton* descuento_;
    QPushButton* porcentaje_;
    QPushButton* montoFijo_;
    QLabel* signo_;
    QLabel* sufijo_;
    QLineEdit* valor_;
};
