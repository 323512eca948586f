/*
 * Covers employees, roles and user profiles: who counts as being in shift, which role texts are
 * recognised, and how the rows are read and written. Employees built by one helper feed both the
 * shift checks and the round trip through the two row writers. The model tests start from literal
 * JSON, including a single printer whose slot depends on roles, and a nested profile or employee
 * row that supplies or overrides values. Values of the wrong type throw FormatException, whereas
 * missing ones take defaults.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "data/models/empleado_model.h"
#include "data/models/user_profile_model.h"
#include "domain/entities/empleado.h"
#include "domain/errors/format_exception.h"
#include "case_names.h"

namespace {

// By default the schedule is enforced and access is granted, so a case that passes only hours
// depends on nothing but those hours. A nullopt leaves that end of the shift unset.
Empleado conTurno(std::optional<QString> inicio, std::optional<QString> fin, bool restringir = true,
                  bool acceso = true) {
    Empleado e;
    e.id = QStringLiteral("e1");
    e.nombre = QStringLiteral("Ana");
    e.horaInicio = inicio;
    e.horaFin = fin;
    e.restringirFueraHorario = restringir;
    e.estadoAcceso = acceso;
    return e;
}

// The date is fixed because the shift checks vary only the time of day. The QDateTime is in local
// time.
QDateTime a(int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 15), QTime(h, m, s)); }

struct TurnoCase {
    const char* inicio;
    const char* fin;
    int h, m, s;
    bool esperado;
};
class EstaEnTurno : public ::testing::TestWithParam<TurnoCase> {};

TEST_P(EstaEnTurno, RespetaLosExtremosDelTurno) {
    const TurnoCase c = GetParam();
    const Empleado e = conTurno(QString::fromLatin1(c.inicio), QString::fromLatin1(c.fin));
    // The second argument says whether a register is open. It is false here, so an open register
    // cannot be what makes a case pass.
    EXPECT_EQ(e.estaEnTurno(a(c.h, c.m, c.s), false), c.esperado)
        << c.inicio << "-" << c.fin << " a las " << c.h << ":" << c.m;
}

// In minutes, 22:00 is 1320 and 06:00 is 360. With the start after the end, a time is in shift
// from the start onwards or up to the end: 23:30 (1410) and 05:59 (359) are in, 21:59 (1319) and
// 06:01 (361) are out. The end counts as a whole minute, so 06:00:59 is still in.
INSTANTIATE_TEST_SUITE_P(
    Turnos, EstaEnTurno,
    ::testing::Values(
        // Past midnight.
        TurnoCase{"22:00", "06:00", 23, 30, 0, true}, TurnoCase{"22:00", "06:00", 5, 59, 0, true},
        TurnoCase{"22:00", "06:00", 6, 0, 59, true}, TurnoCase{"22:00", "06:00", 6, 1, 0, false},
        TurnoCase{"22:00", "06:00", 21, 59, 0, false}, TurnoCase{"22:00", "06:00", 22, 0, 0, true},
        // Same day, both ends included; seconds in the stored texts do not count.
        TurnoCase{"09:00", "17:00", 9, 0, 0, true}, TurnoCase{"09:00:00", "17:00:00", 17, 0, 0, true},
        TurnoCase{"09:00:30", "17:00:30", 8, 59, 0, false}, TurnoCase{"09:00", "17:00", 17, 1, 0, false},
        // Start equal to end: always.
        TurnoCase{"08:00", "08:00", 3, 0, 0, true},
        // Unreadable: counts as in shift.
        TurnoCase{"xx:00", "17:00", 3, 0, 0, true}, TurnoCase{"9", "17:00", 3, 0, 0, true}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The checked time is part of the name because several cases share the same shift, and
        // GoogleTest needs a distinct name for each parameter.
        return testing_support::juntar("de", c.inicio, "a", c.fin, "son", QTime(c.h, c.m, c.s).toString(u"HH:mm:ss"));
    }));

TEST(EstaEnTurnoReglas, AccesoYHorarioNoDefinido) {
    // Revoked access wins over everything else: the hour lies inside the shift and a register is
    // open, yet the answer is false. The next line shows that lifting the schedule does not help
    // either.
    EXPECT_FALSE(conTurno(QStringLiteral("00:00"), QStringLiteral("23:59"), true, false).estaEnTurno(a(12, 0), true));
    EXPECT_FALSE(conTurno(std::nullopt, std::nullopt, false, false).estaEnTurno(a(12, 0), true));
    // With enforcement off, 23:00 counts as in shift although the stored hours end at 10:00.
    EXPECT_TRUE(conTurno(QStringLiteral("09:00"), QStringLiteral("10:00"), false).estaEnTurno(a(23, 0), false));
    // Enforced but not set: only while a register is open.
    EXPECT_TRUE(conTurno(std::nullopt, QStringLiteral("10:00")).estaEnTurno(a(23, 0), true));
    // One missing end is enough for the schedule to count as not set, as the case above shows with
    // only its start missing. Here both are missing and no register is open, so nothing lets the
    // employee in.
    EXPECT_FALSE(conTurno(std::nullopt, std::nullopt).estaEnTurno(a(23, 0), false));
}

TEST(UserRoleTest, TextosGuardadosExactos) {
    EXPECT_EQ(UserRole::fromString(QStringLiteral("admin")), UserRole::admin);
    // Matching is exact, including case. A text that is not recognised, such as "Admin" or the
    // camel case "superAdmin", becomes cliente instead of raising an error.
    EXPECT_EQ(UserRole::fromString(QStringLiteral("Admin")), UserRole::cliente);
    EXPECT_EQ(UserRole::fromString(QStringLiteral("super_admin")), UserRole::superAdmin);
    EXPECT_EQ(UserRole::fromString(QStringLiteral("superAdmin")), UserRole::cliente);
    EXPECT_EQ(UserRole::fromString(QStringLiteral("fleet_manager_pending")), UserRole::fleetManagerPending);
    EXPECT_EQ(UserRole::fromString(QString()), UserRole::cliente);
    // value() is the stored text and the one fromString reads back. name() and toString() give
    // other spellings: feeding "superAdmin" to fromString would yield cliente.
    EXPECT_EQ(UserRole(UserRole::superAdmin).value(), QStringLiteral("super_admin"));
    EXPECT_EQ(UserRole(UserRole::superAdmin).name(), QStringLiteral("superAdmin"));
    EXPECT_EQ(UserRole(UserRole::cocinero).value(), QStringLiteral("cocinero"));
    EXPECT_EQ(UserRole(UserRole::superAdmin).toString(), QStringLiteral("UserRole.superAdmin"));
}

// The older shape holds a single printer whose own role says what it is for, so the reader has to
// choose between the kitchen and register slots.
QJsonObject impresoraAntigua(const char* rol) {
    return QJsonObject{{"id", "p1"}, {"name", "Cocina"}, {"role", QString::fromLatin1(rol)}, {"address", "10.0.0.9"}};
}

TEST(EmpleadoModelTest, ImpresoraEnFormaAntigua) {
    QJsonObject row{{"id", "e1"}, {"rol", "mesero"}, {"impresora", impresoraAntigua("cocina")}};
    Empleado e = EmpleadoModel::fromJson(row);
    ASSERT_TRUE(e.impresoraCocina);
    EXPECT_FALSE(e.impresoraCaja);
    EXPECT_EQ(e.impresoraCocina->address, QStringLiteral("10.0.0.9"));

    // A printer marked "mixta" does not settle the slot by itself, so the employee's role decides.
    // For a mesero it goes to the register slot only; once the role below becomes cocinero, it
    // goes to the kitchen slot.
    row[QStringLiteral("impresora")] = impresoraAntigua("mixta");
    e = EmpleadoModel::fromJson(row);
    EXPECT_TRUE(e.impresoraCaja);
    EXPECT_FALSE(e.impresoraCocina);

    row[QStringLiteral("rol")] = QStringLiteral("cocinero");
    EXPECT_TRUE(EmpleadoModel::fromJson(row).impresoraCocina);
}

TEST(EmpleadoModelTest, BloqueDeImpresorasAlEscribir) {
    Empleado e = conTurno(std::nullopt, std::nullopt);
    // With no printers and untouched flags the key is still present, holding null. An absent key
    // would give Undefined, for which isNull() is false.
    EXPECT_TRUE(EmpleadoModel::toEmpleadosNegocioJson(e, QStringLiteral("n1")).value(QStringLiteral("impresora")).isNull());
    e.modoGeneral = true;
    const QJsonObject imp =
        EmpleadoModel::toEmpleadosNegocioJson(e, QStringLiteral("n1")).value(QStringLiteral("impresora")).toObject();
    // The whole key list is compared, so a printer that is not set must not appear even as null.
    // QJsonObject returns its keys sorted, which fixes the expected order.
    EXPECT_EQ(imp.keys(), (QStringList{QStringLiteral("enviar_comanda"), QStringLiteral("modo_general")}));
    EXPECT_TRUE(imp.value(QStringLiteral("modo_general")).toBool());
}

TEST(EmpleadoModelTest, IdaYVueltaPorAmbasFilas) {
    Empleado e = conTurno(QStringLiteral("22:00"), QStringLiteral("06:00"));
    e.email = QStringLiteral("ana@ejemplo.mx");
    e.telefono = QStringLiteral("5512345678");
    e.rol = UserRole::cajero;
    e.accesoErp = true;
    e.filtroKds = QJsonObject{{"mesaId", "m7"}, {"mesaNombre", "Terraza 7"}};
    PrinterConfig caja;
    caja.id = QStringLiteral("p1");
    e.impresoraCaja = caja;
    e.enviarComanda = false;
    // An old, fixed date guarantees that it differs from the time of reading, which the inequality
    // further down relies on.
    e.creadoEn = QDateTime(QDate(2020, 1, 1), QTime(0, 0));

    // Pay settings live in their own administrators-only table, never in the employee row.
    Empleado conSueldo = e;
    // Pay values go on a copy because e is later compared as a whole with what is read back, and
    // values that are never written could not return.
    conSueldo.sueldoBase = 1500.5;
    conSueldo.periodoPago = QStringLiteral("quincenal");
    conSueldo.idGrupo = QStringLiteral("g1");
    conSueldo.topeRetencion = 30;
    const QJsonObject sinSueldo = EmpleadoModel::toEmpleadosNegocioJson(conSueldo, QStringLiteral("n1"));
    for (const char* clave : {"sueldo_base", "periodo_pago", "id_grupo", "tope_retencion"})
        EXPECT_FALSE(sinSueldo.contains(QLatin1String(clave))) << clave;

    // The reader expects the profile nested under "profiles" inside the employee row. Putting the
    // output of both writers together in that shape lets the comparison cover fields whichever of
    // the two rows holds them.
    QJsonObject row = EmpleadoModel::toEmpleadosNegocioJson(e, QStringLiteral("n1"));
    row.insert(QStringLiteral("profiles"), EmpleadoModel::toProfilesJson(e, QStringLiteral("n1")));
    Empleado leido = EmpleadoModel::fromJson(row);
    EXPECT_NE(leido.creadoEn, e.creadoEn);  // not written: the time of reading
    // The one expected difference is evened out so that the equality below can check the rest of
    // the employee. A new field that is compared but not written would fail there if this test
    // gave it a value other than its default.
    leido.creadoEn = e.creadoEn;
    EXPECT_EQ(leido, e);
    // The table id and name are not stored separately: both are taken from the mesaId and
    // mesaNombre entries of filtroKds.
    EXPECT_EQ(leido.mesaId(), QStringLiteral("m7"));
    EXPECT_EQ(leido.mesaNombre(), QStringLiteral("Terraza 7"));
}

TEST(EmpleadoModelTest, ValoresPorOmisionYTipos) {
    // The outer row has no id or name of its own, so both come from the nested profile. The
    // remaining checks pin the defaults, among them access granted and a retention cap of 50.
    const Empleado e = EmpleadoModel::fromJson(QJsonObject{{"profiles", QJsonObject{{"id", "p9"}, {"display_name", "Luis"}}}});
    EXPECT_EQ(e.id, QStringLiteral("p9"));
    EXPECT_EQ(e.nombre, QStringLiteral("Luis"));
    EXPECT_EQ(e.rol, UserRole::cliente);
    EXPECT_TRUE(e.estadoAcceso);
    EXPECT_TRUE(e.enviarComanda);
    EXPECT_EQ(e.topeRetencion, 50);
    EXPECT_EQ(e.periodoPago, QStringLiteral("semanal"));
    EXPECT_FALSE(e.mesaId());
    // Types are strict here: "si" is not accepted as a boolean, and on the next line a numeric id
    // is refused rather than turned into text.
    EXPECT_THROW(EmpleadoModel::fromJson(QJsonObject{{"id", "e1"}, {"estado_acceso", "si"}}), FormatException);
    EXPECT_THROW(EmpleadoModel::fromJson(QJsonObject{{"id", 5}}), FormatException);
    EXPECT_THROW(EmpleadoModel::fromJson(QJsonObject{{"id", "e1"}, {"creado_en", "ayer"}}), FormatException);
}

TEST(EmpleadoTest, CopyWithSoloCambiaLoDado) {
    const Empleado e = conTurno(QStringLiteral("09:00"), QStringLiteral("17:00"));
    // Giving false must count as a given value, not as "leave unchanged". Designated initializers
    // have to follow the declaration order of the fields, so reordering that struct can stop calls
    // like this from compiling.
    const Empleado c = e.copyWith({.estadoAcceso = false, .pinAcceso = QStringLiteral("x")});
    EXPECT_FALSE(c.estadoAcceso);
    EXPECT_EQ(c.pinAcceso, QStringLiteral("x"));
    EXPECT_EQ(c.horaInicio, e.horaInicio);
    EXPECT_EQ(c.copyWith({}), c);
}

TEST(UserProfileModelTest, SinFilaDeEmpleado) {
    // An empty employee array is valid. Role and business then come from the profile itself, the
    // name falls back to "Usuario" and the shift start stays unset.
    const UserProfile u = UserProfileModel::fromJson(QJsonObject{
        {"id", "u1"}, {"rol", "admin"}, {"id_negocio", "n1"}, {"empleados_negocio", QJsonArray()}});
    EXPECT_EQ(u.nombre, QStringLiteral("Usuario"));
    EXPECT_EQ(u.rol, UserRole::admin);
    EXPECT_EQ(u.idNegocio, QStringLiteral("n1"));
    EXPECT_FALSE(u.estadoAcceso);
    EXPECT_FALSE(u.horaInicio);
    EXPECT_FALSE(u.negocioBloqueado);
}

TEST(UserProfileModelTest, FilaDeEmpleadoYNegocioBloqueado) {
    // Profile and employee row disagree on purpose: name, role and business are all expected from
    // the employee row, so "cajero" beats "admin" and "n2" beats "n0". The blocked flag comes from
    // the nested business object.
    const UserProfile u = UserProfileModel::fromJson(QJsonObject{
        {"id", "u1"}, {"display_name", "Perfil"}, {"rol", "admin"}, {"id_negocio", "n0"},
        {"negocios", QJsonObject{{"bloqueado", true}}},
        {"empleados_negocio", QJsonArray{QJsonObject{{"nombre_pos", "Caja 1"}, {"rol", "cajero"},
                                                     {"id_negocio", "n2"}, {"estado_acceso", false},
                                                     {"hora_inicio", "08:00"}}}}});
    EXPECT_EQ(u.nombre, QStringLiteral("Caja 1"));
    EXPECT_EQ(u.rol, UserRole::cajero);
    EXPECT_EQ(u.idNegocio, QStringLiteral("n2"));
    EXPECT_EQ(u.estadoAcceso, false);
    EXPECT_EQ(u.horaInicio, QStringLiteral("08:00"));
    EXPECT_TRUE(u.negocioBloqueado);
    // A name alone is not enough: without an id the profile is refused instead of being given a
    // default.
    EXPECT_THROW(UserProfileModel::fromJson(QJsonObject{{"display_name", "x"}}), FormatException);
}

}  // namespace
