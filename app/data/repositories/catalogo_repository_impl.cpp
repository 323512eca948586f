/*
 * Serves products, categories and modifier groups from a local mirror and keeps it in step with
 * the back end. A read answers from the mirror when it holds rows and starts a background refresh;
 * with an empty mirror or forceRefresh it fetches, stores and returns, and falls back to the
 * mirror on failure. Single saves write the mirror before the back end, the batch save the other
 * way round, and the schedule and publishing setters leave the mirror alone. Reads and refreshes
 * may resume after the repository is destroyed, so they hold a copy of vivo_ and check it before
 * touching local_ again.
 */
#include "data/repositories/catalogo_repository_impl.h"
#include "data/models/json_text.h"

#include "backendkit/backend_client.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/models/categoria_model.h"
#include "data/models/grupo_personalizacion_model.h"
#include "data/models/opcion_personalizacion_model.h"
#include "data/models/producto_model.h"
#include "domain/errors/error_text.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// One request brings a product with its variants and, through the link rows, its groups and their
// options. The two condition ids belong to the link and not to the group, so one group can have
// different conditions in different products.
const QString kSelectProductos =
    u"*, producto_variantes(*), producto_grupos_modificadores(id_variante_condicion, id_opcion_condicion, "
    "grupos_modificadores(*, opciones_modificadores(*)))"_s;
const QString kSelectGrupos = u"*, opciones_modificadores(*)"_s;

void logLine(const char* prefix, const std::exception& e) {
    // The prefixes contain accented letters, so they are decoded as UTF-8.
    qDebug().noquote() << QString::fromUtf8(prefix) + errorText(e);
}


QJsonArray toArray(const QList<int>& values) {
    QJsonArray out;
    for (int v : values) out.append(v);
    return out;
}

// fn_guardar_producto's arguments: the product row, its variants and its group links.
QJsonObject productoArgs(const Producto& producto) {
    // Carries neither publicado_b2c nor the availability columns; those are written by the setters
    // at the end of this file.
    QJsonObject fila;
    fila.insert(u"id"_s, producto.id);
    fila.insert(u"id_negocio"_s, producto.idNegocio);
    fila.insert(u"id_categoria"_s, JsonText::orNull(producto.idCategoria));
    fila.insert(u"nombre"_s, producto.nombre);
    fila.insert(u"descripcion"_s, JsonText::orNull(producto.descripcion));
    fila.insert(u"precio_base"_s, producto.precioBase);
    fila.insert(u"unidad_medida"_s, producto.unidadMedida);
    fila.insert(u"en_stock"_s, producto.enStock);
    fila.insert(u"imagen_url"_s, JsonText::orNull(producto.imagenUrl));
    fila.insert(u"sku"_s, JsonText::orNull(producto.sku));
    fila.insert(u"activo"_s, producto.activo);
    fila.insert(u"controlar_stock"_s, producto.controlarStock);
    fila.insert(u"tipo_producto"_s, producto.tipoProducto);
    fila.insert(u"modalidad_servicio"_s, JsonText::orNull(producto.modalidadServicio));

    QJsonArray variantes;
    // The product id comes from the product being saved and not from the variant, so the rows
    // point to the right product whatever the variant held.
    for (const ProductoVariante& v : producto.variantes) {
        variantes.append(QJsonObject{{u"id_variante"_s, v.idVariante},
                                     {u"id_producto"_s, producto.id},
                                     {u"nombre_variante"_s, v.nombre},
                                     {u"precio"_s, v.precio},
                                     {u"stock"_s, v.stock},
                                     {u"sku"_s, JsonText::orNull(v.sku)}});
    }
    QJsonArray grupos;
    // Sends the links alone. Changes to a group's name or options are not part of saving a
    // product; they go through upsertGrupoModificador or the batch.
    for (const GrupoPersonalizacion& g : producto.gruposPersonalizacion) {
        grupos.append(QJsonObject{{u"id_producto"_s, producto.id},
                                  {u"id_grupo"_s, g.id},
                                  {u"id_variante_condicion"_s, JsonText::orNull(g.idVarianteCondicion)},
                                  {u"id_opcion_condicion"_s, JsonText::orNull(g.idOpcionCondicion)}});
    }
    return QJsonObject{{u"p_producto"_s, fila}, {u"p_variantes"_s, variantes}, {u"p_grupos"_s, grupos}};
}

// The options of a group as fn_guardar_grupo_modificador takes them, in order.
QJsonArray opcionesJson(const GrupoPersonalizacion& grupo) {
    QJsonArray filas;
    // Taken by value because the copy is stamped with the group's id; the caller's options stay as
    // they were.
    for (OpcionPersonalizacion o : grupo.opciones) {
        o.idGrupo = grupo.id;
        filas.append(OpcionPersonalizacionModel::toJson(o));
    }
    return filas;
}

// One counted background refresh; the count drops when it ends, whatever happens.
struct EnCurso {
    // Shares ownership of the counter, so the decrement is still valid when the refresh ends after
    // the repository is gone.
    explicit EnCurso(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~EnCurso() { --*count; }
    std::shared_ptr<int> count;
};

}  // namespace

CatalogoRepositoryImpl::CatalogoRepositoryImpl(const backendkit::BackendClient& client, CatalogoLocalDataSource& local)
    : client_(client), local_(local) {}

// Running coroutines hold their own copy of this shared flag. After a co_await they can read it
// without touching the destroyed object, and learn that its members are out of reach.
CatalogoRepositoryImpl::~CatalogoRepositoryImpl() { *vivo_ = false; }

// ---- back-end reads -------------------------------------------------------

QCoro::Task<QList<Producto>> CatalogoRepositoryImpl::fetchProductos(QString idNegocio, bool soloActivos) const {
    auto query = client_.from(u"productos"_s).select(kSelectProductos).eq(u"id_negocio"_s, idNegocio);
    // With soloActivos false, inactive products come along too.
    if (soloActivos) query = query.eq(u"activo"_s, true);
    // After this co_await the code uses local variables alone. Keep it so: the answer can arrive
    // when the repository no longer exists.
    const QJsonArray rows = co_await query.order(u"nombre"_s, false, false);
    QList<Producto> out;
    out.reserve(rows.size());
    // If the model throws on one row, the whole fetch fails, and getProductos then falls back to
    // the mirror as it does for a failed request.
    for (const QJsonValue& row : rows) out.append(ProductoModel::fromJson(row.toObject()));
    co_return out;
}

QCoro::Task<QList<Categoria>> CatalogoRepositoryImpl::fetchCategorias(QString idNegocio) const {
    // There is no switch for inactive rows as in fetchProductos: deactivated categories are left
    // out.
    const QJsonArray rows = co_await client_.from(u"categorias"_s)
                                .select()
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"activo"_s, true)
                                .order(u"nombre"_s, false, false);
    QList<Categoria> out;
    out.reserve(rows.size());
    for (const QJsonValue& row : rows) out.append(CategoriaModel::fromJson(row.toObject()));
    co_return out;
}

QCoro::Task<QList<GrupoPersonalizacion>> CatalogoRepositoryImpl::fetchGrupos(QString idNegocio) const {
    // The activo filter is what keeps a group removed by eliminarGrupoModificador from coming
    // back, since its row stays in the back end.
    const QJsonArray rows = co_await client_.from(u"grupos_modificadores"_s)
                                .select(kSelectGrupos)
                                .eq(u"id_negocio"_s, idNegocio)
                                .eq(u"activo"_s, true)
                                .order(u"nombre"_s, false, false);
    QList<GrupoPersonalizacion> out;
    out.reserve(rows.size());
    for (const QJsonValue& row : rows) out.append(GrupoPersonalizacionModel::fromJson(row.toObject()));
    co_return out;
}

// ---- background refreshes -------------------------------------------------

QCoro::Task<> CatalogoRepositoryImpl::revalidarProductos(QString idNegocio, bool soloActivos) {
    // Copied before the first suspension, because vivo_ itself cannot be read once the object is
    // destroyed.
    const std::shared_ptr<bool> vivo = vivo_;
    const EnCurso marca(enCurso_);
    try {
        QList<Producto> productos = co_await fetchProductos(idNegocio, soloActivos);
        // The fetch may have outlived the repository, and local_ must not be used then.
        if (!*vivo) co_return;
        co_await local_.saveProductos(idNegocio, std::move(productos));
    } catch (const std::exception& e) {
        // The caller does not wait for this task, so an error has nobody to go to. It is logged,
        // and after a failed fetch the mirror keeps its former products.
        logLine("[CatalogoRepository] error revalidación getProductos: ", e);
    }
}

// Same steps and same rules as revalidarProductos. The mirror is written after the full list has
// been read, so a fetch that fails halfway changes nothing.
QCoro::Task<> CatalogoRepositoryImpl::revalidarCategorias(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const EnCurso marca(enCurso_);
    try {
        QList<Categoria> categorias = co_await fetchCategorias(idNegocio);
        if (!*vivo) co_return;
        co_await local_.saveCategorias(idNegocio, std::move(categorias));
    } catch (const std::exception& e) {
        logLine("[CatalogoRepository] error revalidación getCategorias: ", e);
    }
}

// Background counterpart of getGruposModificadores; the flag copy and the counter mark must stay
// ahead of the first co_await.
QCoro::Task<> CatalogoRepositoryImpl::revalidarGrupos(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const EnCurso marca(enCurso_);
    try {
        QList<GrupoPersonalizacion> grupos = co_await fetchGrupos(idNegocio);
        if (!*vivo) co_return;
        co_await local_.saveGruposModificadores(idNegocio, std::move(grupos));
    } catch (const std::exception& e) {
        logLine("[CatalogoRepository] error revalidación getGruposModificadores: ", e);
    }
}

// ---- the three reads ------------------------------------------------------

QCoro::Task<QList<Producto>> CatalogoRepositoryImpl::getProductos(QString idNegocio, bool forceRefresh,
                                                                  bool soloActivos) {
    const std::shared_ptr<bool> vivo = vivo_;
    // forceRefresh skips the mirror and makes the caller wait for the back end, which
    // guardarCatalogoLote relies on after a commit.
    if (!forceRefresh) {
        QList<Producto> cache = co_await local_.getProductos(idNegocio, soloActivos);
        // An empty mirror may just not have been filled yet, so it is no answer and the back end
        // is asked. A filled one is returned at once and may lag behind: with 40 products here and
        // 41 in the back end, this call gives 40, and the refresh brings the other for a later
        // call.
        if (!cache.isEmpty()) {
            (void)revalidarProductos(idNegocio, soloActivos);  // not awaited
            co_return cache;
        }
    }
    try {
        QList<Producto> productos = co_await fetchProductos(idNegocio, soloActivos);
        // Torn down while the back end answered: the mirror may be gone too.
        if (!*vivo) co_return QList<Producto>{};
        co_await local_.saveProductos(idNegocio, productos);
        co_return productos;
    } catch (const std::exception& e) {
        logLine("[CatalogoRepository] fallo remoto en getProductos, usando caché local: ", e);
    }
    // The fallback stands after the handler because C++ does not allow co_await inside a catch
    // block. The flag is checked again since the failed request may also have outlived the
    // repository.
    if (!*vivo) co_return QList<Producto>{};
    // The error is not passed on: the caller gets what the mirror holds, possibly an empty list.
    co_return co_await local_.getProductos(idNegocio, soloActivos);
}

// Follows getProductos step by step. It has no option for inactive categories because
// fetchCategorias leaves them out.
QCoro::Task<QList<Categoria>> CatalogoRepositoryImpl::getCategorias(QString idNegocio, bool forceRefresh) {
    const std::shared_ptr<bool> vivo = vivo_;
    if (!forceRefresh) {
        QList<Categoria> cache = co_await local_.getCategorias(idNegocio);
        if (!cache.isEmpty()) {
            (void)revalidarCategorias(idNegocio);
            co_return cache;
        }
    }
    try {
        QList<Categoria> categorias = co_await fetchCategorias(idNegocio);
        // Torn down while the back end answered: the mirror may be gone too.
        if (!*vivo) co_return QList<Categoria>{};
        co_await local_.saveCategorias(idNegocio, categorias);
        co_return categorias;
    } catch (const std::exception& e) {
        logLine("[CatalogoRepository] fallo remoto en getCategorias, usando caché local: ", e);
    }
    // An empty list from here means the repository is gone, not that the business has no
    // categories.
    if (!*vivo) co_return QList<Categoria>{};
    co_return co_await local_.getCategorias(idNegocio);
}

// Same path as getProductos, for groups with their options.
QCoro::Task<QList<GrupoPersonalizacion>> CatalogoRepositoryImpl::getGruposModificadores(QString idNegocio,
                                                                                        bool forceRefresh) {
    const std::shared_ptr<bool> vivo = vivo_;
    if (!forceRefresh) {
        QList<GrupoPersonalizacion> cache = co_await local_.getGruposModificadores(idNegocio);
        if (!cache.isEmpty()) {
            (void)revalidarGrupos(idNegocio);
            co_return cache;
        }
    }
    try {
        QList<GrupoPersonalizacion> grupos = co_await fetchGrupos(idNegocio);
        // Torn down while the back end answered: the mirror may be gone too.
        if (!*vivo) co_return QList<GrupoPersonalizacion>{};
        co_await local_.saveGruposModificadores(idNegocio, grupos);
        co_return grupos;
    } catch (const std::exception& e) {
        logLine("[CatalogoRepository] fallo remoto en getGruposModificadores, usando caché local: ", e);
    }
    // Needed before the last read for the same reason as in getProductos: the catch block is also
    // reached after the owner was destroyed.
    if (!*vivo) co_return QList<GrupoPersonalizacion>{};
    co_return co_await local_.getGruposModificadores(idNegocio);
}

// ---- writes ---------------------------------------------------------------

QCoro::Task<> CatalogoRepositoryImpl::upsertProducto(Producto producto) {
    // The mirror is written first. Nothing is undone here, unlike in upsertGrupoModificador: if
    // the call below throws, the caller gets the error and the mirror keeps the new product.
    co_await local_.saveProducto(producto);
    // The product, its variants and its group links in one transaction: a failure
    // never leaves the product without its links or with half its variants.
    co_await client_.rpc(u"fn_guardar_producto"_s, productoArgs(producto));
}

QCoro::Task<> CatalogoRepositoryImpl::upsertCategoria(Categoria categoria) {
    // Same order as upsertProducto: mirror first, then the back end, whose error reaches the
    // caller.
    co_await local_.saveCategoria(categoria);
    const QJsonObject fila = CategoriaModel::toJson(categoria);
    co_await client_.from(u"categorias"_s).upsert(fila);
}

QCoro::Task<> CatalogoRepositoryImpl::upsertGrupoModificador(GrupoPersonalizacion grupo) {
    // Has to be read before the save below overwrites it. No value means the group is new, and
    // undoing then means removing it.
    const std::optional<GrupoPersonalizacion> previo = co_await local_.getGrupoModificador(grupo.id);
    co_await local_.saveGrupoModificador(grupo);
    // Carries the error out of the handler, because the undo needs a co_await and that is not
    // allowed in a catch block.
    std::exception_ptr error;
    try {
        // The group, its options and the removal of its other options in one transaction.
        const QJsonObject args{{u"p_grupo"_s, GrupoPersonalizacionModel::toJson(grupo)},
                               {u"p_opciones"_s, opcionesJson(grupo)}};
        co_await client_.rpc(u"fn_guardar_grupo_modificador"_s, args);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The mirror goes back to what it held, so it never shows a group the back end refused.
        co_await deshacerGrupo(previo, grupo.id);
        // Rethrown after the undo. deshacerGrupo logs its own standard exceptions, so they do not
        // replace the back end's error.
        std::rethrow_exception(error);
    }
}

QCoro::Task<> CatalogoRepositoryImpl::guardarCatalogoLote(QString idNegocio, QList<Categoria> categorias,
                                                          QList<GrupoPersonalizacion> grupos, QList<Producto> productos,
                                                          std::optional<QString> idImportacion) {
    QJsonArray cats, grps, prods;
    for (const Categoria& c : categorias) cats.append(CategoriaModel::toJson(c));
    // Here the options travel inside their group under "opciones", while upsertGrupoModificador
    // sends them as a separate argument.
    for (const GrupoPersonalizacion& g : grupos) {
        QJsonObject fila = GrupoPersonalizacionModel::toJson(g);
        fila.insert(u"opciones"_s, opcionesJson(g));
        grps.append(fila);
    }
    // Folds the three arguments of productoArgs into one object per product: {p_producto: {id:
    // "p1"}, p_variantes: [v], p_grupos: [g]} becomes {id: "p1", producto_variantes: [v],
    // producto_grupos_modificadores: [g]}. The two list names are those kSelectProductos reads.
    for (const Producto& p : productos) {
        const QJsonObject a = productoArgs(p);
        QJsonObject fila = a.value(u"p_producto"_s).toObject();
        fila.insert(u"producto_variantes"_s, a.value(u"p_variantes"_s));
        fila.insert(u"producto_grupos_modificadores"_s, a.value(u"p_grupos"_s));
        prods.append(fila);
    }
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio},
                           {u"p_categorias"_s, cats},
                           {u"p_grupos"_s, grps},
                           {u"p_productos"_s, prods},
                           {u"p_id_importacion"_s, JsonText::orNull(idImportacion)}};
    // Nothing has been written to the mirror up to here, so when this call throws, the mirror
    // stays as it was and the error goes to the caller.
    co_await client_.rpc(u"fn_guardar_catalogo_lote"_s, args);

    // Committed: the mirror takes what the back end now holds (a failed read keeps the
    // old copy, refreshed by the next read).
    const std::shared_ptr<bool> vivo = vivo_;
    // Called for its side effect of storing the fresh rows; the returned list is dropped. The flag
    // is checked between the reads because the next one needs a living repository.
    co_await getCategorias(idNegocio, true);
    if (!*vivo) co_return;
    co_await getGruposModificadores(idNegocio, true);
    if (!*vivo) co_return;
    co_await getProductos(idNegocio, true);
}

QCoro::Task<> CatalogoRepositoryImpl::deshacerGrupo(std::optional<GrupoPersonalizacion> previo, QString idGrupo) {
    try {
        // A changed group gets its former content back; a group that was not in the mirror is
        // removed again. For example, a rename that was refused restores the old name.
        if (previo) co_await local_.saveGrupoModificador(*previo);
        else co_await local_.eliminarGrupoModificador(idGrupo);
    } catch (const std::exception& e) {
        // Logged and not thrown, so that the callers can go on to rethrow the error that led here.
        logLine("[CatalogoRepository] no se pudo restaurar el grupo en la caché local: ", e);
    }
}

QCoro::Task<> CatalogoRepositoryImpl::eliminarGrupoModificador(QString idGrupo) {
    // Read before the removal, as the copy to put back if the back end refuses.
    const std::optional<GrupoPersonalizacion> previo = co_await local_.getGrupoModificador(idGrupo);
    co_await local_.eliminarGrupoModificador(idGrupo);
    std::exception_ptr error;
    try {
        // The back end's row is marked inactive and not deleted, whereas the mirror drops its
        // copy.
        const QJsonObject valores{{u"activo"_s, false}};
        co_await client_.from(u"grupos_modificadores"_s).update(valores).eq(u"id"_s, idGrupo);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // Without a former copy the mirror had nothing to lose, so there is nothing to restore.
        if (previo) co_await deshacerGrupo(previo, idGrupo);
        std::rethrow_exception(error);
    }
}

QCoro::Task<> CatalogoRepositoryImpl::guardarProductoLocal(Producto producto) {
    // Touches the mirror alone; upsertProducto is the way to save a product in the back end as
    // well.
    co_await local_.saveProducto(std::move(producto));
}

// ---- publishing and schedules -----------------------------------------------

QCoro::Task<> CatalogoRepositoryImpl::setProductoHorarioDisponibilidad(QString idProducto, QList<int> dias,
                                                                       QString horaInicio, QString horaFin) {
    // The three columns are replaced together, so a caller changing just the hours must pass the
    // days again. An empty list of days is sent as [] and not as null.
    const QJsonObject valores{{u"dias_disponible"_s, toArray(dias)},
                              {u"hora_disponible_inicio"_s, horaInicio},
                              {u"hora_disponible_fin"_s, horaFin}};
    co_await client_.from(u"productos"_s).update(valores).eq(u"id"_s, idProducto);
}

QCoro::Task<> CatalogoRepositoryImpl::setCategoriaHorarioDisponibilidad(QString idCategoria, QList<int> dias,
                                                                        QString horaInicio, QString horaFin) {
    // Same values as for a product, but the key column of categorias is id_categoria, not id.
    const QJsonObject valores{{u"dias_disponible"_s, toArray(dias)},
                              {u"hora_disponible_inicio"_s, horaInicio},
                              {u"hora_disponible_fin"_s, horaFin}};
    co_await client_.from(u"categorias"_s).update(valores).eq(u"id_categoria"_s, idCategoria);
}

QCoro::Task<> CatalogoRepositoryImpl::setProductoPublicadoB2c(QString idProducto, bool publicado) {
    // The mirror is not updated here; the new flag has to come in through a later read from the
    // back end.
    const QJsonObject valores{{u"publicado_b2c"_s, publicado}};
    co_await client_.from(u"productos"_s).update(valores).eq(u"id"_s, idProducto);
}

QCoro::Task<> CatalogoRepositoryImpl::setProductosDeCategoriaPublicadoB2c(QString idCategoria) {
    // Can switch products on but not off: the value is fixed to true. The category's own flag is
    // not changed.
    const QJsonObject valores{{u"publicado_b2c"_s, true}};
    co_await client_.from(u"productos"_s).update(valores).eq(u"id_categoria"_s, idCategoria);
}

QCoro::Task<> CatalogoRepositoryImpl::setCategoriaPublicadoB2c(QString idCategoria, bool publicado) {
    // Changes the category's row alone; the flags of its products are separate.
    const QJsonObject valores{{u"publicado_b2c"_s, publicado}};
    co_await client_.from(u"categorias"_s).update(valores).eq(u"id_categoria"_s, idCategoria);
}

QCoro::Task<> CatalogoRepositoryImpl::setTodosProductosPublicadoB2c(QString idNegocio, bool publicado) {
    // Filters by business and nothing else, so inactive products get the flag too.
    const QJsonObject valores{{u"publicado_b2c"_s, publicado}};
    co_await client_.from(u"productos"_s).update(valores).eq(u"id_negocio"_s, idNegocio);
}

QCoro::Task<> CatalogoRepositoryImpl::setTodasCategoriasPublicadoB2c(QString idNegocio, bool publicado) {
    // Covers the business's categories, inactive ones included, and leaves the products' flags
    // alone.
    const QJsonObject valores{{u"publicado_b2c"_s, publicado}};
    co_await client_.from(u"categorias"_s).update(valores).eq(u"id_negocio"_s, idNegocio);
}

QCoro::Task<> CatalogoRepositoryImpl::publicarCategoriaB2c(QString idCategoria, bool publicado) {
    // Works in both directions, unlike setProductosDeCategoriaPublicadoB2c, and leaves the changes
    // to one server function. An error goes to the caller.
    const QJsonObject args{{u"p_id_categoria"_s, idCategoria}, {u"p_publicado"_s, publicado}};
    co_await client_.rpc(u"fn_publicar_categoria_b2c"_s, args);
}

QCoro::Task<> CatalogoRepositoryImpl::publicarCatalogoB2c(QString idNegocio, bool publicado) {
    // Takes the business id where publicarCategoriaB2c takes a category. The mirror is not
    // refreshed afterwards.
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_publicado"_s, publicado}};
    co_await client_.rpc(u"fn_publicar_catalogo_b2c"_s, args);
}
