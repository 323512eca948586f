#pragma once
// The kiosk's scrolling card surface: the menu's sections (a header over each
// grid) or one run of search results, painted by hand (only what is in view).
// A tap adds the product; it tells which section the reader is in.

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

#include "presentation/screens/autoservicio/autoservicio_catalog_layout.h"

class CartProvider;
class PreciosProgramadosProvider;
class QVariantAnimation;

class AutoservicioMenuView : public QAbstractScrollArea {
    Q_OBJECT
public:
    AutoservicioMenuView(CartProvider& cart, PreciosProgramadosProvider& precios, QWidget* parent = nullptr);

    void setSecciones(QList<AutoservicioCatalogLayout::Seccion> secciones, bool conEncabezados);
    void setColumnas(int columnas);
    void setOnTap(std::function<void(const Producto&)> onTap) { onTap_ = std::move(onTap); }

    const QList<AutoservicioCatalogLayout::Seccion>& secciones() const { return secciones_; }
    const AutoservicioCatalogLayout::Disposicion& disposicion() const { return disp_; }
    std::optional<int> seccionVisible() const { return visible_; }
    // Scrolls until the section's header meets the top (350 ms, ease-out), as far as it can.
    void irASeccion(int indice, bool animado = true);
    bool animando() const;
    // Header tops below the viewport's top, per section.
    QList<double> distancias() const;

    const QStringList& paintedProductIds() const { return painted_; }
    // The card's rect in viewport coordinates after scrolling it into view; empty when not shown.
    QRect revealCard(const QString& idProducto);

signals:
    void seccionVisibleCambio(std::optional<int> indice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void actualizarSeccionVisible();
    std::optional<std::pair<int, int>> cardAt(const QPoint& pos) const;
    QRectF cellInViewport(int seccion, int indice) const;

    CartProvider& cart_;
    PreciosProgramadosProvider& precios_;
    QList<AutoservicioCatalogLayout::Seccion> secciones_;
    bool conEncabezados_ = true;
    int columnas_ = 3;
    AutoservicioCatalogLayout::Disposicion disp_;
    std::optional<int> visible_;
    std::optional<std::pair<int, int>> pressed_;
    std::function<void(const Producto&)> onTap_;
    QStringList painted_;
    QVariantAnimation* anim_;
};
