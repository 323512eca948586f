/*
 * Lists, saves, deletes and switches recurring payments in `erp_pagos_habituales`, and settles one
 * through a remote function. Rows pass through PagoHabitualModel in both directions, while the
 * settlement's arguments are built by `argumentosPago`. Each request logs a std::exception and
 * rethrows the same object, so callers still see its original type.
 */
#include "data/datasources/pagos_habituales_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_transaccion_model.h"
#include "data/models/pago_habitual_model.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// Shared by the list and by both branches of the save, so a payment just saved carries the same
// nested category, group and supplier data as a listed one.
const QString kColumnasPagoHabitual = u"*, erp_categorias(nombre, icono, color), grupos_negocio(nombre), proveedores(nombre)"_s;

void registrarFalloPagosRemoto(const QString& operacion, const std::exception& e) {
    qDebug().noquote() << u"[PagosHabitualesRemoteDataSource] Error en "_s + operacion + u": "_s + errorText(e);
}

// Keeps "no value" apart from an empty text: only an unset optional becomes JSON null, and an
// optional holding "" stays "".
QJsonValue oNulo(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

// Notes are trimmed first, so a note of three spaces is sent as null, just like no note. The user
// is the one given with the settlement, else the one stored in the payment, and null only if both
// are unset. An empty operation id also becomes null.
QJsonObject argumentosPago(const PagosHabitualesRepository::PagoRealizado& p) {
    const QString nota = p.notas.value_or(QString()).trimmed();
    return QJsonObject{{u"p_id_pago_habitual"_s, p.pago.idPagoHabitual},
                       {u"p_proxima_fecha"_s, ErpFechaTexto::dia(p.pago.proximaFecha)},
                       {u"p_monto"_s, p.monto},
                       {u"p_fecha"_s, InstanteIso::escribir(p.fecha)},
                       {u"p_metodo_pago"_s, p.metodoPago},
                       {u"p_id_grupo"_s, oNulo(p.idGrupo)},
                       {u"p_id_usuario"_s, oNulo(p.idUsuario ? p.idUsuario : p.pago.idUsuario)},
                       {u"p_notas"_s, nota.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(nota)},
                       {u"p_id_operacion"_s, p.idOperacion.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                      : QJsonValue(p.idOperacion)}};
}

// The change time comes from this program's Clock and is written together with the flag, so a
// switched payment always gets a new `actualizado_en`.
QJsonObject estadoActivo(bool activo) {
    return QJsonObject{{u"activo"_s, activo}, {u"actualizado_en"_s, InstanteIso::escribir(Clock::now())}};
}

}  // namespace

PagosHabitualesRemoteDataSource::PagosHabitualesRemoteDataSource(backendkit::BackendClient& client) : client_(client) {}

// Sorted by due date ascending, so the payment due soonest comes first.
QCoro::Task<QList<PagoHabitual>> PagosHabitualesRemoteDataSource::getPagosHabituales(QString idNegocio) {
    try {
        const QJsonArray filas = co_await client_.from(u"erp_pagos_habituales"_s)
                                     .select(kColumnasPagoHabitual)
                                     .eq(u"id_negocio"_s, idNegocio)
                                     .order(u"proxima_fecha"_s, true);
        QList<PagoHabitual> out;
        out.reserve(filas.size());
        for (const QJsonValue& f : filas) out.append(PagoHabitualModel::fromMap(f.toObject()));
        co_return out;
    } catch (const std::exception& e) {
        registrarFalloPagosRemoto(u"getPagosHabituales"_s, e);
        throw;
    }
}

// The id alone chooses the path: a payment with an id updates that row, one with an empty id is
// inserted as new.
QCoro::Task<PagoHabitual> PagosHabitualesRemoteDataSource::guardarPagoHabitual(PagoHabitual pago) {
    try {
        QJsonObject fila = PagoHabitualModel::toMap(pago);
        QJsonObject guardada;
        if (!pago.idPagoHabitual.isEmpty()) {
            guardada = co_await client_.from(u"erp_pagos_habituales"_s)
                           .update(fila)
                           .eq(u"id_pago_habitual"_s, pago.idPagoHabitual)
                           .select(kColumnasPagoHabitual)
                           .single();
        } else {
            // The empty id must not be stored as if it were a real key, so the new row is sent
            // without that column.
            fila.remove(u"id_pago_habitual"_s);
            guardada = co_await client_.from(u"erp_pagos_habituales"_s).insert(fila).select(kColumnasPagoHabitual).single();
        }
        // Built from the row the back end returned and not from the argument, so the caller gets
        // the stored id and the embedded names. Callers should go on with this result after an
        // insert, since their own copy still has no id.
        co_return PagoHabitualModel::fromMap(guardada);
    } catch (const std::exception& e) {
        registrarFalloPagosRemoto(u"guardarPagoHabitual"_s, e);
        throw;
    }
}

// Both filters must match, so an id that belongs to another business deletes nothing.
QCoro::Task<> PagosHabitualesRemoteDataSource::eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio) {
    try {
        co_await client_.from(u"erp_pagos_habituales"_s)
            .delete_()
            .eq(u"id_pago_habitual"_s, idPagoHabitual)
            .eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        registrarFalloPagosRemoto(u"eliminarPagoHabitual"_s, e);
        throw;
    }
}

// Sends just the flag and the change time; the other columns are not part of the request. As in
// the delete, the row must belong to the given business.
QCoro::Task<> PagosHabitualesRemoteDataSource::cambiarEstadoActivo(QString idPagoHabitual, bool activo,
                                                                   QString idNegocio) {
    try {
        co_await client_.from(u"erp_pagos_habituales"_s)
            .update(estadoActivo(activo))
            .eq(u"id_pago_habitual"_s, idPagoHabitual)
            .eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        registrarFalloPagosRemoto(u"cambiarEstadoActivo"_s, e);
        throw;
    }
}

// The whole settlement is one remote call, so no step is left half done between separate requests
// from here.
QCoro::Task<> PagosHabitualesRemoteDataSource::registrarPagoRealizado(PagosHabitualesRepository::PagoRealizado pago) {
    try {
        co_await client_.rpc(u"fn_erp_liquidar_pago_habitual"_s, argumentosPago(pago));
    } catch (const std::exception& e) {
        registrarFalloPagosRemoto(u"registrarPagoRealizado"_s, e);
        throw;
    }
}
