/*
 * Chooses the products the point of sale shows and connects the grid, the search field and the
 * code reader to the same catalogue and cart. Typed text goes into the catalogue's state, and
 * productosVisibles reads it back from there when mostrarProductos is called. Nothing here calls
 * mostrarProductos, so the grid receives a new list when the form asks for one.
 */
#include "presentation/screens/pos/pos_productos.h"

#include <QtWidgets/QLineEdit>

#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/pos/busqueda_pos.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/screens/pos/scanner_read_handler.h"
#include "presentation/screens/pos/wedge_scanner.h"

namespace {
// A filter with this value counts as no filter, the same as an unset one.
const QString kTop = QStringLiteral("__top__");
}

PosProductos::Visibles PosProductos::productosVisibles(const CatalogoProvider& catalogo) {
    const CatalogoState& s = catalogo.state();
    BusquedaPos& busqueda = BusquedaPos::compartida();
    // Search text wins over the filter, which is then not looked at; text made only of spaces
    // counts as no search.
    if (!s.queryBusqueda.trimmed().isEmpty())
        return {s.productos, busqueda.buscar(s.productos, s.categorias, s.queryBusqueda), true};
    if (!s.filtroPOS || *s.filtroPOS == kTop) return {s.productos, busqueda.activos(s.productos, s.categorias)};
    QList<qsizetype> out;
    for (qsizetype i = 0; i < s.productos.size(); ++i) {
        const Producto& p = s.productos[i];
        if (!p.activo) continue;
        if (*s.filtroPOS == CatalogoProvider::kFiltroFavoritos) {
            if (catalogo.esFavorito(p.id)) out.append(i);
        } else if (p.idCategoria == *s.filtroPOS) {
            out.append(i);
        }
    }
    // The positions index this very list, so both travel together.
    return {s.productos, std::move(out)};
}

PosProductos::PosProductos(Fuentes f, QWidget* marco, QWidget* gridParent)
    : QObject(marco), catalogo_(f.catalogo), cart_(f.cart), precios_(f.precios), marco_(marco) {
    grid_ = new ProductGrid(catalogo_, cart_, f.settings, precios_, gridParent);
    grid_->setOnAdd([this](const Producto& p, const QList<OpcionPersonalizacion>& opciones) {
        if (marco_) onAddProductoAlCarrito(marco_, cart_, precios_, p, opciones, dialogos_);
    });
}

void PosProductos::mostrarProductos() {
    Visibles v = productosVisibles(catalogo_);
    grid_->setProducts(std::move(v.catalogo), std::move(v.posiciones), v.porNombre);
}

PosSearchBar::Inputs PosProductos::busqueda(CatalogoProvider& catalogo, const QString& hint) {
    PosSearchBar::Inputs si;
    si.hint = hint;
    si.text = catalogo.state().queryBusqueda;
    // The callbacks keep this pointer, so the catalogue must outlive the search field.
    CatalogoProvider* c = &catalogo;
    si.onChanged = [c](const QString& text) { c->setQueryBusqueda(text); };
    si.onClear = [c] { c->clearQueryBusqueda(); };
    return si;
}

void PosProductos::escucharLector(QWidget* pagina, std::function<PosSearchBar*()> campo) {
    campo_ = std::move(campo);
    wedge_ = new WedgeScanner(pagina);
    reader_ = new ScannerReadHandler(catalogo_, cart_, {}, pagina);
    reader_->listenTo(wedge_);
    connect(wedge_, &WedgeScanner::detected, this, &PosProductos::quitarCodigo);
}

void PosProductos::quitarCodigo(const QString& code) {
    // The reader typed the code into the focused field: take it out again.
    PosSearchBar* bar = campo_ ? campo_() : nullptr;
    if (!bar) return;
    const QString t = bar->field()->text().trimmed();
    // With "pan 7501" in the field and the code "7501", "pan " is left, and replaceText passes
    // that on to the catalogue. Without focus the keystrokes went elsewhere, so the text stays.
    if (bar->field()->hasFocus() && t.endsWith(code)) {
        QString rest = t;
        rest.chop(code.size());
        bar->replaceText(rest);
    }
}
