/*
 * Keeps a cook's choice as two id lists and edits them against the catalogue passed into each
 * call. A stored JSON filter is read into the lists, the setters change products and categories
 * together, and the result is written back as JSON. Whether a category counts as active is worked
 * out from its chosen products, not from the category list.
 */
#include "presentation/screens/empleados/filtro_kds_seleccion.h"

#include <QtCore/QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Numeric ids become text, so 7 and "7" end up as one entry. Empty strings and other JSON types
// are dropped, and a missing key or a non-array gives an empty list.
QStringList lista(const QJsonObject& o, const QString& clave) {
    QStringList out;
    for (const QJsonValue& v : o.value(clave).toArray()) {
        const QString t = v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toInteger()) : QString();
        if (!t.isEmpty() && !out.contains(t)) out << t;
    }
    return out;
}

void agregar(QStringList& l, const QString& v) {
    if (!l.contains(v)) l << v;
}

}  // namespace

FiltroKdsSeleccion FiltroKdsSeleccion::de(const std::optional<QJsonObject>& filtro) {
    // No filter and a filter with two empty lists look the same from here on; code that must tell
    // them apart has to test the optional, as otrasCocinas does.
    if (!filtro) return {};
    return {lista(*filtro, u"categorias"_s), lista(*filtro, u"productos"_s)};
}

QJsonObject FiltroKdsSeleccion::aJson() const {
    return {{u"categorias"_s, QJsonArray::fromStringList(categorias)}, {u"productos"_s, QJsonArray::fromStringList(productos)}};
}

bool FiltroKdsSeleccion::todoElMenu(const QList<Producto>& ps) const {
    // Without this check the loop would find no unchosen product and answer true for an empty
    // catalogue.
    if (ps.isEmpty()) return false;
    for (const Producto& p : ps)
        if (!productos.contains(p.id)) return false;
    return true;
}

void FiltroKdsSeleccion::ponerTodoElMenu(bool on, const QList<Categoria>& cs, const QList<Producto>& ps) {
    // Clearing first also drops ids that are no longer in the catalogue.
    categorias.clear();
    productos.clear();
    if (!on) return;
    for (const Categoria& c : cs) agregar(categorias, c.idCategoria);
    for (const Producto& p : ps) agregar(productos, p.id);
}

int FiltroKdsSeleccion::elegidosDe(const QString& idCategoria, const QList<Producto>& ps) const {
    int n = 0;
    for (const Producto& p : ps)
        if (p.idCategoria == idCategoria && productos.contains(p.id)) ++n;
    return n;
}

bool FiltroKdsSeleccion::categoriaActiva(const QString& idCategoria, const QList<Producto>& ps) const {
    return elegidosDe(idCategoria, ps) > 0;
}

void FiltroKdsSeleccion::ponerCategoria(const QString& idCategoria, bool on, const QList<Producto>& ps) {
    // A category without products is still listed, yet categoriaActiva stays false for it.
    if (on) agregar(categorias, idCategoria);
    else categorias.removeAll(idCategoria);
    for (const Producto& p : ps) {
        if (p.idCategoria != idCategoria) continue;
        if (on) agregar(productos, p.id);
        else productos.removeAll(p.id);
    }
}

void FiltroKdsSeleccion::ponerProducto(const Producto& producto, bool on, const QList<Producto>& ps) {
    if (on) {
        agregar(productos, producto.id);
        if (producto.idCategoria) agregar(categorias, *producto.idCategoria);
        return;
    }
    productos.removeAll(producto.id);
    if (!producto.idCategoria) return;
    // Counted after the removal above: with A and B chosen, dropping A leaves 1 and keeps the
    // category, dropping B leaves 0 and removes it.
    if (elegidosDe(*producto.idCategoria, ps) == 0) categorias.removeAll(*producto.idCategoria);
}

QStringList FiltroKdsSeleccion::otrasCocinas(const Producto& producto, const QList<Empleado>& empleados,
                                             const std::optional<QString>& idEditado) {
    QStringList out;
    for (const Empleado& e : empleados) {
        // With no idEditado the comparison is false for every employee, so no cook is skipped
        // while creating.
        if (e.rol != UserRole::cocinero || e.id == idEditado) continue;
        const FiltroKdsSeleccion f = de(e.filtroKds);
        // A cook without a filter prepares everything. The category decides only when no products
        // are listed: with category 3 and product 8 stored, product 9 of category 3 does not
        // match, but it would if the product list were empty.
        if (!e.filtroKds || f.productos.contains(producto.id) ||
            (f.productos.isEmpty() && producto.idCategoria && f.categorias.contains(*producto.idCategoria)))
            out << e.nombre;
    }
    return out;
}

QStringList FiltroKdsSeleccion::nombresCategorias(const QList<Categoria>& cs) const {
    QStringList out;
    for (const QString& id : categorias) {
        const auto it = std::find_if(cs.begin(), cs.end(), [&](const Categoria& c) { return c.idCategoria == id; });
        out << (it == cs.end() ? id : it->nombre);
    }
    return out;
}

QStringList FiltroKdsSeleccion::nombresProductos(const QList<Producto>& ps) const {
    QStringList out;
    for (const QString& id : productos) {
        const auto it = std::find_if(ps.begin(), ps.end(), [&](const Producto& p) { return p.id == id; });
        out << (it == ps.end() ? id : it->nombre);
    }
    return out;
}
