/*
 * Builds a changed copy of a business and leaves the source as it was. The whole object is copied
 * first, then the tests below overwrite only what the patch gives, so an empty patch returns the
 * same values.
 */
#include "domain/entities/negocio.h"

Negocio Negocio::copyWith(const Patch& p) const {
    Negocio n = *this;
    // Each test asks whether a value was given, not what it is, so a given false or 0 is written
    // as well.
    if (p.anticipoReservaObligatorio) n.anticipoReservaObligatorio = *p.anticipoReservaObligatorio;
    if (p.demandaActual) n.demandaActual = *p.demandaActual;
    if (p.fidelidadActiva) n.fidelidadActiva = *p.fidelidadActiva;
    if (p.fidelidadMinimoPuntosCanje) n.fidelidadMinimoPuntosCanje = *p.fidelidadMinimoPuntosCanje;
    if (p.fidelidadPorcentajeAcumulacion) n.fidelidadPorcentajeAcumulacion = *p.fidelidadPorcentajeAcumulacion;
    if (p.fidelidadValorPunto) n.fidelidadValorPunto = *p.fidelidadValorPunto;
    if (p.fidelidadVencimientoMeses) n.fidelidadVencimientoMeses = *p.fidelidadVencimientoMeses;
    if (p.nombre) n.nombre = *p.nombre;
    if (p.porcentajeAnticipoReserva) n.porcentajeAnticipoReserva = *p.porcentajeAnticipoReserva;
    if (p.tarifaEnvioLlevar) n.tarifaEnvioLlevar = *p.tarifaEnvioLlevar;
    if (p.transferenciaActiva) n.transferenciaActiva = *p.transferenciaActiva;
    // From here on the patch's own wrapper is assigned; an unset one is skipped, so these fields
    // can be replaced but not emptied to none.
    if (p.transferenciaBanco) n.transferenciaBanco = p.transferenciaBanco;
    if (p.transferenciaBeneficiario) n.transferenciaBeneficiario = p.transferenciaBeneficiario;
    if (p.transferenciaCuentaClabe) n.transferenciaCuentaClabe = p.transferenciaCuentaClabe;
    if (p.transferenciaInstrucciones) n.transferenciaInstrucciones = p.transferenciaInstrucciones;
    if (p.urlLogo) n.urlLogo = p.urlLogo;
    if (p.urlPortada) n.urlPortada = p.urlPortada;
    return n;
}
