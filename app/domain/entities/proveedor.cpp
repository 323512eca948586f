/*
 * Applies the supplier form to a copy. The first four values are overwritten unconditionally, so a
 * default-built Patch would empty the name and reset the credit days to 0.
 */
#include "domain/entities/proveedor.h"

Proveedor Proveedor::copyWith(const Patch& p) const {
    Proveedor c = *this;
    c.nombre = p.nombre;
    c.diasCredito = p.diasCredito;
    c.color = p.color;
    c.icono = p.icono;
    if (p.contactoNombre) c.contactoNombre = p.contactoNombre;
    if (p.telefono) c.telefono = p.telefono;
    if (p.email) c.email = p.email;
    if (p.direccion) c.direccion = p.direccion;
    if (p.rfc) c.rfc = p.rfc;
    if (p.notas) c.notas = p.notas;
    return c;
}
