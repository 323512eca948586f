/*
 * Checks how rows for tables, areas, sections and reservations become domain values and how those
 * values are written back. Sparse or oddly spelled JSON goes through the readers to pin the
 * defaults, then values go through the writers to pin which keys appear. Two kinds of bad input
 * are kept apart: an unknown status or shape falls back to a default, while a value of the wrong
 * type or an unreadable date throws FormatException. The reservation test also depends on the
 * process time zone, which it sets for its own scope.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

#include "data/models/area_mesa_dto.h"
#include "data/models/mesa_dto.h"
#include "data/models/reservacion_model.h"
#include "data/models/seccion_area_model.h"
#include "domain/errors/format_exception.h"
#include "test_support.h"
#include "case_names.h"

namespace {

TEST(MesaDtoTest, ColumnasAntiguasYValoresPorOmision) {
    // Only the id and the name are given, so all the values checked after them are defaults:
    // position 0 and a free, active, square table of 200 by 200.
    const Mesa m = MesaDto::fromJson(QJsonObject{{"id", "m1"}, {"nombre", "Mesa 1"}}).toDomain();
    EXPECT_EQ(m.id, QStringLiteral("m1"));
    EXPECT_EQ(m.nombre, QStringLiteral("Mesa 1"));
    EXPECT_EQ(m.posX, 0);
    EXPECT_EQ(m.ancho, 200);
    EXPECT_EQ(m.alto, 200);
    EXPECT_EQ(m.estatus, MesaEstatus::libre);
    EXPECT_EQ(m.forma, MesaForma::cuadrada);
    EXPECT_TRUE(m.activa);
    // The row named no area, so the key must be left out rather than written as null. Sections
    // behave differently: they write id_area as null.
    EXPECT_FALSE(MesaDto::fromDomain(m).toJson().contains(QStringLiteral("id_area")));
}

struct EstadoCase {
    const char* texto;
    MesaEstatus::Value esperado;
};
class MesaEstatusLectura : public ::testing::TestWithParam<EstadoCase> {};
TEST_P(MesaEstatusLectura, SinDistinguirMayusculas) {
    EXPECT_EQ(MesaEstatus::fromDb(QString::fromLatin1(GetParam().texto)), GetParam().esperado) << GetParam().texto;
}
// Three spellings, with an underscore, in camel case and as the bare word "limpiar", lead to the
// same status. An unknown text such as "reservada" gives libre and does not throw.
INSTANTIATE_TEST_SUITE_P(Textos, MesaEstatusLectura,
                         ::testing::Values(EstadoCase{"OCUPADA", MesaEstatus::ocupada},
                                           EstadoCase{"Por_Limpiar", MesaEstatus::porLimpiar},
                                           EstadoCase{"porLimpiar", MesaEstatus::porLimpiar},
                                           EstadoCase{"limpiar", MesaEstatus::porLimpiar},
                                           EstadoCase{"reservada", MesaEstatus::libre},
                                           EstadoCase{"", MesaEstatus::libre}),
    testing_support::nombresDeCasos([](const auto& c) { return c.texto; }));

TEST(MesaDtoTest, PorLimpiarIdaYVuelta) {
    Mesa m;
    m.estatus = MesaEstatus::porLimpiar;
    m.forma = MesaForma::redonda;
    const QJsonObject j = MesaDto::fromDomain(m).toJson();
    // The writer uses the camel case spelling, so the reader must keep accepting it or a saved
    // table would come back as libre.
    EXPECT_EQ(j.value(QStringLiteral("estatus")).toString(), QStringLiteral("porLimpiar"));
    EXPECT_EQ(MesaDto::fromJson(j).toDomain().estatus, MesaEstatus::porLimpiar);
    EXPECT_EQ(MesaForma::fromDb(QStringLiteral("REDONDA")), MesaForma::redonda);
    EXPECT_EQ(MesaForma::fromDb(QStringLiteral("ovalada")), MesaForma::cuadrada);
    // Text in a numeric column is refused, unlike the unknown shape just above, which quietly
    // becomes cuadrada.
    EXPECT_THROW(MesaDto::fromJson(QJsonObject{{"pos_x", "izquierda"}}), FormatException);
}

TEST(AreaYSeccionTest, NuevasSinIdentificador) {
    EXPECT_FALSE(AreaMesaDto::fromDomain(AreaMesa{}).toJson().contains(QStringLiteral("id_area")));
    const SeccionArea s = SeccionAreaModel::fromJson(QJsonObject{{"id_area", "a1"}});
    EXPECT_EQ(s.nombre, QStringLiteral("Sección"));
    EXPECT_EQ(s.posX, 100);
    EXPECT_EQ(s.ancho, 180);
    EXPECT_EQ(s.colorHex, QStringLiteral("#3B82F6"));
    EXPECT_FALSE(s.bloqueado);
    const QJsonObject j = SeccionAreaModel::toJson(SeccionArea{}, QStringLiteral("n1"));
    EXPECT_FALSE(j.contains(QStringLiteral("id_seccion")));
    EXPECT_TRUE(j.contains(QStringLiteral("id_area")) && j.value(QStringLiteral("id_area")).isNull());
}

// Passing Undefined leaves the status key out of the row, which lets a test tell a missing status
// from an unrecognised one.
QJsonObject reservacion(QJsonValue estatus) {
    QJsonObject o{{"id", "r1"}, {"id_negocio", "n1"}, {"nombre_cliente", "Lupe"},
                  {"fecha_hora", "2026-12-16T00:30:00Z"}, {"created_at", "2026-12-15T10:00:00Z"},
                  {"updated_at", "2026-12-15T10:00:00Z"}};
    if (!estatus.isUndefined()) o.insert(QStringLiteral("estatus"), estatus);
    return o;
}

TEST(ReservacionModelTest, EstadosYFechas) {
    // Must be set before the row is read, because the expected local time depends on it. Mexico
    // City is six hours behind UTC in December, so 00:30Z on the 16th is 18:30 on the 15th.
    testing_support::ScopedTimeZone tz("America/Mexico_City");
    const Reservacion r = ReservacionModel::fromJson(reservacion(QStringLiteral("no_asistio")));
    EXPECT_EQ(r.estatus, EstatusReservacion::noAsistio);
    EXPECT_EQ(r.numeroPersonas, 1);
    EXPECT_EQ(r.fechaHora.time(), QTime(18, 30));
    const QJsonObject j = ReservacionModel::toJson(r);
    EXPECT_EQ(j.value(QStringLiteral("estatus")).toString(), QStringLiteral("no_asistio"));
    // Written back in UTC and with milliseconds, so the local 18:30 returns to the instant it was
    // read from.
    EXPECT_EQ(j.value(QStringLiteral("fecha_hora")).toString(), QStringLiteral("2026-12-16T00:30:00.000Z"));
    // The id read from the row is not part of what is written.
    EXPECT_FALSE(j.contains(QStringLiteral("id")));

    EXPECT_EQ(ReservacionModel::fromJson(reservacion(QStringLiteral("noAsistio"))).estatus, EstatusReservacion::noAsistio);
    EXPECT_EQ(ReservacionModel::fromJson(reservacion(QStringLiteral("sentada"))).estatus, EstatusReservacion::sentada);
    // "Confirmada" with a capital is not recognised and falls back to pendiente, just as a missing
    // status does. Table statuses, in contrast, ignore case.
    EXPECT_EQ(ReservacionModel::fromJson(reservacion(QStringLiteral("Confirmada"))).estatus, EstatusReservacion::pendiente);
    EXPECT_EQ(ReservacionModel::fromJson(reservacion(QJsonValue::Undefined)).estatus, EstatusReservacion::pendiente);

    QJsonObject mala = reservacion(QJsonValue::Undefined);
    mala.insert(QStringLiteral("fecha_hora"), QStringLiteral("mañana"));
    EXPECT_THROW(ReservacionModel::fromJson(mala), FormatException);
}

}  // namespace
