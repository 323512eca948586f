/*
 * Keeps the finance ledger on the back end: it reads groups, categories and movements, and writes
 * them by two routes. Groups and categories are saved as table rows through guardarFila, whereas
 * movements, transfers and cash session postings are sent as named arguments to back-end
 * functions. Rows and answers become entities through the model classes. Nothing is caught here,
 * so errors reach the caller unlogged. inicializarDefaults fills a new ledger in two dependent
 * steps, groups first and then the categories that point to them.
 */
#include "data/datasources/erp_remote_data_source.h"

#include <QtCore/QJsonArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/models/erp_categoria_model.h"
#include "data/models/erp_transaccion_model.h"
#include "data/models/grupo_negocio_model.h"

using namespace Qt::StringLiterals;

namespace {

// Lets an optional function argument, such as the user or the operation id, arrive as null when
// the caller leaves it empty. Only empty text counts: blanks are sent as they are.
QJsonValue textoONulo(const QString& s) { return s.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s); }

// Takes a QJsonValue so that it serves both table rows and function answers. toArray() gives an
// empty array for anything that is not one, so a null answer becomes an empty list, not an error.
QList<ErpTransaccion> movimientos(const QJsonValue& filas) {
    QList<ErpTransaccion> out;
    for (const QJsonValue& r : filas.toArray()) out.append(ErpTransaccionModel::fromMap(r.toObject()));
    return out;
}

// The element type is whatever Model::fromJson returns, worked out by decltype without calling it.
// The list therefore holds entities, not models, and a new model needs only a static fromJson that
// takes a QJsonObject.
template <typename Model>
auto registros(const QJsonArray& filas) {
    QList<decltype(Model::fromJson(QJsonObject()))> out;
    for (const QJsonValue& r : filas) out.append(Model::fromJson(r.toObject()));
    return out;
}

// The active rows of the business, ascending `orden`.
backendkit::FilterBuilder activosPorOrden(backendkit::BackendClient& client, const QString& tabla,
                                          const QString& idNegocio) {
    // Returns the query unawaited, so a caller can still add to it, as getCategorias does with a
    // second order.
    return client.from(tabla)
        .select(u"*"_s)
        .eq(u"id_negocio"_s, idNegocio)
        .eq(u"activo"_s, true)
        .order(u"orden"_s, true, false);
}

// Inserts `fila` when `id` is empty, else updates the row whose `columnaId` is `id`; the stored row comes back.
QCoro::Task<QJsonObject> guardarFila(backendkit::BackendClient& client, QString tabla, QString columnaId, QString id,
                                     QJsonObject fila) {
    // The strings and the row are taken by value because the coroutine keeps them across its
    // suspension. The client is only a reference and must outlive the call.
    if (id.isEmpty()) co_return co_await client.from(tabla).insert(fila).select(u"*"_s).single();
    co_return co_await client.from(tabla).update(fila).eq(columnaId, id).select(u"*"_s).single();
}

}  // namespace

QCoro::Task<QList<GrupoNegocio>> ErpRemoteDataSource::getGrupos(QString idNegocio) {
    const QJsonArray rows = co_await activosPorOrden(client_, u"grupos_negocio"_s, idNegocio);
    co_return registros<GrupoNegocioModel>(rows);
}

QCoro::Task<QList<ErpCategoria>> ErpRemoteDataSource::getCategorias(QString idNegocio) {
    // The name only breaks ties in `orden`: Agua (1), Luz (1) and Bar (2) come back as Luz, Agua,
    // Bar.
    const QJsonArray rows =
        co_await activosPorOrden(client_, u"erp_categorias"_s, idNegocio).order(u"nombre"_s, false, false);
    co_return registros<ErpCategoriaModel>(rows);
}

QCoro::Task<QList<ErpTransaccion>> ErpRemoteDataSource::getTransacciones(QString idNegocio) {
    // Unlike the groups and categories, movements are not filtered by `activo`.
    const QJsonArray rows = co_await client_.from(u"erp_transacciones"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .order(u"fecha"_s, false, false);
    co_return movimientos(rows);
}

QCoro::Task<GrupoNegocio> ErpRemoteDataSource::guardarGrupo(GrupoNegocio grupo) {
    QJsonObject fila = GrupoNegocioModel::toJson(grupo);
    // The balance moves only with postings: a form's copy may be stale.
    if (!grupo.idGrupo.isEmpty()) fila.remove(u"balance"_s);
    const QJsonObject r = co_await guardarFila(client_, u"grupos_negocio"_s, u"id_grupo"_s, grupo.idGrupo, fila);
    co_return GrupoNegocioModel::fromJson(r);
}

// Deletes the row instead of clearing `activo`. Both filters must match, so a group id of another
// business deletes nothing.
QCoro::Task<> ErpRemoteDataSource::eliminarGrupo(QString idGrupo, QString idNegocio) {
    co_await client_.from(u"grupos_negocio"_s)
        .delete_()
        .eq(u"id_negocio"_s, idNegocio)
        .eq(u"id_grupo"_s, idGrupo);
}

QCoro::Task<ErpCategoria> ErpRemoteDataSource::guardarCategoria(ErpCategoria categoria) {
    const QJsonObject fila = ErpCategoriaModel::toJson(categoria);
    const QJsonObject r =
        co_await guardarFila(client_, u"erp_categorias"_s, u"id_categoria_erp"_s, categoria.idCategoriaErp, fila);
    co_return ErpCategoriaModel::fromJson(r);
}

QCoro::Task<> ErpRemoteDataSource::eliminarCategoria(QString idCategoria, QString idNegocio) {
    co_await client_.from(u"erp_categorias"_s)
        .delete_()
        .eq(u"id_negocio"_s, idNegocio)
        .eq(u"id_categoria_erp"_s, idCategoria);
}

// The result comes from the function's answer, so it shows the movement as the back end recorded
// it, not as it was sent.
QCoro::Task<ErpTransaccion> ErpRemoteDataSource::registrarTransaccion(ErpTransaccion transaccion, QString idOperacion) {
    const QJsonObject args{{u"p_movimiento"_s, ErpTransaccionModel::toMap(transaccion)},
                           {u"p_id_operacion"_s, textoONulo(idOperacion)}};
    const QJsonValue r = co_await client_.rpc(u"fn_erp_registrar_transaccion"_s, args);
    co_return ErpTransaccionModel::fromMap(r.toObject());
}

// The destination comes before the origin in the parameters. Both are plain strings, so swapped
// arguments compile and would send the money the other way.
QCoro::Task<> ErpRemoteDataSource::realizarTransferencia(QString idGrupoDestino, QString idGrupoOrigen,
                                                         QString idNegocio, QString idUsuario, QString concepto,
                                                         double monto, QString idOperacion) {
    // The date is read anew on each call, so a retry carries a later `p_fecha`; the operation id
    // is what ties it to the first attempt.
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio},
                           {u"p_id_grupo_origen"_s, idGrupoOrigen},
                           {u"p_id_grupo_destino"_s, idGrupoDestino},
                           {u"p_id_usuario"_s, textoONulo(idUsuario)},
                           {u"p_concepto"_s, concepto},
                           {u"p_monto"_s, monto},
                           {u"p_fecha"_s, ErpTransaccionModel::fechaIso(Clock::now())},
                           {u"p_id_operacion"_s, textoONulo(idOperacion)}};
    co_await client_.rpc(u"fn_erp_transferir_fondos"_s, args);
}

// Takes no operation id: the cash session's own id identifies the posting, so a repeat needs
// nothing more from the caller.
QCoro::Task<QList<ErpTransaccion>> ErpRemoteDataSource::procesarCorteCajaAvanzado(QString idCorte, QString idNegocio,
                                                                                  QString idUsuario) {
    const QJsonObject args{{u"p_id_corte"_s, idCorte},
                           {u"p_id_negocio"_s, idNegocio},
                           {u"p_id_usuario"_s, textoONulo(idUsuario)},
                           {u"p_fecha"_s, ErpTransaccionModel::fechaIso(Clock::now())}};
    const QJsonValue r = co_await client_.rpc(u"fn_erp_procesar_corte_caja"_s, args);
    co_return movimientos(r);
}

QCoro::Task<ErpCategoria> ErpRemoteDataSource::garantizarCategoriaIngresoPorDefecto(QString idNegocio) {
    QJsonObject args;
    args.insert(u"p_id_negocio"_s, idNegocio);
    const QJsonValue r = co_await client_.rpc(u"fn_erp_garantizar_categoria_ingreso"_s, args);
    co_return ErpCategoriaModel::fromJson(r.toObject());
}

// Groups and categories go in separate requests, so a failure in the second leaves the groups
// stored. Running it again is the way to finish, since both upserts accept rows that already
// exist.
QCoro::Task<> ErpRemoteDataSource::inicializarDefaults(QString idNegocio) {
    struct Grupo {
        const char16_t *nombre, *color, *icono;
        int orden;
    };
    static constexpr Grupo kGrupos[] = {{u"Car Wash", u"#0EA5E9", u"car", 1},
                                        {u"Restaurante", u"#F59E0B", u"utensils", 2},
                                        {u"Bar", u"#8B5CF6", u"glass-water", 3}};
    struct Categoria {
        const char16_t *nombre, *tipo, *icono, *color, *grupo;
    };
    // The last field names a group by its text and must match a name in kGrupos exactly, because
    // the id is looked up by it. A null pointer leaves the category without a group.
    static constexpr Categoria kCategorias[] = {
        {u"Luz CFE", u"gasto", u"zap", u"#F59E0B", nullptr},
        {u"Renta del Inmueble", u"gasto", u"building", u"#EC4899", nullptr},
        {u"Agua Potable", u"gasto", u"droplet", u"#06B6D4", nullptr},
        {u"Internet & Teléfono", u"gasto", u"wifi", u"#3B82F6", nullptr},
        {u"Nóminas y Sueldos", u"gasto", u"users", u"#8B5CF6", nullptr},
        {u"Mantenimiento General", u"gasto", u"wrench", u"#64748B", nullptr},
        {u"Químicos y Jabones", u"gasto", u"sparkles", u"#0EA5E9", u"Car Wash"},
        {u"Insumos de Cocina", u"gasto", u"utensils", u"#F59E0B", u"Restaurante"},
        {u"Licores y Cervezas", u"gasto", u"glass-water", u"#8B5CF6", u"Bar"},
        {u"Ventas de Mostrador POS", u"ingreso", u"store", u"#10B981", nullptr},
        {u"Aportación de Capital", u"ingreso", u"landmark", u"#14B8A6", nullptr},
        {u"Cobro de Créditos / Abonos", u"ingreso", u"handshake", u"#22C55E", nullptr},
        {u"Otros Ingresos", u"ingreso", u"trending-up", u"#10B981", nullptr},
    };
    QJsonArray grupos;
    for (const Grupo& g : kGrupos)
        grupos.append(QJsonObject{{u"id_negocio"_s, idNegocio},
                                  {u"nombre"_s, QString::fromUtf16(g.nombre)},
                                  {u"color"_s, QString::fromUtf16(g.color)},
                                  {u"icono"_s, QString::fromUtf16(g.icono)},
                                  {u"orden"_s, g.orden}});
    backendkit::UpsertOptions porNombre;
    // A group with the same business and name is updated, not duplicated: its color, icon and
    // order return to the values above, and columns not sent keep theirs.
    porNombre.onConflict = u"id_negocio,nombre"_s;
    // Columns missing from the rows take the table's default on insert, not null. This matters for
    // `activo`, since a null there would not pass the filter of getGrupos.
    porNombre.defaultToNull = false;
    const QJsonArray filas = co_await client_.from(u"grupos_negocio"_s).upsert(grupos, porNombre).select(u"*"_s);
    QHash<QString, QString> idPorNombre;
    for (const QJsonValue& f : filas) {
        const QJsonObject o = f.toObject();
        // Stops before any category is written, because without both texts the categories could
        // not be linked to their group.
        if (!o.value(u"nombre"_s).isString() || !o.value(u"id_grupo"_s).isString())
            throw std::runtime_error("grupo sin nombre o id de texto");
        idPorNombre.insert(o.value(u"nombre"_s).toString(), o.value(u"id_grupo"_s).toString());
    }
    QJsonArray categorias;
    for (const Categoria& c : kCategorias) {
        QJsonValue grupo(QJsonValue::Null);
        if (c.grupo) {
            const auto it = idPorNombre.constFind(QString::fromUtf16(c.grupo));
            // A category whose group is missing from the answer is skipped, not stored with a null
            // group, which would make it apply to all of them. If "Bar" were missing, "Licores y
            // Cervezas" would be left out.
            if (it == idPorNombre.constEnd()) continue;
            grupo = *it;
        }
        categorias.append(QJsonObject{{u"id_negocio"_s, idNegocio},
                                      {u"nombre"_s, QString::fromUtf16(c.nombre)},
                                      {u"tipo"_s, QString::fromUtf16(c.tipo)},
                                      {u"icono"_s, QString::fromUtf16(c.icono)},
                                      {u"color"_s, QString::fromUtf16(c.color)},
                                      {u"id_grupo"_s, grupo}});
    }
    // A second run finds every name and adds nothing.
    backendkit::UpsertOptions sinRepetir;
    sinRepetir.onConflict = u"id_negocio,tipo,id_categoria_padre,nombre"_s;
    // A category already there stays as stored, so a changed icon or color survives a second run,
    // whereas a group's would be set back.
    sinRepetir.ignoreDuplicates = true;
    sinRepetir.defaultToNull = false;
    co_await client_.from(u"erp_categorias"_s).upsert(categorias, sinRepetir);
}
