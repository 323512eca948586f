/*
 * Keeps the texts of each role in one table, which serves both writing and reading, so the two
 * directions cannot drift apart.
 */
#include "domain/enums/user_role.h"

namespace {
// stored is the text for rows, name the declared one; both are decoded as Latin-1, so they must
// stay within it.
struct Entry { UserRole::Value value; const char* stored; const char* name; };
// Order of fromString's tests.
constexpr Entry kEntries[] = {
    {UserRole::admin, "admin", "admin"},
    {UserRole::cajero, "cajero", "cajero"},
    {UserRole::mesero, "mesero", "mesero"},
    {UserRole::cocinero, "cocinero", "cocinero"},
    {UserRole::repartidor, "repartidor", "repartidor"},
    {UserRole::superAdmin, "super_admin", "superAdmin"},
    {UserRole::autoservicio, "autoservicio", "autoservicio"},
    {UserRole::fleetManager, "fleet_manager", "fleetManager"},
    {UserRole::fleetManagerPending, "fleet_manager_pending", "fleetManagerPending"},
    {UserRole::fleetOperator, "fleet_operator", "fleetOperator"},
    {UserRole::cliente, "cliente", "cliente"},
};

// Searches by value because the table order differs from the enum: cliente has ordinal 5 but
// stands last.
const Entry& entryOf(UserRole::Value v) {
    for (const Entry& e : kEntries)
        if (e.value == v) return e;
    // The last entry doubles as the fallback for an unlisted value, so cliente must remain last.
    return kEntries[std::size(kEntries) - 1];
}
}  // namespace

QString UserRole::value() const { return QString::fromLatin1(entryOf(v_).stored); }

QString UserRole::name() const { return QString::fromLatin1(entryOf(v_).name); }

QString UserRole::toString() const { return QStringLiteral("UserRole.") + name(); }

UserRole UserRole::fromString(const QString& text) {
    // cliente is skipped because the final return already yields it.
    for (const Entry& e : kEntries)
        if (e.value != cliente && text == QLatin1String(e.stored)) return e.value;
    return cliente;
}
