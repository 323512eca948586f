/*
 * Turns the stored authorisation code of a log entry into the label people read. Matching is exact
 * and case-sensitive.
 */
#include "domain/entities/registro_actividad.h"

QString RegistroActividad::metodoAutorizacionLegible() const {
    // An absent method becomes an empty text, which matches no code and so shares the final label
    // with unknown ones.
    const QString m = metodoAutorizacion.value_or(QString());
    if (m == QStringLiteral("pin")) return QStringLiteral("PIN Administrador");
    if (m == QStringLiteral("pin_cajero")) return QStringLiteral("PIN Cajero (Informativo)");
    if (m == QStringLiteral("remoto")) return QStringLiteral("Autorización Remota (Notificación)");
    if (m == QStringLiteral("admin_directo")) return QStringLiteral("Admin Directo");
    if (m == QStringLiteral("sistema")) return QStringLiteral("Sistema Automático");
    return QStringLiteral("No especificado");
}
