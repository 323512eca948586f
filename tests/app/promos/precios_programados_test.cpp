// Scheduled price rules: evaluation at fixed moments, and the store against the
// local back end (rule and targets saved together).

#include "promos_fixture.h"

#include "core/utils/clock.h"
#include "data/repositories/precios_programados_repository_impl.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/utils/precios_programados_utils.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Days run from 1 to 7 as in QDate::dayOfWeek, so 5 is Friday. Every rule made here is worth 15
// and targets product p1; a test that wants a category rule must clear idsProductos.
ReglaPrecioProgramado regla(const QString& id, QList<int> dias, const QString& ini, const QString& fin) {
    ReglaPrecioProgramado r;
    r.id = id;
    r.diasSemana = std::move(dias);
    r.horaInicio = ini;
    r.horaFin = fin;
    r.valor = 15;
    r.idsProductos = {u"p1"_s};
    return r;
}

// 2026-12-18 is a Friday.
QDateTime at(int day, int h, int m) { return QDateTime(QDate(2026, 12, day), QTime(h, m)); }

// A day of December 2026, a time, and whether the rule should apply then.
struct Momento { int day, h, m; bool aplica; };
class VentanaNocturna : public ::testing::TestWithParam<Momento> {};

// A window that crosses midnight belongs to the day it starts on. Friday's runs into Saturday the
// 19th, while 01:00 on Friday the 18th would be part of Thursday's window and does not count. The
// end is written with seconds and the start without, so both forms must be read.
TEST_P(VentanaNocturna, ViernesDe22A02) {
    const QList<ReglaPrecioProgramado> reglas{regla(u"r"_s, {5}, u"22:00"_s, u"02:00:00"_s)};
    const Momento c = GetParam();
    // A null result means that no rule applies at that moment.
    EXPECT_EQ(PreciosProgramadosUtils::buscarReglaActiva(reglas, u"p1"_s, std::nullopt, at(c.day, c.h, c.m),
                                                         std::nullopt) != nullptr,
              c.aplica);
}
// The cases sit on the edges: 21:59 is out and 22:00 in, and the closing minute still counts, so
// 02:00 is in and 02:01 out.
INSTANTIATE_TEST_SUITE_P(Reglas, VentanaNocturna,
                         ::testing::Values(Momento{18, 22, 0, true}, Momento{18, 23, 59, true},
                                           Momento{19, 2, 0, true}, Momento{19, 2, 1, false},
                                           Momento{18, 1, 0, false}, Momento{18, 21, 59, false}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Day and time together keep the case names distinct, as gtest requires.
        return testing_support::juntar("dia", c.day, QTime(c.h, c.m).toString(u"HH:mm"));
    }));

TEST(Reglas, MismaHoraSoloEseMinutoYProductoGanaACategoria) {
    // Equal start and end mean a single minute, not a full day: 09:00 is in and 09:01 is already
    // out.
    ReglaPrecioProgramado nueve = regla(u"r"_s, {5}, u"09:00"_s, u"09:00"_s);
    EXPECT_TRUE(nueve.estaActivaEn(at(18, 9, 0)));
    EXPECT_FALSE(nueve.estaActivaEn(at(18, 9, 1)));

    ReglaPrecioProgramado categoria = regla(u"cat"_s, {1, 2, 3, 4, 5, 6, 7}, u"00:00"_s, u"23:59"_s);
    // regla() always adds p1; left in place, this would match as a product rule too.
    categoria.idsProductos.clear();
    categoria.idsCategorias = {u"bebidas"_s};
    ReglaPrecioProgramado producto = regla(u"prod"_s, {1, 2, 3, 4, 5, 6, 7}, u"00:00"_s, u"23:59"_s);
    ReglaPrecioProgramado sinPos = producto;
    sinPos.id = u"sinpos"_s;
    sinPos.aplicaPos = false;
    // Newest first: the category rule and a rule off the point of sale come earlier.
    const QList<ReglaPrecioProgramado> reglas{sinPos, categoria, producto};
    // The first rule is skipped for being off the point of sale. The second matches through
    // bebidas, yet the third wins because a direct product match beats a category match, even
    // later in the list.
    const auto* r = PreciosProgramadosUtils::buscarReglaActiva(reglas, u"p1"_s, u"bebidas"_s, at(18, 12, 0), std::nullopt);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, u"prod"_s);
}

TEST(Reglas, AjusteConPisoEnCero) {
    ReglaPrecioProgramado r;
    r.tipoAjuste = TipoAjustePrecio::descuento;
    r.unidadCalculo = UnidadCalculoPrecio::montoFijo;
    r.valor = 50;
    // 30 - 50 would be -20, so the result is held at 0.
    EXPECT_EQ(r.aplicarAjuste(30), 0);
    EXPECT_EQ(r.aplicarAjuste(0), 0);
    r.tipoAjuste = TipoAjustePrecio::aumento;
    r.unidadCalculo = UnidadCalculoPrecio::porcentaje;
    r.valor = 15;
    // 20 plus 15 % is 23, compared as a double because the percentage may leave a rounding error.
    EXPECT_DOUBLE_EQ(r.aplicarAjuste(20), 23);
}

TEST(Reglas, RecalcularVentaSoloAlCobrarYConservaLoDemasDelTotal) {
    Producto refresco;
    refresco.id = u"p1"_s;
    refresco.idCategoria = u"bebidas"_s;
    refresco.precioBase = 20;
    ReglaPrecioProgramado r = regla(u"r"_s, {1, 2, 3, 4, 5, 6, 7}, u"00:00"_s, u"23:59"_s);
    r.momentoAplicacion = MomentoAplicacionPrecio::alCobrar;
    Venta v;
    DetalleVenta d;
    d.idDetalle = u"d1"_s;
    d.idProducto = u"p1"_s;
    d.cantidad = 2;
    d.precioUnitario = 25;  // 20 + an option of 5
    d.subtotal = 50;
    d.opciones = {QJsonObject{{u"precio_adicional"_s, 5}}};
    v.detalles = {d};
    v.subtotal = 50;
    v.total = 60;  // 10 of tip/fees outside the lines
    // The rule acts on the base price only: 20 plus 15 % is 23, and the option's 5 brings the unit
    // to 28. Two units make 56. The old total exceeded the old subtotal by 60 - 50 = 10, which is
    // carried over to give 66.
    const auto nueva = PreciosProgramadosUtils::recalcularVentaAlCobrar({refresco}, {r}, v, at(18, 12, 0));
    ASSERT_TRUE(nueva);
    EXPECT_DOUBLE_EQ(nueva->detalles.first().precioUnitario, 28);
    EXPECT_DOUBLE_EQ(nueva->subtotal, 56);
    EXPECT_DOUBLE_EQ(nueva->total, 66);

    // An order-time rule does not move the price at charge time.
    r.momentoAplicacion = MomentoAplicacionPrecio::alOrdenar;
    // With no line repriced the function returns an empty optional rather than an unchanged sale.
    EXPECT_FALSE(PreciosProgramadosUtils::recalcularVentaAlCobrar({refresco}, {r}, v, at(18, 12, 0)));
}

class PreciosStore : public PromosFixture {};

TEST_F(PreciosStore, UnObjetivoAjenoNoDejaLaReglaAMedias) {
    const QString bebidas = insertCategoria(u"Bebidas"_s);
    const QString refresco = insertProducto(u"Refresco"_s, 20, bebidas);
    const QString otro = nuevoNegocio(u"Otro"_s);
    // Both the product and its category belong to the other business, so this id exists but is not
    // a valid target for the rule.
    const QString ajeno = insertProducto(u"Ajeno"_s, 10, insertCategoria(u"X"_s, otro), otro);

    PreciosProgramadosRepositoryImpl repo(*client);
    PreciosProgramadosProvider provider(repo);
    await(provider.cargarReglas(negocio));
    PreciosProgramadosRepository::NuevaRegla nueva;
    // The surrounding spaces are trimmed before the name reaches the list.
    nueva.nombre = u"  Tarifa Nocturna "_s;
    nueva.valor = 15;
    nueva.horaInicio = u"22:00"_s;
    nueva.horaFin = u"02:00"_s;
    nueva.momentoAplicacion = MomentoAplicacionPrecio::alCobrar;
    nueva.idsCategorias = {bebidas};
    ASSERT_TRUE(await(provider.crearRegla(nueva)));
    const ReglaPrecioProgramado creada = provider.reglas().first();
    EXPECT_EQ(creada.nombre, u"Tarifa Nocturna"_s);
    // Right after creation the hour reads as it was sent. After a reload the same hour comes back
    // as 22:00:00, so code that compares hours as text must allow for both.
    EXPECT_EQ(creada.horaInicio, u"22:00"_s);

    // Only the product list changes; the category stays from the original. One product is the
    // business's own and one is foreign, so a save done target by target could stop halfway.
    ReglaPrecioProgramado cambio = creada.copyWith({.idsProductos = QStringList{refresco, ajeno}});
    // The provider reports the failure as false plus an error text instead of letting the
    // exception out.
    EXPECT_FALSE(await(provider.actualizarRegla(cambio)));
    EXPECT_TRUE(provider.error()->startsWith(u"Error al actualizar regla: "_s));

    // Reloading replaces whatever the failed update left in memory, so the checks below see what
    // is stored.
    await(provider.cargarReglas(negocio));
    ASSERT_EQ(provider.reglas().size(), 1);
    const ReglaPrecioProgramado guardada = provider.reglas().first();
    EXPECT_EQ(guardada.idsCategorias, QStringList{bebidas});
    // Even the valid product must be absent: the update is saved whole or not at all.
    EXPECT_TRUE(guardada.idsProductos.isEmpty());
    EXPECT_EQ(guardada.horaInicio, u"22:00:00"_s);
    EXPECT_EQ(guardada.momentoAplicacion, MomentoAplicacionPrecio::alCobrar);
}

}  // namespace
