/*
 * Copies a category and overwrites the fields the patch sets; an empty day list counts as set and
 * replaces the old one.
 */
#include "domain/entities/categoria.h"

Categoria Categoria::copyWith(const Patch& p) const {
    Categoria c = *this;
    if (p.diasDisponible) c.diasDisponible = *p.diasDisponible;
    if (p.horaDisponibleFin) c.horaDisponibleFin = *p.horaDisponibleFin;
    if (p.horaDisponibleInicio) c.horaDisponibleInicio = *p.horaDisponibleInicio;
    if (p.publicadoB2c) c.publicadoB2c = *p.publicadoB2c;
    return c;
}
