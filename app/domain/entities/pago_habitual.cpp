/*
 * Derives the due state and the monthly weight of a recurring payment. The due-state checks rest
 * on diasParaVencer, which reads the clock on each call, so their answers change as days pass.
 */
#include "domain/entities/pago_habitual.h"

#include "core/utils/clock.h"

using namespace Qt::StringLiterals;

int PagoHabitual::diasParaVencer() const {
    // Only dates count: at 23:55, a payment due at 00:05 tomorrow gives 1.
    return static_cast<int>(Clock::now().date().daysTo(proximaFecha.date()));
}

bool PagoHabitual::porVencer() const {
    const int d = diasParaVencer();
    // Today (0) is left to venceHoy; with a reminder of 3, days 1 to 3 match and day 4 falls to
    // alDia.
    return activo && d >= 1 && d <= recordatorioDiasAntes;
}

double PagoHabitual::compromisoMensualNormalizado() const {
    // 4.33 approximates the weeks in a month: 100 a week becomes 433.
    if (frecuencia == u"semanal") return montoEstimado * 4.33;
    if (frecuencia == u"quincenal") return montoEstimado * 2;
    if (frecuencia == u"bimestral") return montoEstimado / 2;
    if (frecuencia == u"anual") return montoEstimado / 12;
    // Monthly payments and unknown frequencies both end here, unchanged.
    return montoEstimado;
}

QString PagoHabitual::etiquetaFrecuencia(const QString& f) {
    if (f == u"semanal") return u"Semanal"_s;
    if (f == u"quincenal") return u"Quincenal"_s;
    if (f == u"mensual") return u"Mensual"_s;
    if (f == u"bimestral") return u"Bimestral"_s;
    if (f == u"anual") return u"Anual"_s;
    return f;
}

PagoHabitual PagoHabitual::copyWith(const Patch& p) const {
    PagoHabitual c = *this;
    if (p.activo) c.activo = *p.activo;
    return c;
}
