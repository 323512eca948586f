/*
 * Returns a changed copy of a category, leaving the source untouched and keeping the value of
 * whatever the patch leaves unset.
 */
#include "domain/entities/erp_categoria.h"

ErpCategoria ErpCategoria::copyWith(const Patch& p) const {
    ErpCategoria c = *this;
    if (p.idCategoriaErp) c.idCategoriaErp = *p.idCategoriaErp;
    if (p.idNegocio) c.idNegocio = *p.idNegocio;
    // The outer optional says whether to change the parent; the inner one is the new value, so an
    // inner none turns a sub-category into a principal one.
    if (p.idCategoriaPadre) c.idCategoriaPadre = *p.idCategoriaPadre;
    if (p.idProveedor) c.idProveedor = *p.idProveedor;
    if (p.idEmpleado) c.idEmpleado = *p.idEmpleado;
    if (p.esSistema) c.esSistema = *p.esSistema;
    if (p.idGrupo) c.idGrupo = *p.idGrupo;
    if (p.nombre) c.nombre = *p.nombre;
    if (p.tipo) c.tipo = *p.tipo;
    if (p.icono) c.icono = *p.icono;
    if (p.color) c.color = *p.color;
    if (p.presupuestoMensual) c.presupuestoMensual = *p.presupuestoMensual;
    if (p.orden) c.orden = *p.orden;
    if (p.activo) c.activo = *p.activo;
    return c;
}
