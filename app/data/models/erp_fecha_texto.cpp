/*
 * Supplies the current-time text, using the transaction model's date format.
 */
#include "data/models/erp_fecha_texto.h"

#include "core/utils/clock.h"
#include "data/models/erp_transaccion_model.h"

QString ErpFechaTexto::ahora() { return ErpTransaccionModel::fechaIso(Clock::now().toUTC()); }
