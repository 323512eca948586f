/*
 * Copies the module settings and overwrites those the patch sets. Each test asks whether the
 * optional holds a value, not what the value is, so a patch of false does switch a module off and
 * 0 does replace a number.
 */
#include "domain/entities/configuracion_modulos.h"

ConfiguracionModulos ConfiguracionModulos::copyWith(const Patch& p) const {
    ConfiguracionModulos c = *this;
    if (p.capacidadSimultaneaReserva) c.capacidadSimultaneaReserva = *p.capacidadSimultaneaReserva;
    if (p.codigoBarras) c.codigoBarras = *p.codigoBarras;
    if (p.controlInventario) c.controlInventario = *p.controlInventario;
    if (p.impresoras) c.impresoras = *p.impresoras;
    if (p.intervaloReservaMinutos) c.intervaloReservaMinutos = *p.intervaloReservaMinutos;
    if (p.mesas) c.mesas = *p.mesas;
    if (p.modificadores) c.modificadores = *p.modificadores;
    if (p.modoKds) c.modoKds = *p.modoKds;
    if (p.periodoPromedioLavado) c.periodoPromedioLavado = *p.periodoPromedioLavado;
    if (p.serviciosAgenda) c.serviciosAgenda = *p.serviciosAgenda;
    if (p.ventaAGranel) c.ventaAGranel = *p.ventaAGranel;
    return c;
}
