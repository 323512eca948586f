#pragma once
// Categories and their products with a search, a select-all button and
// per-product exclusion. It holds no selection: the host gives the selected
// categories and the excluded products and receives every change as a new
// list (insertion order kept), then shows the selector again with it.

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class SelectorFiltroProductosWidget : public QWidget {
    Q_OBJECT
public:
    SelectorFiltroProductosWidget(QList<Categoria> categorias, QList<Producto> productos, QStringList categoriasSeleccionadas,
                                  QStringList productosExcluidos, bool isDark, QWidget* parent = nullptr);

    void setSeleccion(QStringList categoriasSeleccionadas, QStringList productosExcluidos);
    // Products of a category (none: those without one), the search applied.
    QList<Producto> productosDe(const std::optional<QString>& idCategoria) const;
    // Every category counts as selected when the counts match (the ids are not compared).
    bool todasSeleccionadas() const;
    void setBusqueda(const QString& texto);
    void toggleCategoria(const QString& id, bool marcada);
    void toggleProductoExcluido(const QString& id, bool incluido);
    void toggleTodas();
    void expandir(const QString& idCategoria);

    QTreeWidget* arbol() const { return arbol_; }
    QPushButton* botonTodas() const { return todas_; }

signals:
    void categoriasChanged(QStringList categorias);
    void excluidosChanged(QStringList excluidos);

private:
    void render();

    QList<Categoria> categorias_;
    QList<Producto> productos_;
    QStringList seleccion_, excluidos_;
    bool oscuro_ = false;
    QString busqueda_;
    QSet<QString> expandidas_;
    QLineEdit* buscar_ = nullptr;
    QPushButton* todas_ = nullptr;
    QTreeWidget* arbol_ = nullptr;
    bool pintando_ = false;
};
