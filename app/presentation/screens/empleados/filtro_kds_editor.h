#pragma once
// The cook's kitchen filter in the employee sheet: all the menu at once, or
// category by category (folding cards) and product by product, each product
// naming the other kitchens that also prepare it.

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "presentation/screens/empleados/filtro_kds_seleccion.h"

class CatalogoProvider;
class QVBoxLayout;
class ToggleSwitch;

class FiltroKdsEditor : public QWidget {
    Q_OBJECT
public:
    // empleados: the business's employees (the other kitchens); idEditado: none when creating.
    FiltroKdsEditor(CatalogoProvider& catalogo, std::function<QList<Empleado>()> empleados,
                    std::optional<QString> idEditado, FiltroKdsSeleccion inicial, QWidget* parent = nullptr);

    const FiltroKdsSeleccion& seleccion() const { return seleccion_; }

    ToggleSwitch* interruptorTodo() const { return todo_; }
    ToggleSwitch* interruptorCategoria(const QString& idCategoria) const;
    ToggleSwitch* interruptorProducto(const QString& idProducto) const;
    // Opens or folds a category's card.
    void plegar(const QString& idCategoria, bool abierta);

private:
    void render();

    CatalogoProvider& catalogo_;
    std::function<QList<Empleado>()> empleados_;
    std::optional<QString> idEditado_;
    FiltroKdsSeleccion seleccion_;
    QSet<QString> abiertas_;
    QVBoxLayout* col_;
    ToggleSwitch* todo_ = nullptr;
};
