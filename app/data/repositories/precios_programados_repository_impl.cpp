/*
 * Reads, saves, switches and deletes scheduled price rules. Creating and updating share one
 * back-end function, fn_guardar_regla_precio, which receives the rule and its category and product
 * ids together; the presence of an id in the rule tells the two apart. Switching and deleting go
 * straight to the table. Failures are logged and raised again, so the caller still has to handle
 * them.
 */
#include "data/repositories/precios_programados_repository_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "data/models/regla_precio_programado_model.h"
#include "data/models/row_reader.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {
void log(const QString& prefijo, const std::exception& e) {
    qDebug().noquote() << u"[PreciosProgramadosRepo] "_s + prefijo + errorText(e);
}

QJsonArray arreglo(const QStringList& ids) { return QJsonArray::fromStringList(ids); }

// Reduces a stored rule to its editable settings so that updating can use the same toJson as
// creating. The id, the business, the active flag and the dates are left behind, so
// actualizarRegla has to supply the id, the business and the flag separately.
PreciosProgramadosRepository::NuevaRegla ajustesDe(const ReglaPrecioProgramado& r) {
    return {.nombre = r.nombre,
            .tipoAjuste = r.tipoAjuste,
            .unidadCalculo = r.unidadCalculo,
            .valor = r.valor,
            .diasSemana = r.diasSemana,
            .horaInicio = r.horaInicio,
            .horaFin = r.horaFin,
            .momentoAplicacion = r.momentoAplicacion,
            .aplicaPos = r.aplicaPos,
            .aplicaB2c = r.aplicaB2c,
            .idsCategorias = r.idsCategorias,
            .idsProductos = r.idsProductos};
}
}  // namespace

QCoro::Task<QList<ReglaPrecioProgramado>> PreciosProgramadosRepositoryImpl::getReglas(QString idNegocio) {
    try {
        // The linked category and product ids are embedded in the same read, so a rule arrives
        // with its targets and needs no further query.
        const QJsonArray rows =
            co_await client_.from(u"reglas_precio_programado"_s)
                .select(u"*, regla_precio_categorias(id_categoria), regla_precio_productos(id_producto)"_s)
                .eq(u"id_negocio"_s, idNegocio)
                .order(u"created_at"_s, false);
        QList<ReglaPrecioProgramado> out;
        out.reserve(rows.size());
        // A row that does not decode fails the whole read instead of returning a list with a rule
        // missing.
        for (const QJsonValue& v : rows) out.append(ReglaPrecioProgramadoModel::fromJson(v.toObject()));
        co_return out;
    } catch (const std::exception& e) {
        log(u"Error al cargar reglas: "_s, e);
        throw;
    }
}

// Only the id is taken from the answer; the rest of the returned rule is assembled from the input,
// with no second read. A new rule is always sent and returned as active.
QCoro::Task<ReglaPrecioProgramado> PreciosProgramadosRepositoryImpl::crearRegla(NuevaRegla regla, QString idNegocio) {
    try {
        QJsonObject params;
        params.insert(u"p_id_negocio"_s, idNegocio);
        params.insert(u"p_regla"_s, ReglaPrecioProgramadoModel::toJson(regla, true));
        params.insert(u"p_ids_categorias"_s, arreglo(regla.idsCategorias));
        params.insert(u"p_ids_productos"_s, arreglo(regla.idsProductos));
        const QJsonValue answer = co_await client_.rpc(u"fn_guardar_regla_precio"_s, params);
        ReglaPrecioProgramado r;
        r.id = RowReader::textOf(answer.toObject().value("id"_L1));
        r.idNegocio = idNegocio;
        r.nombre = regla.nombre.trimmed();
        r.activo = true;
        r.tipoAjuste = regla.tipoAjuste;
        r.unidadCalculo = regla.unidadCalculo;
        r.valor = regla.valor;
        r.diasSemana = regla.diasSemana;
        r.horaInicio = regla.horaInicio;
        r.horaFin = regla.horaFin;
        r.momentoAplicacion = regla.momentoAplicacion;
        r.aplicaPos = regla.aplicaPos;
        r.aplicaB2c = regla.aplicaB2c;
        r.idsCategorias = regla.idsCategorias;
        r.idsProductos = regla.idsProductos;
        // Both dates come from the application's clock, not from the stored row, so they may
        // differ slightly from what getReglas returns later.
        r.createdAt = Clock::now();
        r.updatedAt = r.createdAt;
        co_return r;
    } catch (const std::exception& e) {
        log(u"Error al crear regla: "_s, e);
        throw;
    }
}

QCoro::Task<ReglaPrecioProgramado> PreciosProgramadosRepositoryImpl::actualizarRegla(ReglaPrecioProgramado regla) {
    try {
        QJsonObject fila = ReglaPrecioProgramadoModel::toJson(ajustesDe(regla), regla.activo);
        // NuevaRegla carries no id, so it is added here; crearRegla sends the rule without one.
        fila.insert(u"id"_s, regla.id);
        QJsonObject params;
        params.insert(u"p_id_negocio"_s, regla.idNegocio);
        params.insert(u"p_regla"_s, fila);
        params.insert(u"p_ids_categorias"_s, arreglo(regla.idsCategorias));
        params.insert(u"p_ids_productos"_s, arreglo(regla.idsProductos));
        co_await client_.rpc(u"fn_guardar_regla_precio"_s, params);
        // Hands back the rule as it was passed in, updatedAt included, because the function's
        // answer is not read.
        co_return regla;
    } catch (const std::exception& e) {
        log(u"Error al actualizar regla: "_s, e);
        throw;
    }
}

// Changes the flag and the update time only, so the settings and targets of the rule need not be
// sent again.
QCoro::Task<> PreciosProgramadosRepositoryImpl::toggleActivo(QString idRegla, bool activo) {
    try {
        QJsonObject valores;
        valores.insert(u"activo"_s, activo);
        valores.insert(u"updated_at"_s, RowReader::toIsoUtc(Clock::now()));
        co_await client_.from(u"reglas_precio_programado"_s).update(valores).eq(u"id"_s, idRegla);
    } catch (const std::exception& e) {
        log(u"Error en toggleActivo: "_s, e);
        throw;
    }
}

QCoro::Task<> PreciosProgramadosRepositoryImpl::eliminarRegla(QString idRegla) {
    try {
        co_await client_.from(u"reglas_precio_programado"_s).delete_().eq(u"id"_s, idRegla);
    } catch (const std::exception& e) {
        log(u"Error al eliminar regla: "_s, e);
        throw;
    }
}
