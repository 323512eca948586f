/*
 * Checks how cash register rows, cash movements and tip records are read from JSON and, for the
 * first two, written back. Tests start from a small valid row, change one or two keys and look at
 * the entity or the exception that results. Absent optional values get defaults, whereas a number
 * sent as text is refused with FormatException. Dates keep their UTC or local form through a write
 * and a read.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/corte_caja_model.h"
#include "data/models/deuda_propina_model.h"
#include "data/models/movimiento_caja_model.h"
#include "data/models/movimiento_propina_historial_model.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/format_exception.h"

namespace {

// Text that does not parse gives an empty object and no error, so a typo in a literal shows up as
// missing fields.
QJsonObject jsonCorte(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Base row shared by the tests, which insert further keys into a copy. Inserting an existing key
// replaces its value.
constexpr const char* kCorte = R"({"id_corte":"c1","id_negocio":"n1","id_usuario":"u1",
    "fecha_apertura":"2026-04-01T08:00:00Z","fondo_inicial":500,"estado":"abierta"})";

// An empty map in empleados_negocio still wins over profiles, so no name is found. Once that value
// is a string it is skipped and profiles supplies Ana. A nombre_usuario on the row itself goes
// before the joins.
TEST(CorteCajaModel, CashierNameFromFirstJoinThatIsAMap) {
    QJsonObject row = jsonCorte(kCorte);
    row.insert(QStringLiteral("empleados_negocio"), QJsonObject{});
    row.insert(QStringLiteral("profiles"), QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Ana")}});
    EXPECT_FALSE(CorteCajaModel::fromJson(row).nombreUsuario.has_value());
    row.insert(QStringLiteral("empleados_negocio"), QStringLiteral("no es mapa"));
    EXPECT_EQ(CorteCajaModel::fromJson(row).nombreUsuario, QStringLiteral("Ana"));
    row.insert(QStringLiteral("nombre_usuario"), QStringLiteral("Fila"));
    EXPECT_EQ(CorteCajaModel::fromJson(row).nombreUsuario, QStringLiteral("Fila"));
}

// The number 1 counts as true for es_superadmin but the text "1" does not. The state is matched
// with its exact case: "Cerrada" falls back to abierta, and "cerrada" is recognised.
TEST(CorteCajaModel, FlagsStateAndDates) {
    QJsonObject row = jsonCorte(kCorte);
    row.insert(QStringLiteral("es_superadmin"), 1);
    row.insert(QStringLiteral("estado"), QStringLiteral("Cerrada"));
    CorteCaja c = CorteCajaModel::fromJson(row);
    EXPECT_TRUE(c.esSuperadmin);
    EXPECT_EQ(c.estado, CorteCajaEstado::abierta);
    EXPECT_EQ(c.fechaApertura.timeSpec(), Qt::UTC);
    EXPECT_EQ(c.fechaApertura.time(), QTime(8, 0));
    EXPECT_EQ(c.fondoInicial, 500);
    EXPECT_EQ(c.totalEfectivo, 0);
    row.insert(QStringLiteral("es_superadmin"), QStringLiteral("1"));
    // Without a trailing Z the date is read as local time, unlike fecha_apertura above, and the
    // hour stays 20 in whatever zone the test runs.
    row.insert(QStringLiteral("fecha_cierre"), QStringLiteral("2026-04-01T20:00:00"));
    row.insert(QStringLiteral("estado"), QStringLiteral("cerrada"));
    c = CorteCajaModel::fromJson(row);
    EXPECT_FALSE(c.esSuperadmin);
    EXPECT_EQ(c.estado, CorteCajaEstado::cerrada);
    EXPECT_EQ(c.fechaCierre->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(c.fechaCierre->time(), QTime(20, 0));
}

// The opening date is UTC and the closing one local, so both written forms are covered: with Z and
// without. Losing that suffix would shift the instant on the next read wherever local time is not
// UTC.
TEST(CorteCajaModel, CachedCopyRoundTrips) {
    QJsonObject row = jsonCorte(kCorte);
    row.insert(QStringLiteral("fecha_cierre"), QStringLiteral("2026-04-01T20:00:00"));
    row.insert(QStringLiteral("total_tarjeta"), 120.5);
    const CorteCaja c = CorteCajaModel::fromJson(row).copyWith(QStringLiteral("Ana"));
    const QJsonObject cached = CorteCajaModel::toJson(c);
    EXPECT_EQ(cached.value(QStringLiteral("fecha_apertura")).toString(), QStringLiteral("2026-04-01T08:00:00.000Z"));
    EXPECT_EQ(cached.value(QStringLiteral("fecha_cierre")).toString(), QStringLiteral("2026-04-01T20:00:00.000"));
    EXPECT_EQ(cached.value(QStringLiteral("estado")).toString(), QStringLiteral("abierta"));
    const CorteCaja back = CorteCajaModel::fromJson(cached);
    EXPECT_EQ(back.fechaApertura, c.fechaApertura);
    EXPECT_EQ(back.fechaCierre, c.fechaCierre);
    EXPECT_EQ(back.nombreUsuario, QStringLiteral("Ana"));
    EXPECT_EQ(back.totalTarjeta, 120.5);
    // An empty optional means no change, so copyWith cannot be used to erase the name.
    EXPECT_EQ(c.copyWith(std::nullopt).nombreUsuario, QStringLiteral("Ana"));
}

// The first row stops after its ids, leaving out the opening date, the initial fund and the state.
// The second is complete but carries a total as text.
TEST(CorteCajaModel, RejectsBadRows) {
    EXPECT_THROW(CorteCajaModel::fromJson(jsonCorte(R"({"id_corte":"c","id_negocio":"n","id_usuario":"u"})")), FormatException);
    QJsonObject row = jsonCorte(kCorte);
    row.insert(QStringLiteral("total_efectivo"), QStringLiteral("100"));
    EXPECT_THROW(CorteCajaModel::fromJson(row), FormatException);
}

// The type has spaces and a capital on purpose, and the payment method is left out to exercise its
// default.
constexpr const char* kMov = R"({"id_movimiento":"m","id_corte":"c","id_negocio":"n","id_usuario":"u",
    "monto":80,"tipo":" Salida ","concepto":"Gas","creado_en":"2026-04-01T10:00:00Z","subtipo_salida":"gasto_general"})";

// The type is trimmed and lowercased on reading, so " Salida " is written back as "salida". The
// subtype goes out under two keys, subtipo_corte and subtipo_salida, with the same value. The size
// check fails if a key is added or dropped.
TEST(MovimientoCajaModel, ReadsAndWrites) {
    const MovimientoCaja m = MovimientoCajaModel::fromJson(jsonCorte(kMov));
    EXPECT_EQ(m.tipo, TipoMovimientoCaja::salida);
    EXPECT_EQ(m.metodoPago, QStringLiteral("transferencia"));
    const QJsonObject out = MovimientoCajaModel::toJson(m);
    EXPECT_EQ(out.value(QStringLiteral("tipo")).toString(), QStringLiteral("salida"));
    EXPECT_EQ(out.value(QStringLiteral("subtipo_corte")).toString(), QStringLiteral("gasto_general"));
    EXPECT_EQ(out.value(QStringLiteral("subtipo_salida")).toString(), QStringLiteral("gasto_general"));
    EXPECT_EQ(out.value(QStringLiteral("creado_en")).toString(), QStringLiteral("2026-04-01T10:00:00.000Z"));
    EXPECT_EQ(out.size(), 12);
}

// An unknown type raises ArgumentException, while a missing or wrongly typed field raises
// FormatException. The row is rebuilt from kMov before each change so that one defect is present
// at a time.
TEST(MovimientoCajaModel, Rejects) {
    QJsonObject row = jsonCorte(kMov);
    row.insert(QStringLiteral("tipo"), QStringLiteral("retiro"));
    EXPECT_THROW(MovimientoCajaModel::fromJson(row), ArgumentException);
    row = jsonCorte(kMov);
    row.remove(QStringLiteral("concepto"));
    EXPECT_THROW(MovimientoCajaModel::fromJson(row), FormatException);
    row = jsonCorte(kMov);
    row.insert(QStringLiteral("monto"), QStringLiteral("80"));
    EXPECT_THROW(MovimientoCajaModel::fromJson(row), FormatException);
}

TEST(PropinasModels, Defaults) {
    const DeudaPropina d = DeudaPropinaModel::fromJson(jsonCorte(R"({"id_usuario":42,"deuda_pendiente":15.5})"));
    EXPECT_EQ(d.idUsuario, QStringLiteral("42"));
    EXPECT_EQ(d.nombre, QStringLiteral("Empleado"));
    EXPECT_EQ(d.deudaPendiente, 15.5);
    EXPECT_THROW(DeudaPropinaModel::fromJson(jsonCorte(R"({"total_ganadas":"10"})")), FormatException);
    const QDateTime ahora(QDate(2026, 2, 2), QTime(9, 0));
    // The clock must be fixed before fromJson runs, because an unreadable date is replaced by the
    // current time.
    ScopedClock clock(ahora);
    const MovimientoPropinaHistorial h = MovimientoPropinaHistorialModel::fromJson(jsonCorte(R"({"fecha":"no es fecha"})"));
    EXPECT_EQ(h.fecha, ahora);
    EXPECT_TRUE(h.esAbono());
    EXPECT_EQ(h.metodoPago, QStringLiteral("efectivo"));
}

}  // namespace
