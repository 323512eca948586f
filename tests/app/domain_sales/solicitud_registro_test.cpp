/*
 * Checks how cancellation requests and activity records are read from JSON, and how a record is
 * written for insertion. The request reader throws a FormatException on values of the wrong kind,
 * while the activity reader replaces them with defaults. Both use the current time when no usable
 * creation date is given, so those tests fix the clock before reading.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/registro_actividad_model.h"
#include "data/models/solicitud_cancelacion_model.h"
#include "domain/errors/format_exception.h"

namespace {

// Text that does not parse gives an empty object, not an error, so a typo in a literal looks like
// a node without fields.
QJsonObject jsonSolicitud(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(SolicitudCancelacionModel, SparseNode) {
    const QDateTime ahora(QDate(2026, 3, 3), QTime(8, 0));
    // Must stay alive while the model reads, because creadoEn is compared with this exact instant.
    ScopedClock clock(ahora);
    const SolicitudCancelacion s = SolicitudCancelacionModel::fromJson(QStringLiteral("s1"), QJsonObject{});
    EXPECT_EQ(s.id, QStringLiteral("s1"));
    EXPECT_TRUE(s.esPendiente());
    EXPECT_TRUE(s.esTotal());
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.creadoEn, ahora);
    EXPECT_TRUE(s.folio.isEmpty());
}

TEST(SolicitudCancelacionModel, TypesAndCopy) {
    // Numeric text is not accepted as a total, "ayer" is not a date, and a fractional timestamp is
    // refused instead of being truncated.
    EXPECT_THROW(SolicitudCancelacionModel::fromJson(QStringLiteral("s"), jsonSolicitud(R"({"total":"10"})")), FormatException);
    EXPECT_THROW(SolicitudCancelacionModel::fromJson(QStringLiteral("s"), jsonSolicitud(R"({"creadoEn":"ayer"})")), FormatException);
    EXPECT_THROW(SolicitudCancelacionModel::fromJson(QStringLiteral("s"), jsonSolicitud(R"({"autorizadoEn":1.5})")), FormatException);
    // Items may be mixed: the number 1 becomes the text "1". An integer creadoEn counts
    // milliseconds since the epoch.
    const SolicitudCancelacion s = SolicitudCancelacionModel::fromJson(QStringLiteral("s"),
        jsonSolicitud(R"({"tipo":"parcial","itemsEliminados":[1,"Taco"],"creadoEn":1700000000000,"total":90,
                 "draftJson":"{}","motivoRechazo":"antes","totalNuevo":60})"));
    EXPECT_EQ(s.itemsEliminados, (QStringList{QStringLiteral("1"), QStringLiteral("Taco")}));
    EXPECT_EQ(s.creadoEn.toMSecsSinceEpoch(), 1700000000000);
    EXPECT_TRUE(s.esParcial());
    // Fields not passed to copyWith keep their values, so the earlier motivoRechazo survives even
    // though the copy is approved.
    const SolicitudCancelacion a = s.copyWith(QStringLiteral("aprobada"), QStringLiteral("Admin"), QStringLiteral("a-1"),
                                              QStringLiteral("remoto"), QDateTime::fromMSecsSinceEpoch(1700000100000));
    EXPECT_TRUE(a.esAprobada());
    EXPECT_EQ(a.autorizadoPor, QStringLiteral("Admin"));
    EXPECT_EQ(a.autorizadoMetodo, QStringLiteral("remoto"));
    EXPECT_EQ(a.motivoRechazo, QStringLiteral("antes"));
    EXPECT_EQ(a.tipo, QStringLiteral("parcial"));
    EXPECT_EQ(a.draftJson, QStringLiteral("{}"));
    EXPECT_EQ(a.totalNuevo, 60);
}

// Every field here is absent or has an unexpected type. The text "50" is not converted and gives
// 0, the array in detalles_json gives empty details, yet the number 12 is turned into the folio
// "12".
TEST(RegistroActividadModel, LenientRead) {
    const QDateTime ahora(QDate(2026, 3, 3), QTime(8, 0));
    ScopedClock clock(ahora);
    const RegistroActividad e = RegistroActividadModel::fromMap(
        jsonSolicitud(R"({"monto":"50","creado_en":"no","detalles_json":[1],"folio":12})"));
    EXPECT_EQ(e.monto, 0);
    EXPECT_EQ(e.creadoEn, ahora);
    EXPECT_TRUE(e.detallesJson.isEmpty());
    EXPECT_EQ(e.folio, QStringLiteral("12"));
    EXPECT_EQ(e.tipoEvento, QStringLiteral("salida_caja"));
    EXPECT_EQ(e.titulo, QStringLiteral("Actividad"));
    EXPECT_TRUE(e.esAprobado());
}

TEST(RegistroActividadModel, InsertMap) {
    RegistroActividad e;
    e.idNegocio = QStringLiteral("n");
    e.idVenta = QStringLiteral("salida_123");
    e.folio = QStringLiteral("   ");
    e.nombreSolicitante = QStringLiteral(" Ana ");
    e.creadoEn = QDateTime(QDate(2026, 3, 3), QTime(8, 0), QTimeZone::utc());
    QJsonObject m = RegistroActividadModel::toMap(e);
    // An idVenta such as "salida_123" is written as null, whereas " v-1 " further down is trimmed
    // and kept. A blank folio is null too.
    EXPECT_TRUE(m.value(QStringLiteral("id_venta")).isNull());
    EXPECT_TRUE(m.value(QStringLiteral("folio")).isNull());
    EXPECT_EQ(m.value(QStringLiteral("nombre_solicitante")).toString(), QStringLiteral("Ana"));
    // An empty record id leaves the key out altogether, which is different from sending null; once
    // set, it is included.
    EXPECT_FALSE(m.contains(QStringLiteral("id_registro")));
    EXPECT_EQ(m.value(QStringLiteral("creado_en")).toString(), QStringLiteral("2026-03-03T08:00:00.000Z"));
    e.idVenta = QStringLiteral(" v-1 ");
    e.idRegistro = QStringLiteral("r");
    m = RegistroActividadModel::toMap(e);
    EXPECT_EQ(m.value(QStringLiteral("id_venta")).toString(), QStringLiteral("v-1"));
    EXPECT_EQ(m.value(QStringLiteral("id_registro")).toString(), QStringLiteral("r"));
}

// "cajero_directo" reads the same as an unset method, so the label alone cannot tell the two
// apart.
TEST(RegistroActividad, MetodoLegible) {
    RegistroActividad e;
    EXPECT_EQ(e.metodoAutorizacionLegible(), QStringLiteral("No especificado"));
    e.metodoAutorizacion = QStringLiteral("cajero_directo");
    EXPECT_EQ(e.metodoAutorizacionLegible(), QStringLiteral("No especificado"));
    e.metodoAutorizacion = QStringLiteral("remoto");
    EXPECT_EQ(e.metodoAutorizacionLegible(), QStringLiteral("Autorización Remota (Notificación)"));
    e.tipoEvento = QStringLiteral("cancelacion_parcial");
    EXPECT_TRUE(e.esCancelacion());
}

}  // namespace
