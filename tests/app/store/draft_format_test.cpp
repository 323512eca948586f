/*
 * Turns sale drafts into JSON with draftToMap, passes them through text and reads them back with
 * draftFromMap. sampleDraft gives the valid starting point; the tests then change the time zone,
 * remove or alter optional keys, or break one required value, and check what is restored, what
 * gets a default and what throws.
 */
#include "data/models/local/offline_draft_format.h"
#include "domain/entities/venta_draft.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/format_exception.h"
#include "test_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::ScopedTimeZone;

namespace {

// The line adds up: 2 at 75 is 150, the draft's subtotal and total. costoOriginal is set although
// the format drops it, and agendadoPara is left to the test that needs it.
VentaDraft sampleDraft() {
    VentaDraft d;
    d.idNegocio = u"neg-1"_s;
    d.idUsuario = u"usr-1"_s;
    d.tipoEntrega = TipoEntrega::agendar;
    d.subtotal = 150;
    d.costoEnvio = 0;
    d.total = 150;
    d.propina = 12.5;
    d.idMesa = u"mesa-3"_s;
    d.personas = 3;
    d.numeroTapetes = 2;
    d.vehiculoSnapshot = QJsonObject{{u"placas"_s, u"ABC-123"_s}};
    DetalleVentaDraft l;
    l.idDetalle = u"det-1"_s;
    l.idProducto = u"prod-1"_s;
    l.idCategoria = u"cat-1"_s;
    l.opciones = {QJsonObject{{u"id"_s, u"op-1"_s}, {u"nombre"_s, u"Extra queso"_s}, {u"precioExtra"_s, 10}}};
    l.cantidad = 2;
    l.precioUnitario = 75;
    l.subtotal = 150;
    l.pesoGramos = 250;
    l.nombreProducto = u"Torta"_s;
    l.costoOriginal = 40;
    d.detalles = {l};
    return d;
}

// Real text in between means the reader sees what a JSON parser yields, not the values draftToMap
// put in memory.
QJsonObject viaText(const QJsonObject& map) {
    return QJsonDocument::fromJson(QJsonDocument(map).toJson(QJsonDocument::Compact)).object();
}

TEST(OfflineDraftFormat, ScheduledTimeKeepsItsInstantWhenTheZoneChanges) {
    QJsonObject stored;
    qint64 instante = 0;  // a local QDateTime follows the current zone, so keep the instant
    {
        // The zone holds for this block only; the draft is written under it and read under the
        // next one.
        ScopedTimeZone tz("America/Mexico_City");
        VentaDraft d = sampleDraft();
        d.agendadoPara = QDateTime(QDate(2026, 5, 1), QTime(19, 30));  // local, Mexico City
        instante = d.agendadoPara->toMSecsSinceEpoch();
        stored = viaText(draftToMap(d));
        // Mexico City is six hours behind UTC, so 19:30 on 1 May is 01:30 UTC on 2 May; the Z
        // marks the stored text as UTC, independent of the writer's zone.
        EXPECT_TRUE(stored.value(u"agendadoPara"_s).toString().endsWith(u'Z'));
    }
    ScopedTimeZone tz("Asia/Tokyo");
    const VentaDraft back = draftFromMap(stored);
    ASSERT_TRUE(back.agendadoPara);
    EXPECT_EQ(back.agendadoPara->toMSecsSinceEpoch(), instante);
    EXPECT_EQ(back.agendadoPara->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(back.agendadoPara->time(), QTime(10, 30));  // 19:30 CST is 10:30 next day in Tokyo

    EXPECT_EQ(back.tipoEntrega, TipoEntrega::agendar);
    EXPECT_EQ(back.propina, 12.5);
    EXPECT_EQ(back.personas, 3);
    EXPECT_EQ(back.numeroTapetes, 2);
    EXPECT_EQ(back.idMesa, u"mesa-3"_s);
    EXPECT_EQ(back.vehiculoSnapshot->value(u"placas"_s).toString(), u"ABC-123"_s);
    ASSERT_EQ(back.detalles.size(), 1);
    const DetalleVentaDraft& l = back.detalles.front();
    EXPECT_EQ(l.idDetalle, u"det-1"_s);
    EXPECT_EQ(l.idCategoria, u"cat-1"_s);
    EXPECT_EQ(l.cantidad, 2);
    EXPECT_EQ(l.pesoGramos, 250.0);
    EXPECT_EQ(l.opciones.front().value(u"nombre"_s).toString(), u"Extra queso"_s);
    EXPECT_FALSE(l.costoOriginal.has_value());  // not part of the stored draft
    EXPECT_FALSE(l.precioOriginal.has_value());
}

TEST(OfflineDraftFormat, MissingOptionalKeysReadTheirDefaults) {
    QJsonObject map = viaText(draftToMap(sampleDraft()));
    // The sample holds other values for personas (3), numeroTapetes (2) and propina (12.5), so the
    // 1, 4 and 0 expected below can only come from the defaults.
    for (const auto& key : {u"personas"_s, u"numeroTapetes"_s, u"origenVenta"_s, u"propina"_s, u"agendadoPara"_s})
        map.remove(key);
    QJsonArray detalles = map.value(u"detalles"_s).toArray();
    QJsonObject line = detalles.at(0).toObject();
    line.remove(u"idCategoria"_s);
    line.insert(u"nombreProducto"_s, QJsonValue::Null);
    // A loose string is no option object; it is read as an empty one and keeps its place, so the
    // list still has two.
    line.insert(u"opciones"_s, QJsonArray{u"texto suelto"_s, QJsonObject{{u"id"_s, u"op-2"_s}}});
    // The array and the line are copies, so both must be put back for the edit to reach map.
    detalles.replace(0, line);
    map.insert(u"detalles"_s, detalles);
    // servicio is accepted as another word for agendar.
    map.insert(u"tipoEntrega"_s, u"servicio"_s);

    const VentaDraft d = draftFromMap(map);
    EXPECT_EQ(d.personas, 1);
    EXPECT_EQ(d.numeroTapetes, 4);
    EXPECT_EQ(d.origenVenta, u"pos"_s);
    EXPECT_EQ(d.propina, 0);
    EXPECT_FALSE(d.agendadoPara);
    EXPECT_EQ(d.tipoEntrega, TipoEntrega::agendar);
    const DetalleVentaDraft& l = d.detalles.front();
    EXPECT_FALSE(l.idCategoria);
    EXPECT_EQ(l.nombreProducto, QString());
    ASSERT_EQ(l.opciones.size(), 2);
    EXPECT_TRUE(l.opciones[0].isEmpty());
    EXPECT_EQ(l.opciones[1].value(u"id"_s).toString(), u"op-2"_s);
}

struct BrokenCase {
    const char* name;
    std::function<void(QJsonObject&)> breakIt;
};

class OfflineDraftRejects : public ::testing::TestWithParam<BrokenCase> {};

// One change per case against an otherwise whole draft. Which exception is thrown is left open.
TEST_P(OfflineDraftRejects, FailsToRead) {
    QJsonObject map = viaText(draftToMap(sampleDraft()));
    GetParam().breakIt(map);
    EXPECT_ANY_THROW(draftFromMap(map));
}

void removeKey(QJsonObject& m, const QString& key) { m.remove(key); }
// Edits the first line only, and needs a draft with at least one.
void editLine(QJsonObject& m, const std::function<void(QJsonObject&)>& edit) {
    QJsonArray detalles = m.value(u"detalles"_s).toArray();
    QJsonObject line = detalles.at(0).toObject();
    edit(line);
    detalles.replace(0, line);
    m.insert(u"detalles"_s, detalles);
}

// A missing costoEnvio is refused even though the sample's value is 0, and a subtotal given as the
// text 150 is refused too: these required amounts get no default and no conversion. The labels
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, OfflineDraftRejects,
    ::testing::Values(
        BrokenCase{"sinNegocio", [](QJsonObject& m) { removeKey(m, u"idNegocio"_s); }},
        BrokenCase{"sinUsuario", [](QJsonObject& m) { removeKey(m, u"idUsuario"_s); }},
        BrokenCase{"sinTipo", [](QJsonObject& m) { removeKey(m, u"tipoEntrega"_s); }},
        BrokenCase{"tipoDesconocido", [](QJsonObject& m) { m.insert(u"tipoEntrega"_s, u"dron"_s); }},
        BrokenCase{"sinTotal", [](QJsonObject& m) { removeKey(m, u"total"_s); }},
        BrokenCase{"sinCostoEnvio", [](QJsonObject& m) { removeKey(m, u"costoEnvio"_s); }},
        BrokenCase{"subtotalTexto", [](QJsonObject& m) { m.insert(u"subtotal"_s, u"150"_s); }},
        BrokenCase{"lineaNoMapa", [](QJsonObject& m) { m.insert(u"detalles"_s, QJsonArray{u"x"_s}); }},
        BrokenCase{"lineaSinProducto", [](QJsonObject& m) { editLine(m, [](QJsonObject& l) { l.remove(u"idProducto"_s); }); }},
        BrokenCase{"lineaSinCantidad", [](QJsonObject& m) { editLine(m, [](QJsonObject& l) { l.remove(u"cantidad"_s); }); }},
        BrokenCase{"lineaSinPrecio", [](QJsonObject& m) { editLine(m, [](QJsonObject& l) { l.remove(u"precioUnitario"_s); }); }},
        BrokenCase{"lineaSinSubtotal", [](QJsonObject& m) { editLine(m, [](QJsonObject& l) { l.remove(u"subtotal"_s); }); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
