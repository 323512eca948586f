// The floor-plan state: the placement, snapping and centring rules, and the
// holder over the real repositories of a business of its own.

#include "plano_fixture.h"

#include "presentation/providers/mesas/mesas_provider.h"

#include <qcoro/qcorotimer.h>
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Id and name are the same text, which is enough for the pure placement rules. The default size of
// 80 by 80 is also the one the fixture inserts.
Mesa mesaEn(double x, double y, double ancho = 80, double alto = 80, const QString& nombre = u"M"_s) {
    Mesa m;
    m.id = nombre;
    m.nombre = nombre;
    m.posX = x;
    m.posY = y;
    m.ancho = ancho;
    m.alto = alto;
    return m;
}

// An empty punto means that no place was asked for, so the position has to follow from the tables
// already in the area.
struct CasoPosicion {
    MesaForma forma;
    std::optional<QPointF> punto;
    QList<Mesa> delArea;
    QPointF esperado;
};

class Posicion : public ::testing::TestWithParam<CasoPosicion> {};

TEST_P(Posicion, NuevaMesa) {
    const CasoPosicion c = GetParam();
    EXPECT_EQ(MesasProvider::posicionNuevaMesa(c.forma, c.punto, c.delArea), c.esperado);
}

// A square table is 80 wide, so centred on 2500 it starts at 2460. After the last table comes a
// gap of 25: 3380 + 80 + 25 = 3485 fits, while 3400 + 80 + 25 = 3505 passes 3500 and opens a row
// at 500 + 80 + 25 = 605. A given point is the table's centre: 1040 - 40 = 1000 is taken, 1025 is
// taken too, and 1050 is free. Only a matching corner counts as taken, not an overlap.
INSTANTIATE_TEST_SUITE_P(
    Reglas, Posicion,
    ::testing::Values(
        // An empty area: centred on the plan.
        CasoPosicion{MesaForma::cuadrada, std::nullopt, {}, {2460, 2460}},
        CasoPosicion{MesaForma::rectangular, std::nullopt, {}, {2440, 2465}},
        // After the last table; past 3500 a new row starts at 2000.
        CasoPosicion{MesaForma::cuadrada, std::nullopt, {mesaEn(3400, 500)}, {2000, 605}},
        CasoPosicion{MesaForma::cuadrada, std::nullopt, {mesaEn(3380, 500)}, {3485, 500}},
        // A point near the corner is kept 20 inside the plan.
        CasoPosicion{MesaForma::cuadrada, QPointF(10, 10), {}, {20, 20}},
        // On top of another table's corner: shifted by 25 until clear.
        CasoPosicion{MesaForma::cuadrada, QPointF(1040, 1040), {mesaEn(1000, 1000), mesaEn(1025, 1025)}, {1050, 1050}}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.forma == MesaForma::cuadrada ? "cuadrada" : "otra_forma", c.punto ? "en_punto" : "sin_punto", c.delArea.size(), "mesas", "a", c.esperado.x(), c.esperado.y());
    }));

struct CasoRejilla {
    double valor, esperado;
};
class Rejilla : public ::testing::TestWithParam<CasoRejilla> {};
TEST_P(Rejilla, MultiploDe15) { EXPECT_EQ(MesasProvider::aRejilla(GetParam().valor), GetParam().esperado); }
// Rounds to the nearest multiple, halves upwards: 187.4 / 15 is 12.49, so 12 * 15 = 180; 7.5 / 15
// is 0.5, so 15; 1000 / 15 is 66.67, so 67 * 15 = 1005.
INSTANTIATE_TEST_SUITE_P(Reglas, Rejilla,
                         ::testing::Values(CasoRejilla{187.4, 180}, CasoRejilla{7.5, 15}, CasoRejilla{1000, 1005},
                                           CasoRejilla{0, 0}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.valor, "a", c.esperado); }));

TEST(Centrado, SoloElDisenoAntiguoDeLaEsquinaSeMueveUnaVez) {
    const QList<Mesa> esquina{mesaEn(50, 50, 500, 500)};
    EXPECT_TRUE(MesasProvider::esDisenoHistorico(esquina, {}));
    // The table spans 50 to 550, so its centre is 300 and the shift is 2500 - 300 = 2200 on both
    // axes.
    EXPECT_EQ(MesasProvider::desplazamientoAlCentro(esquina, {}), QPointF(2200, 2200));
    EXPECT_FALSE(MesasProvider::esDisenoHistorico({mesaEn(100, 100, 600, 200)}, {}));  // right edge 700
    // The centre is 2440 + 50 = 2490, only 10 away from 2500, so no shift is returned. This keeps
    // a centred plan from being moved again.
    EXPECT_FALSE(MesasProvider::desplazamientoAlCentro({mesaEn(2440, 2440, 100, 100)}, {}));  // within 50
    EXPECT_FALSE(MesasProvider::desplazamientoAlCentro({}, {}));
}

// The provider works on the repositories of the base fixture. As a member of the derived class it
// is destroyed before them.
class ProviderPlano : public PlanoFixture {
public:
    // The base must run first, because it creates the repositories dereferenced here.
    void SetUp() override {
        PlanoFixture::SetUp();
        provider = std::make_unique<MesasProvider>(*mesas, *areas, *secciones);
    }
    // Waits only for the loading flag. The lists may arrive later, so tests that need their
    // content wait for it as well.
    bool cargado() {
        return waitUntil([&] { return !provider->state().isLoading; });
    }
    std::unique_ptr<MesasProvider> provider;
};

TEST_F(ProviderPlano, SinAreasPideBienvenidaYLaPrimeraAreaQuedaElegida) {
    provider->start(negocio);
    ASSERT_TRUE(cargado());
    int avisos = 0;
    // Connected after the first load, so the counter sees only what the second start causes.
    QObject::connect(provider.get(), &MesasProvider::changed, [&] { ++avisos; });
    provider->start(negocio);  // the same business again: nothing
    EXPECT_EQ(avisos, 0);
    EXPECT_TRUE(provider->state().needsOnboarding());
    const AreaMesa a = await(provider->createArea(u"Principal"_s));
    // The first area becomes the selected one without a call to setArea.
    EXPECT_EQ(provider->state().idAreaSeleccionada, std::optional<QString>(a.id));
    ASSERT_TRUE(waitUntil([&] { return provider->areas().size() == 1; }));
    EXPECT_FALSE(provider->state().needsOnboarding());
}

TEST_F(ProviderPlano, MesaArrastradaConservaSuPosicionHastaGuardarla) {
    const QString area = insertArea(u"Salón"_s);
    const QString a = insertMesa(area, u"A"_s, 1000, 1000);
    const QString b = insertMesa(area, u"B"_s, 1200, 1000);
    provider->start(negocio);
    ASSERT_TRUE(cargado());
    ASSERT_TRUE(waitUntil([&] { return provider->mesas().size() == 2; }));
    // The arguments are offsets: x becomes 1000 + 50 = 1050, and y would be 1000 - 20000, so it is
    // held at 0.
    provider->moveMesaLocally(a, 50, -20000);  // y stops at the plan's edge
    EXPECT_EQ(provider->state().mesa(a)->posY, 0);
    // Renaming B brings a new list in which A still has its stored x of 1000. Waiting for the new
    // name proves that this list has arrived before A is checked.
    be->exec(u"update mesas set nombre_mesa = 'B2' where id_mesa = $1::uuid"_s, {b});
    ASSERT_TRUE(waitUntil([&] { return provider->state().mesa(b)->nombre == u"B2"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(provider->state().mesa(a)->posX, 1050);  // not thrown back by the other table's change
    await(provider->saveCurrentMesaPosition(a));
    // Saving ends the drag; until then the local position wins over incoming lists.
    EXPECT_FALSE(provider->state().movingMesaId);
    EXPECT_EQ(be->queryOne(u"select pos_x from mesas where id_mesa = $1::uuid"_s, {a}).value(u"pos_x"_s).toDouble(), 1050);
}

TEST_F(ProviderPlano, SeccionRedimensionadaSeGuardaEnRejillaDentroDeLimites) {
    const QString area = insertArea(u"Salón"_s);
    insertMesa(area, u"A"_s, 2000, 2000);
    be->exec(u"insert into secciones_areas (id_negocio, id_area, nombre, pos_x, pos_y, ancho, alto) "
             u"values ($1::uuid, $2::uuid, 'Barra', 2187.4, 2000, 180, 180)"_s,
             {negocio, area});
    provider->start(negocio);
    ASSERT_TRUE(cargado());
    ASSERT_TRUE(waitUntil([&] { return provider->state().secciones.size() == 1; }));
    const QString id = provider->state().secciones[0].id;
    // Offsets again, held within the limits: 180 + 5000 stops at 1000 and 180 - 5000 at 60.
    provider->resizeSeccionLocally(id, 5000, -5000);
    EXPECT_EQ(provider->state().secciones[0].ancho, 1000);
    EXPECT_EQ(provider->state().secciones[0].alto, 60);
    await(provider->saveCurrentSeccionLayout(id));
    const QJsonObject fila = be->queryOne(u"select pos_x, ancho, alto from secciones_areas where id_seccion = $1::uuid"_s, {id});
    // The grid is applied on saving, after the limits: 2187.4 goes to 146 * 15 = 2190, a width of
    // 1000 to 67 * 15 = 1005, and 60 is already a multiple.
    EXPECT_EQ(fila.value(u"pos_x"_s).toDouble(), 2190);
    EXPECT_EQ(fila.value(u"ancho"_s).toDouble(), 1005);
    EXPECT_EQ(fila.value(u"alto"_s).toDouble(), 60);
}

TEST_F(ProviderPlano, DisenoAntiguoSeCentraYSeGuardaEnElServidor) {
    const QString area = insertArea(u"Salón"_s);
    const QString id = insertMesa(area, u"A"_s, 50, 50);
    provider->start(negocio);
    ASSERT_TRUE(cargado());
    // Nothing here asks for the move; starting the provider is enough. The centre is 50 + 40 = 90,
    // so the shift is 2410 and the table ends at 2460.
    ASSERT_TRUE(waitUntil([&] {
        return be->queryOne(u"select pos_x from mesas where id_mesa = $1::uuid"_s, {id}).value(u"pos_x"_s).toDouble() == 2460;
    }));
    // A read that started before the move may bring the old place back for a moment; the change stream settles it.
    EXPECT_TRUE(waitUntil([&] { return provider->state().mesa(id)->posX == 2460; }, std::chrono::seconds(10)));
}

// The tables' read answers after the sections' one, as on a slow link.
class MesasLentas : public SupabaseMesasRepository {
public:
    using SupabaseMesasRepository::SupabaseMesasRepository;
    // The id is taken by value because the coroutine suspends before using it; its own copy is
    // still valid after the pause.
    QCoro::Task<QList<Mesa>> getMesasByNegocio(QString idNegocio) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(600));
        co_return co_await SupabaseMesasRepository::getMesasByNegocio(std::move(idNegocio));
    }
};

// An old layout whose section arrives before its tables is centred as a whole, not by the
// section alone.
TEST_F(ProviderPlano, DisenoAntiguoSeCentraConTodoSuContenidoAunqueLasMesasLleguenTarde) {
    const QString area = insertArea(u"Salón"_s);
    const QString mesa = insertMesa(area, u"A"_s, 40, 220);
    const QString seccion = testing_support::BackendFixture::newUuid();
    be->exec(u"insert into secciones_areas (id_seccion, id_negocio, id_area, nombre, pos_x, pos_y, ancho, alto) "
             u"values ($1::uuid, $2::uuid, $3::uuid, 'Barra', 40, 40, 420, 120)"_s,
             {seccion, negocio, area});
    // This test needs its own provider over the slow repository. The repository is declared first,
    // so it outlives the provider that uses it.
    MesasLentas lentas(*client, *store);
    MesasProvider p(lentas, *areas, *secciones);
    p.start(negocio);
    auto posicion = [&](const QString& tabla, const QString& columna, const QString& id) {
        const QJsonObject f = be->queryOne(
            u"select pos_x::float8 as x, pos_y::float8 as y from %1 where %2 = $1::uuid"_s.arg(tabla, columna), {id});
        return QPointF(f.value(u"x"_s).toDouble(), f.value(u"y"_s).toDouble());
    };
    // Content 40..460 by 40..300: its centre (250, 170) goes to (2500, 2500).
    ASSERT_TRUE(waitUntil([&] { return posicion(u"mesas"_s, u"id_mesa"_s, mesa) != QPointF(40, 220); },
                          std::chrono::seconds(10)));
    // The shift is (2250, 2330): the table goes from (40, 220) to (2290, 2550) and the section
    // from (40, 40) to (2290, 2370). Centred by the section alone, whose centre is (250, 100), the
    // shift in y would be 2400 and the section would land at 2440.
    EXPECT_EQ(posicion(u"mesas"_s, u"id_mesa"_s, mesa), QPointF(2290, 2550));
    EXPECT_EQ(posicion(u"secciones_areas"_s, u"id_seccion"_s, seccion), QPointF(2290, 2370));
    p.stop();
}

TEST_F(ProviderPlano, DesactivarAreaElegidaPasaALaPrimeraQueQueda) {
    const QString salon = insertArea(u"Salón"_s, 0);
    const QString patio = insertArea(u"Patio"_s, 1);
    insertMesa(salon, u"A"_s, 2000, 2000);
    provider->start(negocio);
    ASSERT_TRUE(cargado());
    ASSERT_TRUE(waitUntil([&] { return provider->areas().size() == 2; }));
    provider->setArea(salon);
    // The change is made in memory before the write starts.
    QCoro::Task<> escritura = provider->deactivateArea(salon);
    EXPECT_EQ(provider->state().idAreaSeleccionada, std::optional<QString>(patio));
    EXPECT_TRUE(provider->mesas().isEmpty());
    await(std::move(escritura));
    // A live list read before the write may still be on its way; the next one settles it.
    ASSERT_TRUE(waitUntil([&] { return provider->areas().size() == 1; }, std::chrono::seconds(10)));
    // With the last area gone there is nothing to fall back on, so the selection becomes empty
    // instead of keeping an old id.
    escritura = provider->deactivateArea(patio);
    EXPECT_FALSE(provider->state().idAreaSeleccionada);
    EXPECT_TRUE(provider->state().areas.isEmpty());
    await(std::move(escritura));
}

}  // namespace
