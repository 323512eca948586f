#pragma once
// The rule editor's targets: a searchable tree of the catalogue's categories
// with their products, painted by hand (a catalogue may hold thousands of
// products). A category's box selects or clears all its products; a product
// line toggles that product. Keeps only its search text and expanded set.

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <utility>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

class ArbolSeleccionProductos : public QFrame {
    Q_OBJECT
public:
    enum Rol { kTipo = Qt::UserRole + 1, kId, kNombre, kLinea, kMarca, kExpandida, kPrecio, kSeleccionado, kPosicion };
    enum Tipo { kCategoria = 0, kProducto = 1 };
    enum Marca { kDesmarcada = 0, kParcial = 1, kCompleta = 2 };
    enum Posicion { kSola = 0, kPrimera = 1, kMedio = 2, kUltima = 3 };
    static constexpr int kAltoCategoria = 60;
    static constexpr int kAltoProducto = 40;
    static constexpr int kSeparacion = 8;

    ArbolSeleccionProductos(QList<Categoria> categorias, QList<Producto> productos, QStringList idsCategorias,
                            QStringList idsProductos, QWidget* parent = nullptr);

    void setDatos(QList<Categoria> categorias, QList<Producto> productos, QStringList idsCategorias,
                  QStringList idsProductos);

    QListWidget* lista() const { return lista_; }
    QLineEdit* buscador() const { return buscador_; }
    // The row of a category or product id; none when it is not shown.
    QListWidgetItem* fila(const QString& id) const;
    // Where a category row's box is, for a row at `fila`.
    static QRect rectCaja(const QRect& fila);

    using Seleccion = std::pair<QStringList, QStringList>;  // categories, products
    static Seleccion toggleProducto(QStringList idsCategorias, QStringList idsProductos, const QString& idCategoria,
                                    const QStringList& productosCategoria, const QString& idProducto);
    static Seleccion toggleCategoriaCompleta(QStringList idsCategorias, QStringList idsProductos,
                                             const QString& idCategoria, const QStringList& productosCategoria);

signals:
    void categoriasCambiadas(QStringList ids);
    void productosCambiados(QStringList ids);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void pulsar(QListWidgetItem* item, const QPoint& pos);
    QStringList productosDe(const QString& idCategoria) const;
    void entregar(const Seleccion& s);

    QList<Categoria> categorias_;
    QList<Producto> productos_;
    QStringList idsCategorias_, idsProductos_;
    QString busqueda_;
    QSet<QString> expandidas_;

    QLineEdit* buscador_;
    QToolButton* limpiar_;
    QLabel* vacio_;
    QListWidget* lista_;
};
