/*
 * Reads, saves, postpones, completes and deletes rows of `erp_recordatorios`. Saving sends the
 * whole entity and returns the stored row with its related names, while postponing and completing
 * write a few columns and return nothing, so a caller holding the entity must refresh its own
 * copy. Failures are logged with the method's name and rethrown.
 */
#include "data/datasources/erp_recordatorios_remote_data_source.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "data/models/erp_fecha_texto.h"
#include "data/models/erp_recordatorio_model.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {

// Embeds the names of the related rows. The customer table keeps its name in `nombre_completo`, so
// the alias renames it and each embedded object carries the same key, `nombre`.
const QString kColumnasRecordatorio =
    u"*, grupos_negocio(nombre), proveedores(nombre), clientes(nombre:nombre_completo), erp_pagos_habituales(nombre)"_s;

// Goes through Clock, not the system time directly, so the stamps written here follow the
// application's clock.
QString ahoraLocal() { return InstanteIso::escribir(Clock::now()); }

void registrarFalloRecordatoriosRemoto(const QString& que, const std::exception& e) {
    qDebug().noquote() << u"[ErpRecordatoriosRemoteDataSource] Error en "_s + que + u": "_s + errorText(e);
}

}  // namespace

QCoro::Task<QList<ErpRecordatorio>> ErpRecordatoriosRemoteDataSource::getRecordatorios(QString idNegocio) {
    try {
        const QJsonArray filas = co_await client_.from(u"erp_recordatorios"_s)
                                     .select(kColumnasRecordatorio)
                                     .eq(u"id_negocio"_s, idNegocio)
                                     .order(u"fecha_limite"_s, true, false);
        QList<ErpRecordatorio> out;
        out.reserve(filas.size());
        for (const QJsonValue& f : filas) out.append(ErpRecordatorioModel::fromMap(f.toObject()));
        co_return out;
    } catch (const std::exception& e) {
        registrarFalloRecordatoriosRemoto(u"getRecordatorios"_s, e);
        throw;
    }
}

// An empty idRecordatorio selects the insert and any other value the update. Both branches select
// the same columns as the list does, so the returned entity has its related names filled from the
// same keys.
QCoro::Task<ErpRecordatorio> ErpRecordatoriosRemoteDataSource::guardarRecordatorio(ErpRecordatorio recordatorio) {
    try {
        QJsonObject fila = ErpRecordatorioModel::toMap(ErpRecordatorioModel::fromEntity(recordatorio));
        QJsonObject r;
        if (!recordatorio.idRecordatorio.isEmpty()) {
            // single() asks for exactly one row, so an id that matches nothing is an error here
            // and does not turn into an insert.
            r = co_await client_.from(u"erp_recordatorios"_s)
                    .update(fila)
                    .eq(u"id_recordatorio"_s, recordatorio.idRecordatorio)
                    .select(kColumnasRecordatorio)
                    .single();
        } else {
            // The empty id must not be sent as a key; without the column, the back end supplies
            // one.
            fila.remove(u"id_recordatorio"_s);
            r = co_await client_.from(u"erp_recordatorios"_s).insert(fila).select(kColumnasRecordatorio).single();
        }
        co_return ErpRecordatorioModel::fromMap(r);
    } catch (const std::exception& e) {
        registrarFalloRecordatoriosRemoto(u"guardarRecordatorio"_s, e);
        throw;
    }
}

// The id and the business must both match, so a reminder of another business is left untouched.
// The due date is written as a day, while `actualizado_en` carries a full instant.
QCoro::Task<> ErpRecordatoriosRemoteDataSource::posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha,
                                                                     QString idNegocio) {
    try {
        const QJsonObject fila{{u"fecha_limite"_s, ErpFechaTexto::dia(nuevaFecha)},
                               {u"estado"_s, u"pospuesto"_s},
                               {u"actualizado_en"_s, ahoraLocal()}};
        co_await client_.from(u"erp_recordatorios"_s)
            .update(fila)
            .eq(u"id_recordatorio"_s, idRecordatorio)
            .eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        registrarFalloRecordatoriosRemoto(u"posponerRecordatorio"_s, e);
        throw;
    }
}

// Changes the state and its stamps but leaves `fecha_limite` alone, so the original due date can
// still be compared with the completion date.
QCoro::Task<> ErpRecordatoriosRemoteDataSource::marcarCompletado(QString idRecordatorio, QString idNegocio) {
    try {
        const QJsonObject fila{{u"estado"_s, u"completado"_s},
                               {u"fecha_completado"_s, ahoraLocal()},
                               {u"actualizado_en"_s, ahoraLocal()}};
        co_await client_.from(u"erp_recordatorios"_s)
            .update(fila)
            .eq(u"id_recordatorio"_s, idRecordatorio)
            .eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        registrarFalloRecordatoriosRemoto(u"marcarCompletado"_s, e);
        throw;
    }
}

// Removes the row itself, unlike marcarCompletado, which keeps it with another state.
QCoro::Task<> ErpRecordatoriosRemoteDataSource::eliminarRecordatorio(QString idRecordatorio, QString idNegocio) {
    try {
        co_await client_.from(u"erp_recordatorios"_s)
            .delete_()
            .eq(u"id_recordatorio"_s, idRecordatorio)
            .eq(u"id_negocio"_s, idNegocio);
    } catch (const std::exception& e) {
        registrarFalloRecordatoriosRemoto(u"eliminarRecordatorio"_s, e);
        throw;
    }
}
