/*
 * Builds an updated profile from a patch in which an empty field means keep, so a copy cannot turn
 * a known value back to absent.
 */
#include "domain/entities/user_profile.h"

UserProfile UserProfile::copyWith(const Patch& p) const {
    UserProfile u = *this;
    if (p.estadoAcceso) u.estadoAcceso = p.estadoAcceso;
    if (p.horaFin) u.horaFin = p.horaFin;
    if (p.horaInicio) u.horaInicio = p.horaInicio;
    if (p.idNegocio) u.idNegocio = p.idNegocio;
    if (p.nombre) u.nombre = *p.nombre;
    if (p.restringirFueraHorario) u.restringirFueraHorario = p.restringirFueraHorario;
    return u;
}
