/*
 * Returns a copy of the settings with the patch's values laid over it; idNegocio and actualizadoEn
 * always carry over.
 */
#include "domain/entities/erp_configuracion.h"

ErpConfiguracion ErpConfiguracion::copyWith(const Patch& p) const {
    ErpConfiguracion c = *this;
    if (p.monedaSimbolo) c.monedaSimbolo = *p.monedaSimbolo;
    if (p.monedaCodigo) c.monedaCodigo = *p.monedaCodigo;
    if (p.idGrupoPredeterminado) c.idGrupoPredeterminado = *p.idGrupoPredeterminado;
    // The whole list is replaced, not merged by group, so a patch must carry every share to keep.
    if (p.prorrateoPredeterminado) c.prorrateoPredeterminado = *p.prorrateoPredeterminado;
    if (p.diasAnticipacionRecordatorio) c.diasAnticipacionRecordatorio = *p.diasAnticipacionRecordatorio;
    if (p.exigirPinErp) c.exigirPinErp = *p.exigirPinErp;
    if (p.notificacionesLocales) c.notificacionesLocales = *p.notificacionesLocales;
    return c;
}
