/*
 * Lists waste records with a plain query, and creates or deletes them through back-end functions.
 * On creation the function's answer need not be a whole record: completar lays its id, total and
 * stock flag over the record that was sent. Each call logs its failure with a text naming the
 * operation and rethrows it.
 */
#include "data/datasources/erp_mermas_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_merma_model.h"
#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {

// Besides the record's own columns, this embeds the product, variant and profile names, so one
// request brings the texts to show.
const QString kColumnasMerma = u"*, productos(nombre), producto_variantes(nombre_variante), profiles(display_name)"_s;

// Absent and blank text both become JSON null, so "  " is sent as null. Other text goes out
// untrimmed: " a " stays " a ".
QJsonValue textoLlenoONulo(const std::optional<QString>& s) {
    return s && !s->trimmed().isEmpty() ? QJsonValue(*s) : QJsonValue(QJsonValue::Null);
}

void registrarFalloMermasRemoto(const QString& que, const std::exception& e) {
    qDebug().noquote() << u"[ErpMermasRemoteDataSource] "_s + que + errorText(e);
}

}  // namespace

QCoro::Task<QList<ErpMerma>> ErpMermasRemoteDataSource::getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                                                  std::optional<ErpMotivoMerma> motivo) {
    try {
        auto q = client_.from(u"erp_mermas"_s).select(kColumnasMerma).eq(u"id_negocio"_s, idNegocio);
        // An empty group id counts as no filter, the same as an absent one.
        if (idGrupo && !idGrupo->isEmpty()) q = q.eq(u"id_grupo"_s, *idGrupo);
        if (motivo) q = q.eq(u"motivo"_s, motivo->valor());
        const QJsonArray filas = co_await q.order(u"creado_en"_s, false, false);
        QList<ErpMerma> out;
        out.reserve(filas.size());
        for (const QJsonValue& f : filas) out.append(ErpMermaModel::fromMap(f.toObject()));
        co_return out;
    } catch (const std::exception& e) {
        registrarFalloMermasRemoto(u"Error al obtener mermas: "_s, e);
        throw;
    }
}

// Only an answer that is not an object, or a total or flag of the wrong type, is an error. A
// missing or null total is left out of the patch.
ErpMerma ErpMermasRemoteDataSource::completar(const ErpMerma& enviada, bool descontarStock,
                                              const QJsonValue& respuesta) {
    if (!respuesta.isObject()) throw FormatException(u"La respuesta de registrar_merma_transaccional no es una fila."_s);
    const QJsonObject r = respuesta.toObject();
    ErpMerma::Patch p;
    const QJsonValue id = r.value(u"id_merma"_s);
    // The id may arrive as text, number or boolean, and any other type leaves it out of the patch.
    // Seventeen digits keep a long number whole: 1234567890123 gives "1234567890123", where the
    // default six would give "1.23457e+12".
    if (id.isString()) p.idMerma = id.toString();
    else if (id.isDouble()) p.idMerma = QString::number(id.toDouble(), 'g', 17);
    else if (id.isBool()) p.idMerma = id.toBool() ? u"true"_s : u"false"_s;
    const QJsonValue total = r.value(u"total_perdida"_s);
    if (total.isDouble()) p.totalPerdida = total.toDouble();
    else if (!total.isNull() && !total.isUndefined()) throw FormatException(u"total_perdida no es un número."_s);
    const QJsonValue desconto = r.value(u"desconto_stock"_s);
    // The back end's flag wins over the request: asked true and answered false gives false. Only a
    // missing or null flag falls back to what was asked.
    if (desconto.isBool()) p.descontoStock = desconto.toBool();
    else if (desconto.isNull() || desconto.isUndefined()) p.descontoStock = descontarStock;
    else throw FormatException(u"desconto_stock no es un valor lógico."_s);
    return enviada.copyWith(p);
}

QCoro::Task<ErpMerma> ErpMermasRemoteDataSource::registrarMerma(ErpMerma merma, bool descontarStock) {
    try {
        const QJsonObject args{
            {u"p_id_negocio"_s, merma.idNegocio},
            {u"p_id_grupo"_s, textoLlenoONulo(merma.idGrupo)},
            {u"p_id_producto"_s, merma.idProducto},
            {u"p_id_variante"_s, textoLlenoONulo(merma.idVariante)},
            {u"p_cantidad"_s, merma.cantidad},
            {u"p_costo_unitario"_s, merma.costoUnitario},
            {u"p_motivo"_s, merma.motivo.valor()},
            {u"p_notas"_s, textoLlenoONulo(merma.notas)},
            {u"p_descontar_stock"_s, descontarStock},
            {u"p_id_usuario"_s, textoLlenoONulo(merma.idUsuario)},
            {u"p_fecha"_s, ErpFechaTexto::dia(merma.fecha)},
            {u"p_id_merma"_s, textoLlenoONulo(merma.idMerma)},
        };
        const QJsonValue r = co_await client_.rpc(u"registrar_merma_transaccional"_s, args);
        // The function has already finished here, so an exception from completar does not mean
        // that the record was not stored.
        co_return completar(merma, descontarStock, r);
    } catch (const std::exception& e) {
        registrarFalloMermasRemoto(u"Error al registrar merma RPC: "_s, e);
        throw;
    }
}

QCoro::Task<> ErpMermasRemoteDataSource::eliminarMerma(QString idMerma, bool devolverStock) {
    try {
        const QJsonObject args{{u"p_id_merma"_s, idMerma}, {u"p_devolver_stock"_s, devolverStock}};
        co_await client_.rpc(u"fn_eliminar_merma"_s, args);
    } catch (const std::exception& e) {
        registrarFalloMermasRemoto(u"Error al eliminar merma: "_s, e);
        throw;
    }
}
