#pragma once
// Who may act in which business: the owner (negocios.id_profile), an employee
// whose access is on (a row in empleados_negocio) or a super administrator
// (profiles.rol), judged on the live rows.

#include "backend/identity/standin_db.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace identity {

class BusinessAccess {
public:
    explicit BusinessAccess(StandinDb& db) : db_(db) {}

    static bool isUuid(const QString& text);

    QCoro::Task<bool> belongsTo(QString uid, QString idNegocio);
    QCoro::Task<bool> isSuperAdmin(QString uid);
    // Owner of a business, administrator of one (employee role "admin"), or a
    // profile with role "admin" or "super_admin".
    QCoro::Task<bool> isAdminOrOwner(QString uid);
    // The identity's role in a business: "super_admin", "admin" for its owner, else
    // its employee role there while its access is on; nothing when it has none.
    QCoro::Task<std::optional<QString>> rolEn(QString uid, QString idNegocio);
    // The fleet the identity administers (the oldest when several); nothing when none.
    QCoro::Task<std::optional<QString>> flotillaAdministrada(QString uid);
    // The identity's own business: the profile's, else the first owned (by
    // name), else the first where it is employed; nothing when none.
    QCoro::Task<std::optional<QString>> ownBusiness(QString uid);

    // The acting employee of a grant id presented by uid for the business: nothing
    // when the id is forged, expired, ended, of another identity or business.
    struct ActingEmployee {
        QString ref;  // the grant's row, not its secret
        QString idEmpleado;
        QString rol;
        qint64 endsAt = 0;  // seconds since the epoch
        QString idFlotilla;  // fleet grants only
    };
    QCoro::Task<std::optional<ActingEmployee>> actingEmployee(QString uid, QString idNegocio, QString grantId);
    // The acting member of a fleet grant id presented by uid (its manager): nothing
    // when the id is forged, expired, ended, of another identity, or the operator
    // was switched off. `idFlotilla` names the fleet.
    QCoro::Task<std::optional<ActingEmployee>> actingFleetMember(QString uid, QString grantId);

private:
    StandinDb& db_;
};

}  // namespace identity
