/*
 * Loads a business's master switch, categories and products, and publishes, hides or schedules
 * them. Each change builds a new state, a writer and an undo, and these end up in cambiar, which
 * shows the state, awaits the writer and on failure applies the undo and raises the error again.
 * Changes to one product and to schedules get there through cambiarRegistro, which finds the
 * record by id, so the lists must be loaded first. Only loads use generation_; an undo works on
 * whatever state is then held.
 */
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"

#include <exception>

#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"
#include "domain/repositories/negocio_repository.h"

VisibilidadB2cProvider::VisibilidadB2cProvider(CatalogoRepository& catalogo, NegocioRepository& negocios,
                                               QObject* parent)
    : QObject(parent), catalogo_(catalogo), negocios_(negocios) {}

VisibilidadB2cProvider::~VisibilidadB2cProvider() { *vivo_ = false; }

void VisibilidadB2cProvider::setState(VisibilidadB2cState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> VisibilidadB2cProvider::cargar(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    // Only loads raise this, so a slow load is dropped once a newer one has started, while a
    // change leaves a running load valid.
    const quint64 generation = ++generation_;
    {
        VisibilidadB2cState s = state_;
        s.status = VisibilidadB2cStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    std::optional<QString> fallo;
    std::optional<Negocio> negocio;
    QList<Categoria> categorias;
    QList<Producto> productos;
    // The three reads go into locals and reach the state together, so a failure in the last one
    // does not leave new categories beside old products.
    try {
        negocio = co_await negocios_.getNegocio(idNegocio);
        categorias = co_await catalogo_.getCategorias(idNegocio, true);
        productos = co_await catalogo_.getProductos(idNegocio, true, true);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!*vivo || generation != generation_) co_return;
    VisibilidadB2cState s = state_;
    if (fallo) {
        s.status = VisibilidadB2cStatus::error;
        s.error = fallo;
    } else {
        s.status = VisibilidadB2cStatus::loaded;
        s.b2cHabilitado = negocio ? negocio->b2cHabilitado : true;
        s.categorias = std::move(categorias);
        s.productos = std::move(productos);
    }
    setState(std::move(s));
}

namespace {
// One name for both id fields lets indice and reponer serve products and categories alike.
const QString& clave(const Producto& p) { return p.id; }
const QString& clave(const Categoria& c) { return c.idCategoria; }

template <typename T>
qsizetype indice(const QList<T>& lista, const QString& id) {
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (clave(lista[i]) == id) return i;
    return -1;
}

// Puts `anterior` back in its list, if a record with its id is still there.
template <typename T>
auto reponer(QList<T> VisibilidadB2cState::*lista, T anterior) {
    // Looks the id up again at undo time, because a load may have replaced the list: a record
    // edited at position 3 and now at 5 is put back at 5, and one that is gone is skipped.
    return [lista, anterior = std::move(anterior)](VisibilidadB2cState& s) {
        const qsizetype j = indice(s.*lista, clave(anterior));
        if (j >= 0) (s.*lista)[j] = anterior;
    };
}
}  // namespace

// Takes its arguments by value, so they live in the coroutine frame: toggleNegocio and
// aplicarATodos return this task directly, and their local lambdas are gone while the write is
// still waiting.
template <typename Escribir, typename Restaurar>
QCoro::Task<> VisibilidadB2cProvider::cambiar(VisibilidadB2cState cambio, Escribir escribir, Restaurar restaurar) {
    const std::shared_ptr<bool> vivo = vivo_;
    setState(std::move(cambio));
    std::exception_ptr fallo;
    try {
        co_await escribir();
    } catch (const std::exception& e) {
        // Kept so that the original exception can be raised after the undo; that happens even when
        // the provider is gone and the undo is skipped.
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            restaurar(s);
            // status is left alone: a refused change shows in error, not as
            // VisibilidadB2cStatus::error.
            s.error = errorText(e);
            setState(std::move(s));
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

template <typename T, typename Escribir>
QCoro::Task<> VisibilidadB2cProvider::cambiarRegistro(QList<T> VisibilidadB2cState::*lista, QString id,
                                                      typename T::Patch patch, Escribir escribir) {
    const qsizetype i = indice(state_.*lista, id);
    if (i < 0) co_return;
    VisibilidadB2cState cambio = state_;
    (cambio.*lista)[i] = (state_.*lista)[i].copyWith(patch);
    const auto restaurar = reponer(lista, (state_.*lista)[i]);
    co_await cambiar(std::move(cambio), std::move(escribir), restaurar);
}

// An ordinary function, not a coroutine: QCoro tasks start at once, so the switch already shows
// its new value when the task is returned.
QCoro::Task<> VisibilidadB2cProvider::toggleNegocio(QString idNegocio, bool habilitado) {
    VisibilidadB2cState cambio = state_;
    cambio.b2cHabilitado = habilitado;
    const auto escribir = [this, idNegocio, habilitado] { return negocios_.setB2cHabilitado(idNegocio, habilitado); };
    const auto restaurar = [anterior = state_.b2cHabilitado](VisibilidadB2cState& s) { s.b2cHabilitado = anterior; };
    return cambiar(std::move(cambio), escribir, restaurar);
}

QCoro::Task<> VisibilidadB2cProvider::toggleProducto(QString idProducto, bool publicado) {
    const Producto::Patch patch{.publicadoB2c = publicado};
    const auto escribir = [this, idProducto, publicado] {
        return catalogo_.setProductoPublicadoB2c(idProducto, publicado);
    };
    return cambiarRegistro(&VisibilidadB2cState::productos, idProducto, patch, escribir);
}

QCoro::Task<> VisibilidadB2cProvider::toggleCategoria(QString idCategoria, bool publicado) {
    const qsizetype i = indice(state_.categorias, idCategoria);
    if (i < 0) co_return;
    VisibilidadB2cState cambio = state_;
    cambio.categorias[i] = state_.categorias[i].copyWith({.publicadoB2c = publicado});
    // Publishing reaches down to the products and hiding does not: with one published and one
    // hidden product in the category, publishing gives two published, hiding leaves one of each.
    if (publicado)
        for (Producto& p : cambio.productos)
            if (p.idCategoria == idCategoria) p = p.copyWith({.publicadoB2c = true});
    const auto escribir = [this, idCategoria, publicado] { return catalogo_.publicarCategoriaB2c(idCategoria, publicado); };
    const auto reponerCategoria = reponer(&VisibilidadB2cState::categorias, state_.categorias[i]);
    const auto restaurar = [reponerCategoria, publicado, productosAntes = state_.productos](VisibilidadB2cState& s) {
        reponerCategoria(s);
        if (publicado) s.productos = productosAntes;
    };
    co_await cambiar(std::move(cambio), escribir, restaurar);
}

// Makes one repository call for the whole catalogue and keeps both lists for the undo. QList
// shares its data until written to, so the copies cost little and the loops below leave state_
// untouched.
QCoro::Task<> VisibilidadB2cProvider::aplicarATodos(QString idNegocio, bool publicado) {
    VisibilidadB2cState cambio = state_;
    for (Categoria& c : cambio.categorias) c = c.copyWith({.publicadoB2c = publicado});
    for (Producto& p : cambio.productos) p = p.copyWith({.publicadoB2c = publicado});
    const auto escribir = [this, idNegocio, publicado] { return catalogo_.publicarCatalogoB2c(idNegocio, publicado); };
    const auto restaurar = [categoriasAntes = state_.categorias,
                            productosAntes = state_.productos](VisibilidadB2cState& s) {
        s.categorias = categoriasAntes;
        s.productos = productosAntes;
    };
    return cambiar(std::move(cambio), escribir, restaurar);
}

QCoro::Task<> VisibilidadB2cProvider::actualizarProductoHorario(QString idProducto, QList<int> dias, QString inicio,
                                                                QString fin) {
    // Designated initialisers must follow the order of declaration in Patch, hence end before
    // start here; the repository call takes start first.
    const Producto::Patch patch{.diasDisponible = dias, .horaDisponibleFin = fin, .horaDisponibleInicio = inicio};
    const auto escribir = [this, idProducto, dias, inicio, fin] {
        return catalogo_.setProductoHorarioDisponibilidad(idProducto, dias, inicio, fin);
    };
    return cambiarRegistro(&VisibilidadB2cState::productos, idProducto, patch, escribir);
}

QCoro::Task<> VisibilidadB2cProvider::actualizarCategoriaHorario(QString idCategoria, QList<int> dias, QString inicio,
                                                                 QString fin) {
    const Categoria::Patch patch{.diasDisponible = dias, .horaDisponibleFin = fin, .horaDisponibleInicio = inicio};
    const auto escribir = [this, idCategoria, dias, inicio, fin] {
        return catalogo_.setCategoriaHorarioDisponibilidad(idCategoria, dias, inicio, fin);
    };
    return cambiarRegistro(&VisibilidadB2cState::categorias, idCategoria, patch, escribir);
}

// Compares optionals, so an empty id matches the products that have no category, and a given id
// matches only its own.
QList<Producto> VisibilidadB2cProvider::productosDeCategoria(const std::optional<QString>& idCategoria) const {
    QList<Producto> out;
    for (const Producto& p : state_.productos)
        if (p.idCategoria == idCategoria) out.append(p);
    return out;
}
