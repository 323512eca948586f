#pragma once
// One tab of the finance dashboard, expenses or income: the period's donut by
// category, the receivables card, each principal category's share and the 15
// latest movements of the window and group context.

#include <QtCore/QStringList>
#include <QtWidgets/QScrollArea>

#include <functional>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"

class ErpDonutChart;
struct ErpTotalesPeriodo;
class ErpProvider;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UiIcono;
class UiTextoColor;

class ErpDashboardTab : public QScrollArea {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(const ErpCategoria&)> abrirCategoria;
        std::function<void(const ErpTransaccion&)> editarMovimiento;
        std::function<void()> abrirCartera;
    };

    ErpDashboardTab(ErpProvider& erp, QString tipo, Acciones acciones, QWidget* parent = nullptr);
    void refrescar();

    // "12 %"; "0 %" when the total is not above 0.
    static QString porcentaje(double monto, double total);
    ErpDonutChart* donut() const { return donut_; }

private:
    // Rows stay while their category list or their count holds; a refresh
    // rewrites their texts instead of building the tab again.
    struct FilaCategoria {
        QPushButton* boton = nullptr;
        QLabel* porcentaje = nullptr;
        UiTextoColor* monto = nullptr;
        ErpCategoria categoria;
    };
    struct FilaMovimiento {
        QPushButton* boton = nullptr;
        UiIcono* icono = nullptr;
        UiTextoColor* nombre = nullptr;
        UiTextoColor* fecha = nullptr;
        QHBoxLayout* detalle = nullptr;
        UiTextoColor* etiqueta = nullptr;  // "Prorrateo" or "Matriz", when it is one
        UiTextoColor* monto = nullptr;
        ErpTransaccion movimiento;
    };
    void refrescarCategorias(const QList<ErpCategoria>& categorias, double total);
    void refrescarMovimientos(const ErpTotalesPeriodo& totales, const QList<qsizetype>& movimientos);
    FilaMovimiento nuevaFilaMovimiento(int indice);

    ErpProvider& erp_;
    QString tipo_;
    Acciones acciones_;
    ErpDonutChart* donut_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QLabel* contexto_ = nullptr;
    QVBoxLayout* categorias_ = nullptr;
    QVBoxLayout* movimientos_ = nullptr;
    QStringList firmaCategorias_;
    bool categoriasHechas_ = false;
    QList<FilaCategoria> filasCategoria_;
    QLabel* tituloRecientes_ = nullptr;
    QList<FilaMovimiento> filasMovimiento_;
};
