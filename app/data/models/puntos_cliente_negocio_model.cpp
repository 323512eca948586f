/*
 * Reads a customer's points balance and expired total, each 0 when absent.
 */
#include "data/models/puntos_cliente_negocio_model.h"

#include "data/models/row_reader.h"

PuntosClienteNegocio PuntosClienteNegocioModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("PuntosClienteNegocio"));
    // The results are dropped on purpose: the entity has no use for them here, and the calls only
    // check the row.
    r.requiredString(QStringLiteral("id_cliente"));
    r.requiredString(QStringLiteral("id_negocio"));
    PuntosClienteNegocio p;
    p.puntosSaldo = r.integer(QStringLiteral("puntos_saldo"), 0);
    p.totalPuntosVencidos = r.integer(QStringLiteral("total_puntos_vencidos"), 0);
    return p;
}
