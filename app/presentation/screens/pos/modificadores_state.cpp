/*
 * Applies the rules for configuring one product before it goes to the cart, with no widgets
 * involved. The chosen variant and the counts per group and option are the shared data;
 * calcularVisibles() derives from them which groups apply, and validation, price and the confirmed
 * result build on that list. Changes to the options or an accepted variant end in prune(), which
 * drops the choices of groups no longer shown. Stock limits are worked out anew on each call.
 * confirmar() does not check validity, so esValido() has to be asked first.
 */
#include "presentation/screens/pos/modificadores_state.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

#include "core/utils/vehiculo_variant_matcher.h"
#include "presentation/providers/cart/cart_provider.h"

using namespace Qt::StringLiterals;

namespace {

// Two missing variants count as the same, which is how lines of a product without variants match.
// One missing and one present do not.
bool mismaVariante(const std::optional<ProductoVariante>& a, const std::optional<ProductoVariante>& b) {
    if (!a || !b) return !a && !b;
    return a->idVariante == b->idVariante;
}

bool perteneceAlGrupo(const GrupoPersonalizacion& g, const QString& idOpcion) {
    for (const OpcionPersonalizacion& o : g.opciones)
        if (o.id == idOpcion) return true;
    return false;
}

// Adds up units, not distinct options: counts of 2 and 1 give 3.
int sumar(const QHash<QString, int>& mapa) {
    int n = 0;
    for (int c : mapa) n += c;
    return n;
}

}  // namespace

// Editing copies the saved line and returns early, so no variant is picked and no preselection
// applied. Neither path calls prune(), so choices of a hidden group may remain until the first
// change; price and result ignore them because they go through the visible groups.
ModificadoresState::ModificadoresState(Entrada entrada, const CartProvider* cart)
    : entrada_(std::move(entrada)), cart_(const_cast<CartProvider*>(cart)) {
    const Producto& p = entrada_.producto;
    if (entrada_.inicial) {
        // Edit mode: the line as it is, counts beyond a group's maximum included.
        variante_ = entrada_.inicial->variante;
        nota_ = entrada_.inicial->nota.value_or(QString());
        for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
            QHash<QString, int>& mapa = seleccion_[g.id];
            // The line stores a repeated option as repeated entries, so a, a, b becomes a count of
            // 2 for a and 1 for b. confirmar() writes them back the same way.
            for (const OpcionPersonalizacion& o : entrada_.inicial->opciones)
                if (perteneceAlGrupo(g, o.id)) ++mapa[o.id];
        }
        return;
    }

    const QList<ProductoVariante> activas = variantesActivas();
    if (!activas.isEmpty()) {
        const std::optional<ClienteVehiculo> v = vehiculo();
        // The vehicle's variant comes first, then, with stock control, the first active one in
        // stock, then simply the first active one. With no vehicle match and stocks of 0, 0 and 4,
        // the third is chosen.
        variante_ = VehiculoVariantMatcher::encontrarVariantePara(p, v ? v->tipoTamano : QString());
        if (!variante_ && p.controlarStock) {
            for (const ProductoVariante& a : activas)
                if (a.stock > 0) {
                    variante_ = a;
                    break;
                }
        }
        if (!variante_) variante_ = activas.first();
    }

    if (!entrada_.opcionesPreseleccionadas.isEmpty()) {
        for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
            QHash<QString, int>& mapa = seleccion_[g.id];
            for (const OpcionPersonalizacion& o : entrada_.opcionesPreseleccionadas) {
                if (!perteneceAlGrupo(g, o.id)) continue;
                // A maximum of 0 means no limit. Otherwise extra preselected options are dropped
                // in order: with a maximum of 2, the options a, b, c leave a and b.
                if (g.maxSelecciones == 0 || sumar(mapa) < g.maxSelecciones) ++mapa[o.id];
            }
        }
    }
}

QList<ProductoVariante> ModificadoresState::variantesActivas() const {
    QList<ProductoVariante> out;
    for (const ProductoVariante& v : entrada_.producto.variantes)
        if (v.activo) out.append(v);
    return out;
}

std::optional<ClienteVehiculo> ModificadoresState::vehiculo() const {
    if (!cart_) return std::nullopt;
    return cart_->state().vehiculo;
}

// Tests only what does not depend on other groups' choices. The condition on a chosen option is
// left to calcularVisibles().
bool ModificadoresState::candidato(const GrupoPersonalizacion& g) const {
    if (!g.activo || g.opciones.isEmpty()) return false;
    if (g.idVarianteCondicion && (!variante_ || variante_->idVariante != *g.idVarianteCondicion)) return false;
    return true;
}

QList<const GrupoPersonalizacion*> ModificadoresState::calcularVisibles() const {
    // A trigger counts only from a group that is shown itself, so a broken chain
    // hides every level below the break at once.
    QList<const GrupoPersonalizacion*> visibles;
    // The returned pointers lead into the state's own product, so they must not outlive it.
    for (const GrupoPersonalizacion& g : entrada_.producto.gruposPersonalizacion)
        if (candidato(g)) visibles.append(&g);
    // Each pass can only remove groups, so the loop ends, and equal sizes mean nothing changed.
    // Say B needs an option of A that is not chosen, and C needs one that is chosen in B. The
    // first pass drops B, the second drops C because B no longer counts, and the third finds no
    // change.
    for (;;) {
        QSet<QString> elegidas;
        for (const GrupoPersonalizacion* g : visibles) {
            const auto it = seleccion_.constFind(g->id);
            if (it == seleccion_.constEnd()) continue;
            for (auto o = it->constBegin(); o != it->constEnd(); ++o)
                if (o.value() > 0) elegidas.insert(o.key());
        }
        QList<const GrupoPersonalizacion*> siguiente;
        for (const GrupoPersonalizacion* g : visibles)
            if (!g->idOpcionCondicion || elegidas.contains(*g->idOpcionCondicion)) siguiente.append(g);
        if (siguiente.size() == visibles.size()) return visibles;
        visibles = std::move(siguiente);
    }
}

QList<const GrupoPersonalizacion*> ModificadoresState::gruposVisibles() const { return calcularVisibles(); }

bool ModificadoresState::esVisible(const QString& idGrupo) const {
    for (const GrupoPersonalizacion* g : calcularVisibles())
        if (g->id == idGrupo) return true;
    return false;
}

// Only the minimum is checked, so an edited line with more options than the maximum is still
// accepted. Hidden groups are never required.
QList<const GrupoPersonalizacion*> ModificadoresState::gruposInvalidos() const {
    QList<const GrupoPersonalizacion*> out;
    for (const GrupoPersonalizacion* g : calcularVisibles())
        if (g->minSelecciones > 0 && countInGroup(g->id) < g->minSelecciones) out.append(g);
    return out;
}

// Looks through the whole selection, including choices of a hidden group that have not been pruned
// yet.
bool ModificadoresState::isOpcionSelected(const QString& idOpcion) const {
    for (const QHash<QString, int>& mapa : seleccion_)
        if (mapa.value(idOpcion) > 0) return true;
    return false;
}

// Uses constFind() so that asking about an unknown group gives 0 without adding an entry.
int ModificadoresState::countInGroup(const QString& idGrupo) const {
    const auto it = seleccion_.constFind(idGrupo);
    return it == seleccion_.constEnd() ? 0 : sumar(*it);
}

int ModificadoresState::countOf(const QString& idGrupo, const QString& idOpcion) const {
    const auto it = seleccion_.constFind(idGrupo);
    return it == seleccion_.constEnd() ? 0 : it->value(idOpcion);
}

bool ModificadoresState::puedeAgregar(const GrupoPersonalizacion& g) const {
    return g.maxSelecciones == 0 || countInGroup(g.id) < g.maxSelecciones;
}

// For such a group toggle() replaces the choice and never empties it.
bool ModificadoresState::esUnicaObligatoria(const GrupoPersonalizacion& g) {
    return !g.permitirRepeticion && g.maxSelecciones == 1 && g.minSelecciones >= 1;
}

int ModificadoresState::maxStockPermitido() const {
    const Producto& p = entrada_.producto;
    if (!p.controlarStock) return 99;
    if (!cart_) {
        // The product's own stock may be fractional, and only whole units can be sold: 3.7 gives
        // 3. Values below 1 give 0.
        const int guardado = variante_ ? variante_->stock : int(std::trunc(p.enStock));
        return guardado < 1 ? 0 : guardado;
    }
    // A new item, or a line moved to another variant, has no units of its own in that variant's
    // stock, so the cart's figure is used as it is.
    if (!esEdicion() || !mismaVariante(variante_, entrada_.inicial->variante))
        return cart_->getAvailableStock(p, variante_);
    // Editing a line: its own units are its to keep; only the other lines of
    // the same variant count against the stock.
    int enCarrito = 0;
    for (const CartItem& it : cart_->values())
        if (it.producto.id == p.id && mismaVariante(it.variante, variante_)) enCarrito += it.qty;
    // Take a stock of 10 and two cart lines of this variant with 3 and 4 units, the one with 3
    // being edited. Then otras is 7 - 3 = 4 and the cap is 6. The lower bound of 0 covers a cart
    // that now holds fewer units than the line had.
    const int otras = std::max(0, enCarrito - entrada_.unidadesLinea);
    const int guardado = variante_ ? variante_->stock : int(std::trunc(p.enStock));
    return std::max(0, guardado - otras);
}

bool ModificadoresState::esValido() const {
    if (!gruposInvalidos().isEmpty()) return false;
    // Without stock control the quantity is not checked here; incQty() and decQty() are what bound
    // it.
    if (!entrada_.producto.controlarStock) return true;
    const int cap = maxStockPermitido();
    if (cap < 1) return false;
    if (!esEdicion() && (cantidad_ < 1 || cantidad_ > cap)) return false;
    // Moving a line to another variant: all its units must fit there.
    if (esEdicion() && cap < entrada_.unidadesLinea) return false;
    return true;
}

std::optional<QString> ModificadoresState::errorText(ModificadoresLayout layout) const {
    const bool dialogo = layout == ModificadoresLayout::dialog;
    // Stock is reported before missing options, since choosing options would not make a sold-out
    // variant available.
    if (entrada_.producto.controlarStock) {
        const int cap = maxStockPermitido();
        if (cap < 1)
            return variante_ ? u"Esta presentación no tiene stock disponible"_s
                             : u"Este producto está agotado / sin stock"_s;
        // In edit mode the line's units are what must fit, as cantidad_ plays no part there. With
        // 5 units and a cap of 3, the text names the 3 available.
        const int unidades = esEdicion() ? entrada_.unidadesLinea : cantidad_;
        if (unidades > cap)
            return (dialogo ? u"Stock máximo alcanzado ("_s : u"Stock máximo disponible alcanzado ("_s) +
                   QString::number(cap) + u" disp.)"_s;
    }
    const QList<const GrupoPersonalizacion*> invalidos = gruposInvalidos();
    if (!invalidos.isEmpty()) {
        if (!dialogo) return u"Completa las opciones obligatorias (*)"_s;
        QStringList nombres;
        for (const GrupoPersonalizacion* g : invalidos) nombres << g->nombre;
        return u"Selecciona las opciones requeridas en: "_s + nombres.join(u", "_s);
    }
    return std::nullopt;
}

// A variant's price replaces the base price; it is not added to it. With a variant at 50, two
// units of an option at 5 and one at 10, the result is 70.
double ModificadoresState::precioUnitario() const {
    double precio = variante_ ? variante_->precio : entrada_.producto.precioBase;
    for (const GrupoPersonalizacion* g : calcularVisibles()) {
        for (const OpcionPersonalizacion& o : g->opciones) {
            const int n = countOf(g->id, o.id);
            if (n > 0) precio += o.precioAdicional * n;
        }
    }
    return precio;
}

// An empty result means the variant is free to choose.
std::optional<ProductoVariante> ModificadoresState::varianteFijada() const {
    if (!entrada_.producto.esAutolavado()) return std::nullopt;
    const std::optional<ClienteVehiculo> v = vehiculo();
    if (!v) return std::nullopt;
    return VehiculoVariantMatcher::encontrarVariantePara(entrada_.producto, v->tipoTamano);
}

// The visible set is taken before anything is erased. One pass is enough, because hidden groups
// did not count as triggers in it. Without this step, choosing a trigger again would bring back
// old choices.
void ModificadoresState::prune() {
    QSet<QString> visibles;
    for (const GrupoPersonalizacion* g : calcularVisibles()) visibles.insert(g->id);
    for (auto it = seleccion_.begin(); it != seleccion_.end();) {
        if (visibles.contains(it.key())) ++it;
        else it = seleccion_.erase(it);
    }
}

void ModificadoresState::toggle(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    cambio();
    QHash<QString, int>& mapa = seleccion_[g.id];
    const int actual = mapa.value(o.id);
    // Counted before any clear(), so a full group with a maximum of 1 still reads 1 below. That is
    // why unicaSinRepetir is tested again before the insert; otherwise swapping the option would
    // leave the group empty.
    const int enGrupo = sumar(mapa);
    const bool unicaSinRepetir = !g.permitirRepeticion && g.maxSelecciones == 1;
    // Tapping the option already chosen keeps it, so a required single choice cannot be undone by
    // a tap.
    if (unicaSinRepetir && g.minSelecciones >= 1) {
        mapa.clear();
        mapa.insert(o.id, 1);
    } else if (actual == 0) {
        if (unicaSinRepetir) mapa.clear();
        if (g.maxSelecciones == 0 || enGrupo < g.maxSelecciones || unicaSinRepetir) mapa.insert(o.id, 1);
    } else {
        // Removes all units of the option at once, not just one.
        mapa.remove(o.id);
    }
    // prune() may erase this group's entry, so mapa must not be used after it.
    prune();
}

void ModificadoresState::incrementarOpcion(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    cambio();
    QHash<QString, int>& mapa = seleccion_[g.id];
    // When the group is full the request is ignored without a message.
    if (g.maxSelecciones == 0 || sumar(mapa) < g.maxSelecciones) ++mapa[o.id];
    prune();
}

void ModificadoresState::decrementarOpcion(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    cambio();
    const auto it = seleccion_.find(g.id);
    if (it != seleccion_.end()) {
        const int actual = it->value(o.id);
        if (actual > 1) it->insert(o.id, actual - 1);
        else if (actual == 1) it->remove(o.id);
    }
    prune();
}

// Returns a message when the vehicle in the cart fixes another variant, and nothing on success.
// The refusal comes before any change, so the state stays as it was.
std::optional<QString> ModificadoresState::seleccionarVariante(const ProductoVariante& v) {
    if (const std::optional<ProductoVariante> fijada = varianteFijada();
        fijada && fijada->idVariante != v.idVariante) {
        const std::optional<ClienteVehiculo> auto_ = vehiculo();
        return u"Tarifa fijada para "_s + (auto_ ? auto_->tamanoLegible() : QString()) +
               u" según el auto en el carrito."_s;
    }
    cambio();
    // Set before prune() and the stock check, as both depend on the chosen variant.
    variante_ = v;
    prune();
    if (entrada_.producto.controlarStock && !esEdicion()) {
        const int cap = maxStockPermitido();
        // The quantity follows the new cap: 5 with a cap of 3 becomes 3, a 0 left by a sold-out
        // variant returns to 1, and no stock gives 0.
        if (cap > 0) {
            if (cantidad_ > cap) cantidad_ = cap;
            if (cantidad_ == 0) cantidad_ = 1;
        } else {
            cantidad_ = 0;
        }
    }
    return std::nullopt;
}

void ModificadoresState::incQty() {
    if (cantidad_ < maxStockPermitido()) ++cantidad_;
}

void ModificadoresState::decQty() {
    // Stops at 1; a quantity of 0 is kept for products without stock.
    if (cantidad_ > 1) --cantidad_;
}

void ModificadoresState::alMostrar() {
    // Gives a sold-out product the same quantity of 0 that seleccionarVariante() sets on later
    // variant changes.
    if (entrada_.producto.controlarStock && !esEdicion() && maxStockPermitido() == 0) cantidad_ = 0;
}

ConfiguracionPedido ModificadoresState::confirmar() const {
    ConfiguracionPedido c;
    c.producto = entrada_.producto;
    c.variante = variante_;
    for (const GrupoPersonalizacion* g : calcularVisibles()) {
        for (const OpcionPersonalizacion& o : g->opciones) {
            const int n = countOf(g->id, o.id);
            // Each unit becomes its own entry, so an option with a count of 2 is listed twice.
            for (int i = 0; i < n; ++i) c.opciones.append(o);
        }
    }
    const QString nota = nota_.trimmed();
    if (!nota.isEmpty()) c.nota = nota;
    // In edit mode this is a fixed 1 and not the number of units in the line.
    c.cantidad = esEdicion() ? 1 : cantidad_;
    return c;
}
