/*
 * Applies partial edits to a delivery address and builds its one-line summary.
 */
#include "domain/entities/direccion_cliente.h"

#include <QtCore/QStringList>

DireccionCliente DireccionCliente::copyWith(const Patch& p) const {
    DireccionCliente d = *this;
    if (p.calleNumero) d.calleNumero = *p.calleNumero;
    if (p.colonia) d.colonia = *p.colonia;
    if (p.esPredeterminada) d.esPredeterminada = *p.esPredeterminada;
    // Latitude and longitude are patched independently, so a caller moving the address must set
    // both.
    if (p.latitud) d.latitud = p.latitud;
    if (p.linkMaps) d.linkMaps = p.linkMaps;
    if (p.longitud) d.longitud = p.longitud;
    if (p.referencias) d.referencias = p.referencias;
    if (p.tipoDomicilio) d.tipoDomicilio = *p.tipoDomicilio;
    return d;
}

QString DireccionCliente::resumen() const {
    QStringList parts;
    // Trimming serves the blank test alone; the text is added with its own spaces.
    if (!calleNumero.trimmed().isEmpty()) parts << calleNumero;
    if (!colonia.trimmed().isEmpty()) parts << colonia;
    return parts.join(QStringLiteral(", "));
}
