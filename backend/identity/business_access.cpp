/*
 * Answers questions of membership, role and acting employee by querying the database on every
 * call; nothing is cached, so a change of rights shows in the next answer. Each query method first
 * turns away empty or malformed input without a query, then reads a single row. A refusal is false
 * or an empty optional.
 */
#include "backend/identity/business_access.h"

#include <QRegularExpression>

namespace identity {

// Guards the ::uuid casts in the queries: a malformed id is answered as "no" instead of raising a
// database error. It takes the hyphenated form in either case, without braces.
bool BusinessAccess::isUuid(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re.match(text).hasMatch();
}

// The strings are taken by value, here and in the other queries, because a coroutine keeps its own
// copies while suspended; a reference could outlive what the caller passed.
QCoro::Task<bool> BusinessAccess::belongsTo(QString uid, QString idNegocio) {
    if (uid.isEmpty() || !isUuid(idNegocio)) co_return false;
    // The rule the policies and functions apply on every request, on the live rows.
    const auto r = co_await db_.sql("select interno.miembro_vivo($1, $2::uuid)::text", dbText(uid), dbText(idNegocio));
    co_return r.rowCount() == 1 && r.text(0, 0) == "true";
}

QCoro::Task<bool> BusinessAccess::isSuperAdmin(QString uid) {
    if (uid.isEmpty()) co_return false;
    const auto r = co_await db_.sql(
        "select exists (select 1 from public.profiles p where p.id = $1 and p.rol = 'super_admin')::text", dbText(uid));
    co_return r.rowCount() == 1 && r.text(0, 0) == "true";
}

// Not tied to one business: a single match in the three tables is enough. Use rolEn() for the role
// in a given business.
QCoro::Task<bool> BusinessAccess::isAdminOrOwner(QString uid) {
    if (uid.isEmpty()) co_return false;
    const auto r = co_await db_.sql(
        "select (exists (select 1 from public.negocios n where n.id_profile = $1) "
        "     or exists (select 1 from public.empleados_negocio e where e.id = $1 and e.rol = 'admin') "
        "     or exists (select 1 from public.profiles p where p.id = $1 and p.rol in ('admin', 'super_admin')))::text", dbText(uid));
    co_return r.rowCount() == 1 && r.text(0, 0) == "true";
}

// The order of the cases is the precedence: a super administrator who also owns the business gets
// "super_admin", and an owner who is also its employee gets "admin". The first case also requires
// the business to exist. "is not false" counts a null estado_acceso as access on.
QCoro::Task<std::optional<QString>> BusinessAccess::rolEn(QString uid, QString idNegocio) {
    if (uid.isEmpty() || !isUuid(idNegocio)) co_return std::nullopt;
    const auto r = co_await db_.sql(
        "select case "
        "  when exists (select 1 from public.profiles p where p.id = $1 and p.rol = 'super_admin') "
        "   and exists (select 1 from public.negocios n where n.id = $2::uuid) then 'super_admin' "
        "  when exists (select 1 from public.negocios n where n.id = $2::uuid and n.id_profile = $1) then 'admin' "
        "  else (select e.rol from public.empleados_negocio e where e.id = $1 and e.id_negocio = $2::uuid "
        "          and e.estado_acceso is not false) end",
        dbText(uid), dbText(idNegocio));
    // A select without "from" returns its row in any case, so having no role shows as a null in
    // that row and not as zero rows.
    if (r.rowCount() == 0 || !r.at(0, 0)) co_return std::nullopt;
    co_return QString::fromUtf8(r.text(0, 0));
}

// The id breaks ties between equal creation times, so repeated calls choose the same fleet.
QCoro::Task<std::optional<QString>> BusinessAccess::flotillaAdministrada(QString uid) {
    if (uid.isEmpty()) co_return std::nullopt;
    const auto r = co_await db_.sql(
        "select f.id::text from public.flotillas f where f.id_administrador = $1 order by f.creado_en, f.id limit 1",
        dbText(uid));
    if (r.rowCount() == 0) co_return std::nullopt;
    co_return QString::fromUtf8(r.text(0, 0));
}

// Candidates from three sources are ranked by "orden" (0 profile, 1 owned, 2 employed) and then by
// "nombre", which holds the business name for owned ones and the creation time for employments.
// The membership filter covers them all: if the profile's business fails it, the first owned one
// by name that passes is taken.
QCoro::Task<std::optional<QString>> BusinessAccess::ownBusiness(QString uid) {
    if (uid.isEmpty()) co_return std::nullopt;
    const auto r = co_await db_.sql(
        "select id::text from ("
        "  select p.id_negocio as id, 0 as orden, '' as nombre from public.profiles p "
        "   where p.id = $1 and p.id_negocio is not null "
        "     and (p.rol = 'super_admin' "
        "          or exists (select 1 from public.negocios n where n.id = p.id_negocio and n.id_profile = $1) "
        "          or exists (select 1 from public.empleados_negocio e where e.id = $1 and e.id_negocio = p.id_negocio)) "
        "  union all select n.id, 1, n.nombre from public.negocios n where n.id_profile = $1 "
        "  union all select e.id_negocio, 2, e.creado_en::text from public.empleados_negocio e where e.id = $1"
        ") x where interno.miembro_vivo($1, x.id) order by orden, nombre limit 1", dbText(uid));
    if (r.rowCount() == 0) co_return std::nullopt;
    co_return QString::fromUtf8(r.text(0, 0));
}

QCoro::Task<std::optional<BusinessAccess::ActingEmployee>> BusinessAccess::actingEmployee(QString uid, QString idNegocio,
                                                                                         QString grantId) {
    // The length cap keeps oversized ids from reaching the database.
    if (uid.isEmpty() || !isUuid(idNegocio) || grantId.isEmpty() || grantId.size() > 128) co_return std::nullopt;
    // The expiry is rounded down to whole seconds: a grant ending at 1900.7 gives 1900, so a token
    // cut to it does not outlast the grant.
    const auto r = co_await db_.sql(
        "select ref::text, id_empleado, rol, floor(extract(epoch from vence_en))::bigint::text "
        "  from interno.claims_concesion($3, $1, $2::uuid)", dbText(uid), dbText(idNegocio), dbText(grantId));
    if (r.rowCount() != 1) co_return std::nullopt;
    co_return ActingEmployee{QString::fromUtf8(r.text(0, 0)), QString::fromUtf8(r.text(0, 1)),
                             QString::fromUtf8(r.text(0, 2)), QByteArray(r.text(0, 3)).toLongLong()};
}

// The fleet counterpart of actingEmployee(): no business is asked for, and a fifth column fills
// idFlotilla, which the minter turns into a claim.
QCoro::Task<std::optional<BusinessAccess::ActingEmployee>> BusinessAccess::actingFleetMember(QString uid,
                                                                                            QString grantId) {
    if (uid.isEmpty() || grantId.isEmpty() || grantId.size() > 128) co_return std::nullopt;
    const auto r = co_await db_.sql(
        "select ref::text, id_empleado, rol, floor(extract(epoch from vence_en))::bigint::text, id_flotilla::text "
        "  from interno.claims_concesion_flotilla($2, $1)", dbText(uid), dbText(grantId));
    if (r.rowCount() != 1) co_return std::nullopt;
    co_return ActingEmployee{QString::fromUtf8(r.text(0, 0)), QString::fromUtf8(r.text(0, 1)),
                             QString::fromUtf8(r.text(0, 2)), QByteArray(r.text(0, 3)).toLongLong(),
                             QString::fromUtf8(r.text(0, 4))};
}

}  // namespace identity
