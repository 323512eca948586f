#include "domain/entities/solicitud_cancelacion.h"

SolicitudCancelacion SolicitudCancelacion::copyWith(const QString& nuevoEstado, const QString& autorizador,
                                                    const QString& /*autorizadoPorId*/,
                                                    const std::optional<QDateTime>& /*autorizadoEn*/,
                                                    const std::optional<QString>& nuevoMotivoRechazo) const {
    SolicitudCancelacion s = *this;
    s.estado = nuevoEstado;
    s.autorizadoPor = autorizador;
    s.autorizadoMetodo = QStringLiteral("remoto");
    if (nuevoMotivoRechazo) s.motivoRechazo = nuevoMotivoRechazo;
    return s;
}
