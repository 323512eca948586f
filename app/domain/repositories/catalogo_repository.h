#pragma once
// Products, categories and modifier groups.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "domain/entities/categoria.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto.h"

class CatalogoRepository {
public:
    virtual ~CatalogoRepository() = default;

    virtual QCoro::Task<QList<Producto>> getProductos(QString idNegocio, bool forceRefresh = false,
                                                      bool soloActivos = false) = 0;
    virtual QCoro::Task<QList<Categoria>> getCategorias(QString idNegocio, bool forceRefresh = false) = 0;
    virtual QCoro::Task<QList<GrupoPersonalizacion>> getGruposModificadores(QString idNegocio,
                                                                            bool forceRefresh = false) = 0;
    virtual QCoro::Task<> upsertProducto(Producto producto) = 0;
    virtual QCoro::Task<> upsertCategoria(Categoria categoria) = 0;
    virtual QCoro::Task<> upsertGrupoModificador(GrupoPersonalizacion grupo) = 0;
    virtual QCoro::Task<> eliminarGrupoModificador(QString idGrupo) = 0;
    // Categories, groups (with their options) and products (with their variants and
    // group links) in one back-end transaction; the mirror is refreshed from the back
    // end after it commits. With idImportacion it is the business's initial catalogue:
    // administrators only, once, marking the onboarding done; a repeated id writes nothing.
    virtual QCoro::Task<> guardarCatalogoLote(QString idNegocio, QList<Categoria> categorias,
                                              QList<GrupoPersonalizacion> grupos, QList<Producto> productos,
                                              std::optional<QString> idImportacion = std::nullopt) = 0;
    // Local cache only.
    virtual QCoro::Task<> guardarProductoLocal(Producto producto) = 0;
    virtual QCoro::Task<> setProductoHorarioDisponibilidad(QString idProducto, QList<int> dias, QString horaInicio,
                                                           QString horaFin) = 0;
    virtual QCoro::Task<> setCategoriaHorarioDisponibilidad(QString idCategoria, QList<int> dias,
                                                            QString horaInicio, QString horaFin) = 0;
    virtual QCoro::Task<> setProductoPublicadoB2c(QString idProducto, bool publicado) = 0;
    virtual QCoro::Task<> setCategoriaPublicadoB2c(QString idCategoria, bool publicado) = 0;
    // Publishes every product of the category.
    virtual QCoro::Task<> setProductosDeCategoriaPublicadoB2c(QString idCategoria) = 0;
    virtual QCoro::Task<> setTodosProductosPublicadoB2c(QString idNegocio, bool publicado) = 0;
    virtual QCoro::Task<> setTodasCategoriasPublicadoB2c(QString idNegocio, bool publicado) = 0;
    // One back-end transaction each: a published category publishes its products too
    // (hiding it keeps their flags); the whole catalogue shown or hidden together.
    virtual QCoro::Task<> publicarCategoriaB2c(QString idCategoria, bool publicado) = 0;
    virtual QCoro::Task<> publicarCatalogoB2c(QString idNegocio, bool publicado) = 0;
};
