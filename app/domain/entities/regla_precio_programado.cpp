/*
 * Decides when a scheduled price rule is in force and what it does to a price. Times are compared
 * as minutes since midnight, which lets a window run past midnight. estaActivaEn and aplicarAjuste
 * do not call each other: aplicarAjuste ignores the schedule and the active flag, so the caller
 * checks those first.
 */
#include "domain/entities/regla_precio_programado.h"

int ReglaPrecioProgramado::minutosDesdeMedianoche(const QString& hora) {
    const QStringList parts = hora.trimmed().split(QLatin1Char(':'));
    bool ok = false;
    int horas = parts.value(0).toInt(&ok);
    if (!ok) horas = 0;
    int minutos = horas * 60;
    if (parts.size() > 1) {
        const int m = parts.at(1).toInt(&ok);
        if (ok) minutos += m;
    }
    return minutos;
}

double ReglaPrecioProgramado::aplicarAjuste(double base) const {
    // A free item stays free, even under a fixed raise.
    if (base <= 0) return base;
    // With valor 20 and base 50, a percentage gives 10 and a fixed amount gives 20.
    const double monto = unidadCalculo == UnidadCalculoPrecio::porcentaje ? valor / 100.0 * base : valor;
    if (tipoAjuste == TipoAjustePrecio::aumento) return base + monto;
    const double precio = base - monto;
    return precio < 0 ? 0 : precio;
}

bool ReglaPrecioProgramado::cruzaMedianoche() const {
    return minutosDesdeMedianoche(horaFin) < minutosDesdeMedianoche(horaInicio);
}

bool ReglaPrecioProgramado::estaActivaEn(const QDateTime& momento) const {
    if (!activo) return false;
    const int m = momento.time().hour() * 60 + momento.time().minute();
    const int s = minutosDesdeMedianoche(horaInicio);
    const int e = minutosDesdeMedianoche(horaFin);
    const int dia = momento.date().dayOfWeek();  // 1 = Monday
    // Both ends are inclusive and seconds are dropped, so a window ending at 12:00 still holds at
    // 12:00:59.
    if (e >= s) return diasSemana.contains(dia) && s <= m && m <= e;
    const int anterior = dia == 1 ? 7 : dia - 1;
    // An overnight window belongs to the day it starts. For 22:00 to 02:00 on Fridays (5),
    // Saturday 01:30 gives m = 90 and anterior = 5, and 90 <= 120 matches.
    return (diasSemana.contains(dia) && m >= s) || (diasSemana.contains(anterior) && m <= e);
}

ReglaPrecioProgramado ReglaPrecioProgramado::copyWith(const Patch& p) const {
    ReglaPrecioProgramado r = *this;
    if (p.activo) r.activo = *p.activo;
    if (p.aplicaB2c) r.aplicaB2c = *p.aplicaB2c;
    if (p.aplicaPos) r.aplicaPos = *p.aplicaPos;
    if (p.diasSemana) r.diasSemana = *p.diasSemana;
    if (p.horaFin) r.horaFin = *p.horaFin;
    if (p.horaInicio) r.horaInicio = *p.horaInicio;
    if (p.idsCategorias) r.idsCategorias = *p.idsCategorias;
    if (p.idsProductos) r.idsProductos = *p.idsProductos;
    if (p.momentoAplicacion) r.momentoAplicacion = *p.momentoAplicacion;
    if (p.nombre) r.nombre = *p.nombre;
    if (p.tipoAjuste) r.tipoAjuste = *p.tipoAjuste;
    if (p.unidadCalculo) r.unidadCalculo = *p.unidadCalculo;
    if (p.valor) r.valor = *p.valor;
    return r;
}
