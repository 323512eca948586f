/*
 * Turns a failed database answer into an IdentityError with a fixed code and a Spanish message for
 * the user. The checks run from the transport flags to the HTTP status, and a status without its
 * own branch ends as "unknown".
 */
#include "database_errors.h"

#include <QJsonObject>

namespace identitykit::detail {

IdentityError databaseError(const HttpAnswer& answer, const QString& path) {
    // Must come before the transport check: a request aborted by the timer before any status
    // arrived has both flags set, and would otherwise be reported as a failed connection.
    if (answer.timedOut)
        return IdentityError(QStringLiteral("network-error"), QStringLiteral("La base de datos no respondió a tiempo."));
    if (answer.transportFailed)
        return IdentityError(QStringLiteral("network-error"), QStringLiteral("No se pudo conectar con la base de datos."));
    // A body that is not JSON gives an empty text here, and the 400 branch then uses its own
    // message.
    const QString serverText = answer.json().object().value(QStringLiteral("error")).toString();
    if (answer.status == 401 || answer.status == 403)
        return IdentityError(QStringLiteral("permission-denied"),
                             QStringLiteral("Permiso denegado en la base de datos: ") + (path.isEmpty() ? QStringLiteral("/") : path),
                             answer.status);
    if (answer.status == 400)
        return IdentityError(QStringLiteral("invalid-argument"),
                             serverText.isEmpty() ? QStringLiteral("Solicitud no válida a la base de datos.") : serverText,
                             answer.status);
    if (answer.status == 429 || answer.status == 503)
        return IdentityError(QStringLiteral("unavailable"), QStringLiteral("La base de datos no está disponible por ahora."),
                             answer.status);
    return IdentityError(QStringLiteral("unknown"),
                         QStringLiteral("La base de datos respondió con un error (%1).").arg(answer.status), answer.status);
}

}  // namespace identitykit::detail
