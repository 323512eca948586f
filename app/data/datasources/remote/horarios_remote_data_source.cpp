/*
 * Reads a business's weekly opening hours and its dated exceptions, adds or removes an exception,
 * and replaces the shifts of one weekday. Rows become entities through the two models' `fromJson`.
 * Reads, inserts and deletes address the tables directly, while a day's shifts go through a remote
 * function. Nothing is caught, so failures reach the caller.
 */
#include "data/datasources/remote/horarios_remote_data_source.h"

#include <QtCore/QJsonArray>

#include "backendkit/backend_client.h"
#include "data/models/excepcion_horario_model.h"
#include "data/models/horario_estandar_model.h"

using namespace Qt::StringLiterals;

// No order is requested, so callers must not rely on the order of days or shifts.
QCoro::Task<QList<HorarioEstandar>> HorariosRemoteDataSource::getHorarios(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(u"horarios"_s)
                                .select(u"id_horario, id_negocio, dia_semana, hora_apertura, hora_cierre"_s)
                                .eq(u"id_negocio"_s, idNegocio);
    QList<HorarioEstandar> out;
    for (const QJsonValue& v : rows) out.append(HorarioEstandarModel::fromJson(v.toObject()));
    co_return out;
}

// Earliest start date first.
QCoro::Task<QList<ExcepcionHorario>> HorariosRemoteDataSource::getExcepciones(QString idNegocio) {
    const QJsonArray rows = co_await client_.from(u"excepciones_horario"_s)
                                .select(u"*"_s)
                                .eq(u"id_negocio"_s, idNegocio)
                                .order(u"fecha_inicio"_s, true);
    QList<ExcepcionHorario> out;
    for (const QJsonValue& v : rows) out.append(ExcepcionHorarioModel::fromJson(v.toObject()));
    co_return out;
}

// An exception made here is always a closure, since `esta_cerrado` is fixed to true. Dates are
// sent as ISO days without a time, such as 2024-12-24, and the result comes from the stored row.
QCoro::Task<ExcepcionHorario> HorariosRemoteDataSource::crearExcepcion(QDate fechaInicio, QDate fechaFin,
                                                                        QString idNegocio) {
    const QJsonObject row{{u"id_negocio"_s, idNegocio},
                          {u"fecha_inicio"_s, fechaInicio.toString(Qt::ISODate)},
                          {u"fecha_fin"_s, fechaFin.toString(Qt::ISODate)},
                          {u"esta_cerrado"_s, true}};
    const QJsonObject stored = co_await client_.from(u"excepciones_horario"_s).insert(row).select().single();
    co_return ExcepcionHorarioModel::fromJson(stored);
}

// The business filter keeps an id of another business from being deleted.
QCoro::Task<> HorariosRemoteDataSource::eliminarExcepcion(QString idExcepcion, QString idNegocio) {
    co_await client_.from(u"excepciones_horario"_s)
        .delete_()
        .eq(u"id_excepcion"_s, idExcepcion)
        .eq(u"id_negocio"_s, idNegocio);
}

// One back-end transaction: a refused shift leaves the day as it was, and two devices
// saving the same day end with one device's list.
QCoro::Task<> HorariosRemoteDataSource::guardarHorariosDia(int diaSemana, QString idNegocio,
                                                           QList<HorariosRepository::Turno> turnos) {
    // Holds the full list for the day, not the changes. With no shifts an empty array is sent,
    // which leaves the weekday without rows.
    QJsonArray lista;
    for (const auto& t : turnos)
        lista.append(QJsonObject{{u"hora_apertura"_s, t.horaApertura}, {u"hora_cierre"_s, t.horaCierre}});
    const QJsonObject params{{u"p_id_negocio"_s, idNegocio}, {u"p_dia_semana"_s, diaSemana}, {u"p_turnos"_s, lista}};
    co_await client_.rpc(u"fn_guardar_horarios_dia"_s, params);
}
