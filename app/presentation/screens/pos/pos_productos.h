#pragma once
// What the phone and wide points of sale share around the product grid: the
// grid over the catalogue (a tap adds through onAddProductoAlCarrito), the
// search field's wiring to the catalogue's search text, the keyboard-wedge
// reader that adds by code, and the products the grid shows. Each form only
// places the grid and the search field in its own frame.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

#include "domain/entities/producto.h"
#include "presentation/screens/pos/on_add_producto_al_carrito.h"
#include "presentation/screens/pos/pos_search_bar.h"

class CartProvider;
class CatalogoProvider;
class PreciosProgramadosProvider;
class ProductGrid;
class ScannerReadHandler;
class SettingsProvider;
class WedgeScanner;

class PosProductos : public QObject {
    Q_OBJECT
public:
    struct Fuentes {
        CatalogoProvider& catalogo;
        CartProvider& cart;
        SettingsProvider& settings;
        PreciosProgramadosProvider& precios;
    };

    // marco: the form (the dialogs a tap opens sit over it); the grid is made in gridParent.
    PosProductos(Fuentes fuentes, QWidget* marco, QWidget* gridParent);

    // The products the grid gets, as positions in the catalogue's list: active
    // ones that match the trimmed search text, by name; else those the
    // point-of-sale filter picks, in catalogue order.
    struct Visibles {
        QList<Producto> catalogo;
        QList<qsizetype> posiciones;
        bool porNombre = false;
    };
    static Visibles productosVisibles(const CatalogoProvider& catalogo);
    // Hands the grid the products visible now.
    void mostrarProductos();

    // A search field's inputs over the catalogue's search text.
    static PosSearchBar::Inputs busqueda(CatalogoProvider& catalogo, const QString& hint);
    // A keyboard-wedge reader on `pagina` adds by code; the code it typed into
    // the focused search field is taken out of it again.
    void escucharLector(QWidget* pagina, std::function<PosSearchBar*()> campo);

    // The dialogs a tap on a card opens (tests hand in their own).
    void setDialogos(AddProductoDialogos dialogos) { dialogos_ = std::move(dialogos); }
    ProductGrid* grid() const { return grid_; }
    WedgeScanner* wedge() const { return wedge_; }
    ScannerReadHandler* reader() const { return reader_; }

private:
    void quitarCodigo(const QString& code);

    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    PreciosProgramadosProvider& precios_;
    QPointer<QWidget> marco_;
    AddProductoDialogos dialogos_ = AddProductoDialogos::disponibles();
    ProductGrid* grid_;
    WedgeScanner* wedge_ = nullptr;
    ScannerReadHandler* reader_ = nullptr;
    std::function<PosSearchBar*()> campo_;
};
