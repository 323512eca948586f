#pragma once
// The selling surface: the products its host hands in, as cards painted by
// hand in a fixed number of columns (only the rows in view are painted). A tap
// adds the product, a long press marks it a favourite, the middle button
// scrolls hands-free. With a PosScrollController it records where each
// category starts and keeps the controller's active key on the one in view.

#include <QtCore/QBasicTimer>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

#include "domain/entities/opcion_personalizacion.h"
#include "domain/entities/producto.h"
#include "presentation/screens/pos/product_grid_layout.h"

class CartProvider;
class CatalogoProvider;
class FrameTicker;
class PosScrollController;
class PreciosProgramadosProvider;
class SettingsProvider;

class ProductGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using AddAction = std::function<void(const Producto& producto, const QList<OpcionPersonalizacion>& opciones)>;

    ProductGrid(CatalogoProvider& catalogo, CartProvider& cart, SettingsProvider& settings,
                PreciosProgramadosProvider& precios, QWidget* parent = nullptr);
    ~ProductGrid() override;

    // Every product of the list, in its order.
    void setProducts(QList<Producto> productos);
    // The products at `posiciones` in `productos` (nothing is copied); `porNombre`:
    // they already come in the flat view's order.
    void setProducts(QList<Producto> productos, QList<qsizetype> posiciones, bool porNombre);
    void setColumns(std::optional<int> columns);
    void setTargetCardWidth(std::optional<double> width);
    void setScrollController(PosScrollController* controller);
    void setOnAdd(AddAction action) { onAdd_ = std::move(action); }

    const ProductGridLayout::Geometry& geometry() const { return geometry_; }
    const ProductGridLayout::Vista& vista() const { return vista_; }
    bool showsEmptyState() const { return vista_.empty(); }
    // Ids of the cards painted by the last paint, in order.
    const QStringList& paintedProductIds() const { return painted_; }
    // The card's rect in viewport coordinates after scrolling it into view; empty when not shown.
    QRect revealCard(const QString& idProducto);
    bool autoScrollActive() const { return autoActive_; }
    FrameTicker& ticker() const { return *ticker_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void rebuild();
    void relayout();
    bool rebuildPending_ = false;
    void onScroll();
    int indexAt(const QPoint& viewportPos) const;
    QRectF cellRect(int index) const;
    void tap(int index);
    void startAutoScroll(const QPoint& at);
    void stopAutoScroll();
    void onTick();
    void paintEmpty(QPainter& painter);
    void paintAnchor(QPainter& painter);

    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    SettingsProvider& settings_;
    PreciosProgramadosProvider& precios_;
    QList<Producto> productos_;
    QList<qsizetype> posiciones_;
    bool porNombre_ = false;
    std::optional<int> columns_;
    std::optional<double> targetWidth_;
    QPointer<PosScrollController> controller_;
    AddAction onAdd_;
    ProductGridLayout::Geometry geometry_;
    ProductGridLayout::Vista vista_;
    // The last views made, by what they were made from (lists held, so their
    // buffers identify them): a keystroke that brings back a search's
    // positions, or a cart change that hands in the same ones, finds its view ready.
    struct VistaHecha {
        QList<Producto> productos;
        QList<qsizetype> posiciones;
        bool conBusqueda = false;
        std::optional<QString> filtro;
        QList<Categoria> categorias;
        ProductGridLayout::Vista vista;
    };
    QList<VistaHecha> hechas_;
    std::optional<VistaHecha> seccionada_;
    QStringList painted_;
    int pressed_ = -1;
    bool longPressed_ = false;
    QBasicTimer longPress_;
    bool autoActive_ = false;
    QPoint anchor_;
    QPoint current_;
    double autoPos_ = 0;
    FrameTicker* ticker_;
};
