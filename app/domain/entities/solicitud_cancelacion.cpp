/*
 * Records an administrator's answer on a copy of a request, leaving the original untouched.
 */
#include "domain/entities/solicitud_cancelacion.h"

SolicitudCancelacion SolicitudCancelacion::copyWith(const QString& nuevoEstado, const QString& autorizador,
                                                    const QString& idAutorizador, const QString& metodo,
                                                    const QDateTime& momento,
                                                    const std::optional<QString>& nuevoMotivoRechazo) const {
    // The request's own data, such as folio, total and draftJson, carries over unchanged.
    SolicitudCancelacion s = *this;
    s.estado = nuevoEstado;
    s.autorizadoPor = autorizador;
    s.autorizadoPorId = idAutorizador;
    s.autorizadoMetodo = metodo;
    s.autorizadoEn = momento;
    // This method can replace a stored reason but cannot clear it, since none means keep.
    if (nuevoMotivoRechazo) s.motivoRechazo = nuevoMotivoRechazo;
    return s;
}
