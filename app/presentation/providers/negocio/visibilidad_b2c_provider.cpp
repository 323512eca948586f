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

void VisibilidadB2cProvider::deshacer(VisibilidadB2cState antes, const std::exception& e) {
    antes.status = state_.status;
    antes.error = errorText(e);
    setState(std::move(antes));
}

namespace {
template <typename T, typename F>
qsizetype indice(const QList<T>& lista, F&& es) {
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (es(lista[i])) return i;
    return -1;
}
}  // namespace

QCoro::Task<> VisibilidadB2cProvider::toggleNegocio(QString idNegocio, bool habilitado) {
    const std::shared_ptr<bool> vivo = vivo_;
    const bool anterior = state_.b2cHabilitado;
    {
        VisibilidadB2cState s = state_;
        s.b2cHabilitado = habilitado;
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await negocios_.setB2cHabilitado(idNegocio, habilitado);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            s.b2cHabilitado = anterior;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> VisibilidadB2cProvider::toggleProducto(QString idProducto, bool publicado) {
    const qsizetype i = indice(state_.productos, [&](const Producto& p) { return p.id == idProducto; });
    if (i < 0) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const Producto anterior = state_.productos[i];
    {
        VisibilidadB2cState s = state_;
        s.productos[i] = anterior.copyWith({.publicadoB2c = publicado});
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await catalogo_.setProductoPublicadoB2c(idProducto, publicado);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            const qsizetype j = indice(s.productos, [&](const Producto& p) { return p.id == idProducto; });
            if (j >= 0) s.productos[j] = anterior;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> VisibilidadB2cProvider::toggleCategoria(QString idCategoria, bool publicado) {
    const qsizetype i = indice(state_.categorias, [&](const Categoria& c) { return c.idCategoria == idCategoria; });
    if (i < 0) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const Categoria anterior = state_.categorias[i];
    const QList<Producto> productosAntes = state_.productos;
    {
        VisibilidadB2cState s = state_;
        s.categorias[i] = anterior.copyWith({.publicadoB2c = publicado});
        if (publicado)
            for (Producto& p : s.productos)
                if (p.idCategoria == idCategoria) p = p.copyWith({.publicadoB2c = true});
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await catalogo_.publicarCategoriaB2c(idCategoria, publicado);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            const qsizetype j = indice(s.categorias, [&](const Categoria& c) { return c.idCategoria == idCategoria; });
            if (j >= 0) s.categorias[j] = anterior;
            if (publicado) s.productos = productosAntes;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> VisibilidadB2cProvider::aplicarATodos(QString idNegocio, bool publicado) {
    const std::shared_ptr<bool> vivo = vivo_;
    const QList<Categoria> categoriasAntes = state_.categorias;
    const QList<Producto> productosAntes = state_.productos;
    {
        VisibilidadB2cState s = state_;
        for (Categoria& c : s.categorias) c = c.copyWith({.publicadoB2c = publicado});
        for (Producto& p : s.productos) p = p.copyWith({.publicadoB2c = publicado});
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await catalogo_.publicarCatalogoB2c(idNegocio, publicado);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            s.categorias = categoriasAntes;
            s.productos = productosAntes;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> VisibilidadB2cProvider::actualizarProductoHorario(QString idProducto, QList<int> dias, QString inicio,
                                                                QString fin) {
    const qsizetype i = indice(state_.productos, [&](const Producto& p) { return p.id == idProducto; });
    if (i < 0) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const Producto anterior = state_.productos[i];
    {
        VisibilidadB2cState s = state_;
        s.productos[i] = anterior.copyWith({.diasDisponible = dias, .horaDisponibleFin = fin, .horaDisponibleInicio = inicio});
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await catalogo_.setProductoHorarioDisponibilidad(idProducto, dias, inicio, fin);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            const qsizetype j = indice(s.productos, [&](const Producto& p) { return p.id == idProducto; });
            if (j >= 0) s.productos[j] = anterior;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<> VisibilidadB2cProvider::actualizarCategoriaHorario(QString idCategoria, QList<int> dias, QString inicio,
                                                                 QString fin) {
    const qsizetype i = indice(state_.categorias, [&](const Categoria& c) { return c.idCategoria == idCategoria; });
    if (i < 0) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const Categoria anterior = state_.categorias[i];
    {
        VisibilidadB2cState s = state_;
        s.categorias[i] =
            anterior.copyWith({.diasDisponible = dias, .horaDisponibleFin = fin, .horaDisponibleInicio = inicio});
        setState(std::move(s));
    }
    std::exception_ptr fallo;
    try {
        co_await catalogo_.setCategoriaHorarioDisponibilidad(idCategoria, dias, inicio, fin);
    } catch (const std::exception& e) {
        fallo = std::current_exception();
        if (*vivo) {
            VisibilidadB2cState s = state_;
            const qsizetype j = indice(s.categorias, [&](const Categoria& c) { return c.idCategoria == idCategoria; });
            if (j >= 0) s.categorias[j] = anterior;
            deshacer(std::move(s), e);
        }
    }
    if (fallo) std::rethrow_exception(fallo);
}

QList<Producto> VisibilidadB2cProvider::productosDeCategoria(const std::optional<QString>& idCategoria) const {
    QList<Producto> out;
    for (const Producto& p : state_.productos)
        if (p.idCategoria == idCategoria) out.append(p);
    return out;
}
