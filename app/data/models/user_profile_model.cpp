/*
 * Builds a user profile from a user row and the business and employee rows embedded in it. The
 * employee's name, role and business id take precedence over the user's own, while the access and
 * schedule fields come only from the employee row.
 */
#include "data/models/user_profile_model.h"

#include <QtCore/QJsonArray>

#include "data/models/row_reader.h"

UserProfile UserProfileModel::fromJson(const QJsonObject& row) {
    const RowReader r(row, QStringLiteral("UserProfile"));
    UserProfile u;

    const QJsonValue negocio = row.value(QStringLiteral("negocios"));
    if (negocio.isObject()) {
        const QJsonValue b = negocio.toObject().value(QStringLiteral("bloqueado"));
        // Only a JSON true blocks; a missing value, 1 or "true" reads as not blocked.
        u.negocioBloqueado = b.isBool() && b.toBool();
    }

    std::optional<QJsonObject> empleado;
    // The embedded employee may be an object or a list; of a list just the first element counts,
    // and an empty one means no employee.
    const QJsonValue en = row.value(QStringLiteral("empleados_negocio"));
    if (en.isObject()) empleado = en.toObject();
    else if (en.isArray() && !en.toArray().isEmpty() && en.toArray().first().isObject())
        empleado = en.toArray().first().toObject();

    u.id = r.requiredString(QStringLiteral("id"));
    u.email = r.optString(QStringLiteral("email"));
    u.telefono = r.optString(QStringLiteral("telefono"));

    std::optional<QString> nombrePos, rolE, negocioE;
    if (empleado) {
        const RowReader e(*empleado, QStringLiteral("UserProfile.empleados_negocio"));
        u.estadoAcceso = e.optBoolean(QStringLiteral("estado_acceso"));
        u.restringirFueraHorario = e.optBoolean(QStringLiteral("restringir_fuera_horario"));
        u.horaInicio = e.optString(QStringLiteral("hora_inicio"));
        u.horaFin = e.optString(QStringLiteral("hora_fin"));
        nombrePos = e.optString(QStringLiteral("nombre_pos"));
        rolE = e.optString(QStringLiteral("rol"));
        negocioE = e.optString(QStringLiteral("id_negocio"));
    }
    // Presence decides, not content: an empty nombre_pos still wins over display_name.
    u.nombre = nombrePos ? *nombrePos : r.string(QStringLiteral("display_name"), QStringLiteral("Usuario"));
    u.rol = UserRole::fromString(rolE ? *rolE : r.string(QStringLiteral("rol")));
    u.idNegocio = negocioE ? negocioE : r.optString(QStringLiteral("id_negocio"));
    return u;
}
