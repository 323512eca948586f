/*
 * Checks the JSON node that describes a kitchen ticket, both as built from a sale draft and as
 * read back into a ticket. fromDraft takes its arguments in one struct and keys the items by their
 * line id; toTicket takes the ticket id separately, since it is passed beside the node. Reading
 * fills in absent fields with defaults but throws on fields that are present with the wrong type.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/kds_ticket_payload.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/format_exception.h"
#include "test_support.h"
#include "case_names.h"

namespace {

QJsonObject jsonKds(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Builds an option with just the name, the one key these tests need for the option text.
QJsonObject op(const char* nombre) { return QJsonObject{{QStringLiteral("nombre"), QString::fromUtf8(nombre)}}; }

// A quantity of 2 differs from the reader's default of 1, so a lost quantity would be noticed.
DetalleVentaDraft lineaKds(const char* nombre) {
    DetalleVentaDraft d;
    d.idProducto = QStringLiteral("p");
    d.nombreProducto = QString::fromUtf8(nombre);
    d.cantidad = 2;
    return d;
}

// Some empty fields are written as null and others are left out. mesa must be present as null,
// while agendadoPara and subTipoEntrega must not appear for a take-away order.
TEST(KdsTicketPayload, TakeAwayNode) {
    KdsTicketPayload::Args a;
    a.folio = QStringLiteral("A-12");
    a.tipoEntrega = TipoEntrega::llevar;
    a.nombreCliente = QStringLiteral("Ana");
    a.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000123);
    a.items = {{QStringLiteral("d1"), lineaKds("Taco")}, {QStringLiteral("d2"), lineaKds("Agua")}};
    const QJsonObject node = KdsTicketPayload::fromDraft(a);
    EXPECT_EQ(node.value(QStringLiteral("tipoEntrega")).toString(), QStringLiteral("llevar"));
    EXPECT_TRUE(node.value(QStringLiteral("mesa")).isNull());
    EXPECT_TRUE(node.contains(QStringLiteral("mesa")));
    // The fallback is true on purpose: a missing key would then yield true and fail, so the check
    // proves that false was really written. The same holds for preparado and esAgregado below.
    EXPECT_EQ(node.value(QStringLiteral("entregado")).toBool(true), false);
    EXPECT_EQ(node.value(QStringLiteral("origenVenta")).toString(), QStringLiteral("pos"));
    EXPECT_FALSE(node.contains(QStringLiteral("agendadoPara")));
    EXPECT_FALSE(node.contains(QStringLiteral("subTipoEntrega")));
    EXPECT_EQ(node.value(QStringLiteral("createdAt")).toInteger(), 1700000000123);
    const QJsonObject items = node.value(QStringLiteral("items")).toObject();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject d1 = items.value(QStringLiteral("d1")).toObject();
    EXPECT_EQ(d1.value(QStringLiteral("nombre")).toString(), QStringLiteral("Taco"));
    EXPECT_FALSE(d1.value(QStringLiteral("preparado")).toBool(true));
    EXPECT_FALSE(d1.value(QStringLiteral("esAgregado")).toBool(true));
    EXPECT_TRUE(d1.value(QStringLiteral("idCategoria")).isNull());
}

// Names are trimmed before counting, so the three forms of Queso become "3x Queso", placed where
// the first one appeared. A single Tocino has no count, and options with a missing or blank name
// are skipped.
TEST(KdsTicketPayload, OptionsCountedInFirstOrder) {
    const QStringList texts = KdsTicketPayload::opcionesTexto(
        {op("Queso"), op(" Queso "), op("Tocino"), op("Queso"), QJsonObject{}, op("  ")});
    EXPECT_EQ(texts, (QStringList{QStringLiteral("3x Queso"), QStringLiteral("Tocino")}));
}

TEST(KdsTicketPayload, MetaItemsAndScheduledRoundTrip) {
    // The zone is fixed because the dates below are local. At six hours behind UTC, 18:30 on the
    // 20th is written as 00:30 on the 21st.
    testing_support::ScopedTimeZone tz("America/Mexico_City");
    KdsTicketPayload::Args a;
    a.tipoEntrega = TipoEntrega::agendar;
    // The 999 milliseconds show that createdAt survives the round trip without being cut to
    // seconds.
    a.createdAt = QDateTime(QDate(2026, 5, 20), QTime(12, 0, 0, 999));
    a.agendadoPara = QDateTime(QDate(2026, 5, 20), QTime(18, 30));
    a.subTipoEntrega = QStringLiteral("pasa");
    a.items = {{QStringLiteral("d1"), lineaKds("Corte")}};
    // The pair is esAgregado, then preparado. It is matched to the item through the same key, d1.
    a.metaItems = QHash<QString, KdsTicketPayload::MetaItem>{{QStringLiteral("d1"), {true, false}}};
    const QJsonObject node = KdsTicketPayload::fromDraft(a);
    EXPECT_EQ(node.value(QStringLiteral("agendadoPara")).toString(), QStringLiteral("2026-05-21T00:30:00.000Z"));
    const TicketKds t = KdsTicketPayload::toTicket(QStringLiteral("v9"), node);
    EXPECT_EQ(t.id, QStringLiteral("v9"));
    EXPECT_EQ(t.tipoEntrega, TipoEntrega::agendar);
    EXPECT_EQ(t.agendadoPara->toMSecsSinceEpoch(), a.agendadoPara->toMSecsSinceEpoch());
    // The stored UTC text comes back as local time, so the kitchen sees the hour that was entered.
    EXPECT_EQ(t.agendadoPara->time(), QTime(18, 30));
    EXPECT_EQ(t.createdAt, a.createdAt);
    EXPECT_EQ(t.subTipoEntrega, QStringLiteral("pasa"));
    ASSERT_EQ(t.items.size(), 1);
    EXPECT_TRUE(t.items[0].esAgregado);
    EXPECT_FALSE(t.items[0].preparado);
    EXPECT_EQ(t.items[0].qty, 2);
}

// The creation time falls back to the clock, the quantity to 1 and the modality to local. Numbers
// in folio and mesa become text, and "servicio" is read as agendar.
TEST(KdsTicketPayload, ReadsSparseNodes) {
    const QDateTime ahora(QDate(2026, 1, 2), QTime(3, 4));
    ScopedClock clock(ahora);
    const TicketKds t = KdsTicketPayload::toTicket(QStringLiteral("k"),
        jsonKds(R"({"tipoEntrega":"servicio","folio":12,"mesa":5})"));
    EXPECT_EQ(t.createdAt, ahora);
    EXPECT_TRUE(t.items.isEmpty());
    EXPECT_EQ(t.tipoEntrega, TipoEntrega::agendar);
    EXPECT_EQ(t.folio, QStringLiteral("12"));
    EXPECT_EQ(t.mesa, QStringLiteral("5"));
    const TicketKds u = KdsTicketPayload::toTicket(QStringLiteral("k"), jsonKds(R"({"items":{"d":{"nombre":"X"}}})"));
    EXPECT_EQ(u.items[0].qty, 1);
    EXPECT_EQ(u.tipoEntrega, TipoEntrega::local);
}

struct BadNode { const char* node; };
class KdsTicketRejects : public ::testing::TestWithParam<BadNode> {};
TEST_P(KdsTicketRejects, Raises) {
    // Any exception is accepted here because the cases do not share one type.
    EXPECT_ANY_THROW(KdsTicketPayload::toTicket(QStringLiteral("k"), jsonKds(GetParam().node))) << GetParam().node;
}
// These nodes carry a value of the wrong shape, or one that cannot be used: 1e300 is a number but
// far too large for a count of milliseconds.
INSTANTIATE_TEST_SUITE_P(Casos, KdsTicketRejects, ::testing::Values(
    BadNode{R"({"tipoEntrega":"mostrador"})"}, BadNode{R"({"items":[1]})"}, BadNode{R"({"items":{"d":3}})"},
    BadNode{R"({"createdAt":"hoy"})"}, BadNode{R"({"createdAt":1e300})"}, BadNode{R"({"items":{"d":{"qty":"2"}}})"},
    BadNode{R"({"prioridad":"si"})"}, BadNode{R"({"items":{"d":{"opciones":"Queso"}}})"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.node; }));

TEST(KdsTicketPayload, UnknownModalityIsAnArgumentError) {
    // The exact type matters here, since the table above would also pass with a FormatException.
    EXPECT_THROW(KdsTicketPayload::toTicket(QStringLiteral("k"), jsonKds(R"({"tipoEntrega":"mostrador"})")),
                 ArgumentException);
}

}  // namespace
