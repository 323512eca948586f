/*
 * Applies partial changes to a catalogue product and decides whether it counts as a car-wash
 * service.
 */
#include "domain/entities/producto.h"

Producto Producto::copyWith(const Patch& p) const {
    Producto c = *this;
    if (p.activo) c.activo = *p.activo;
    if (p.diasDisponible) c.diasDisponible = *p.diasDisponible;
    if (p.enStock) c.enStock = *p.enStock;
    if (p.horaDisponibleFin) c.horaDisponibleFin = *p.horaDisponibleFin;
    if (p.horaDisponibleInicio) c.horaDisponibleInicio = *p.horaDisponibleInicio;
    if (p.publicadoB2c) c.publicadoB2c = *p.publicadoB2c;
    // Replaces the whole list; a caller changing one variant must pass the others too.
    if (p.variantes) c.variantes = *p.variantes;
    return c;
}

bool Producto::esAutolavado() const {
    if (modalidadServicio == QStringLiteral("autolavado")) return true;
    // Inactive variants count as well, since only the presence of a vehicle size is tested.
    for (const ProductoVariante& v : variantes)
        if (v.tipoVehiculo) return true;
    return false;
}
