#pragma once
// The bottom bar of the joint-charge mode: how many of the shown orders are
// selected, their sum and "Cobrar Junto" (from two orders on).

#include <QtCore/QSet>
#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/venta.h"

class PedidosProvider;
class QLabel;
class UiBoton;

class BarraCobroConjunto : public QFrame {
    Q_OBJECT
public:
    BarraCobroConjunto(PedidosProvider& pedidos, std::function<void(QList<Venta>)> onCobrar,
                       QWidget* parent = nullptr);
    void render(const QSet<QString>& ids);
    // The selected orders the filters show, in list order.
    static QList<Venta> seleccionadas(const PedidosProvider& pedidos, const QSet<QString>& ids);
    static double suma(const QList<Venta>& ventas);
    UiBoton* boton() const { return boton_; }
    QLabel* texto() const { return texto_; }
    QLabel* sumaTexto() const { return suma_; }

private:
    PedidosProvider& pedidos_;
    std::function<void(QList<Venta>)> onCobrar_;
    QLabel* texto_ = nullptr;
    QLabel* suma_ = nullptr;
    UiBoton* boton_ = nullptr;
    QList<Venta> actuales_;
};
