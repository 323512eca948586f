/*
 * Reads one weekly opening row and writes it back, keeping both times as the texts they are.
 */
#include "data/models/horario_estandar_model.h"

#include "data/models/row_reader.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

HorarioEstandar HorarioEstandarModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, u"horarios"_s);
    HorarioEstandar h;
    const auto dia = r.optWholeNumber(u"dia_semana"_s);
    // This must come before the dereference below, since an empty optional has no value to read.
    if (!dia) r.fail(u"dia_semana"_s, u"un número entero"_s);
    h.diaSemana = *dia;
    h.horaApertura = r.requiredText(u"hora_apertura"_s);
    h.horaCierre = r.requiredText(u"hora_cierre"_s);
    return h;
}

// The business id is a parameter because fromJson does not keep it.
QJsonObject HorarioEstandarModel::toJson(const HorarioEstandar& h, const QString& idNegocio) {
    return QJsonObject{{u"id_negocio"_s, idNegocio},
                       {u"dia_semana"_s, h.diaSemana},
                       {u"hora_apertura"_s, h.horaApertura},
                       {u"hora_cierre"_s, h.horaCierre}};
}
