/*
 * Counts the days left on a reminder and applies its state changes.
 */
#include "domain/entities/erp_recordatorio.h"

#include "core/utils/clock.h"

int ErpRecordatorio::diasParaVencer() const {
    return static_cast<int>(Clock::now().date().daysTo(fechaLimite.date()));
}

ErpRecordatorio ErpRecordatorio::copyWith(const Patch& p) const {
    ErpRecordatorio c = *this;
    // Copied without a test, so every patch must name the state.
    c.estado = p.estado;
    if (p.fechaLimite) c.fechaLimite = *p.fechaLimite;
    if (p.fechaCompletado) c.fechaCompletado = p.fechaCompletado;
    return c;
}
