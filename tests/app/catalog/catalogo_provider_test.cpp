// The catalogue holder over the real repository and back end: loads, the
// branch switch while a load runs, favourites and colours in the device
// preferences, and the stock lowered after a sale.

#include "catalog_fixture.h"

#include "core/storage/device_preferences.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Checks the catalogue holder by loading a business through cargarCatalogo, letting the background
// work drain, and then comparing its state with the mirror, the preferences and the rows put into
// the back end. The fixture tests share one repository and one preferences file, and waitIdle
// separates what a load answers at once from what its refresh brings later. The DescontarStock
// cases build their own store with an unreachable address instead: they seed the mirror, load from
// it, apply sale lines, and read the result first from memory and then from the mirror.
class CatalogoProviderTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // The base SetUp has to run first, since the repository dereferenced for the provider and
        // the temporary folder used for this file both come from the base fixture.
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        provider = std::make_unique<CatalogoProvider>(*repo, *prefs);
    }
    // The members are destroyed after TearDown, so a refresh still running here would outlive the
    // provider it reports to.
    void TearDown() override { waitIdle(); }
    // Polls two counters because a load can leave work in the provider and in the repository at
    // once. A timeout is a fatal failure, but it returns from this function alone: the calling
    // test goes on to its next line.
    void waitIdle() {
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return provider->tareasEnCurso() == 0 && repo->revalidacionesEnCurso() == 0; },
            std::chrono::seconds(10)));
    }
    // Declared before the provider, so it is destroyed after it; the provider is built on a
    // reference to these preferences.
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<CatalogoProvider> provider;
};

TEST_F(CatalogoProviderTest, LoadsFromTheBackEndThenServesTheMirrorAndRevalidates) {
    insertProducto(u"Café de olla"_s, 35);
    insertCategoria(u"Bebidas calientes"_s);
    int cambios = 0;
    // The lambda writes to a local of the test, so the test has to end with nothing left running
    // that could still raise the signal.
    QObject::connect(provider.get(), &CatalogoProvider::changed, [&] { ++cambios; });
    await(provider->cargarCatalogo(negocio));
    EXPECT_EQ(provider->status(), CatalogoStatus::loaded);
    EXPECT_EQ(provider->productos().size(), 1);
    EXPECT_EQ(provider->categorias().size(), 1);
    waitIdle();
    EXPECT_GE(cambios, 3);  // loading, loaded, revalidated

    // Same business again: only a background refresh, which brings the new row.
    insertProducto(u"Champurrado"_s, 38);
    // The second row is in the back end but not in the mirror. The mirror answers this load, so
    // the count stays at 1 until the refresh ends and raises it to 2.
    await(provider->cargarCatalogo(negocio));
    EXPECT_EQ(provider->productos().size(), 1);
    waitIdle();
    EXPECT_EQ(provider->productos().size(), 2);
}

TEST_F(CatalogoProviderTest, ABranchSwitchDuringALoadNeverShowsTheOldBranch) {
    insertProducto(u"Producto de la sucursal A"_s, 10);
    const QString sucursalB = BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre, id_profile) values ($1::uuid, 'Sucursal B', $2)"_s, {sucursalB, uid});
    Producto b;
    b.id = BackendFixture::newUuid();
    b.idNegocio = sucursalB;
    b.nombre = u"Producto de la sucursal B"_s;
    b.precioBase = 5;
    be->exec(u"insert into productos (id, id_negocio, nombre, precio_base) values ($1::uuid, $2::uuid, $3, 5)"_s,
             {b.id, sucursalB, b.nombre});
    // B is in the mirror, so its load answers before A's back-end read does.
    await(local->saveProductos(sucursalB, {b}));

    // A's mirror is empty: its load waits for the back end…
    auto cargaA = provider->cargarCatalogo(negocio);
    // Checked before anything is awaited: the provider takes the requested business at the start
    // of the load, not when its rows arrive.
    EXPECT_EQ(provider->state().idNegocio, negocio);
    // …while the user switches to B (and the token follows).
    *tokenActual = be->mintToken(uid, u"authenticated"_s, sucursalB);
    // B is awaited before A, so A's answer can come in after B is on screen. That late answer has
    // to be dropped, or the lists would go back to the old branch.
    await(provider->cargarCatalogo(sucursalB));
    ASSERT_EQ(provider->productos().size(), 1);
    await(std::move(cargaA));
    waitIdle();

    // Read after both loads and their refreshes have ended, so a late overwrite by either would
    // show here.
    EXPECT_EQ(provider->state().idNegocio, sucursalB);
    ASSERT_EQ(provider->productos().size(), 1);
    for (const Producto& p : provider->productos()) EXPECT_EQ(p.idNegocio, sucursalB) << p.nombre.toStdString();
}

TEST_F(CatalogoProviderTest, OfflineLoadShowsTheMirror) {
    insertProducto(u"Tamal"_s, 20);
    // The forced online read fills the mirror that the offline repository reads from; without it
    // the offline load would have nothing to show.
    await(repo->getProductos(negocio, true));
    CatalogoProvider offline(*offlineRepo, *prefs);
    await(offline.cargarCatalogo(negocio));
    EXPECT_EQ(offline.status(), CatalogoStatus::loaded);
    ASSERT_EQ(offline.productos().size(), 1);
    EXPECT_EQ(offline.productos().first().nombre, u"Tamal"_s);
    // This provider is a local and waitIdle watches the fixture's own, so its failing refresh has
    // to be waited for here, before it leaves scope. The row must survive that failure.
    ASSERT_TRUE(testing_support::waitUntil([&] { return offline.tareasEnCurso() == 0; }, std::chrono::seconds(15)));
    EXPECT_EQ(offline.productos().size(), 1);
}

TEST_F(CatalogoProviderTest, FavouritesAndTheFavouritesFilter) {
    await(provider->cargarCatalogo(negocio));
    // A toggle adds an absent id and removes a present one: p1 goes in, p2 goes in, p1 comes out,
    // which leaves the stored list with p2 alone. The key carries the business id, so branches
    // keep separate lists.
    await(provider->toggleFavorito(negocio, u"p1"_s));
    await(provider->toggleFavorito(negocio, u"p2"_s));
    await(provider->toggleFavorito(negocio, u"p1"_s));
    EXPECT_FALSE(provider->esFavorito(u"p1"_s));
    EXPECT_EQ(prefs->getStringList(u"favoritos_"_s + negocio), QStringList{u"p2"_s});

    provider->setFiltroPOS(u"cat-1"_s);
    // Choosing favourites over cat-1 remembers cat-1, and choosing favourites again goes back to
    // it. Choosing another category while favourites is on drops the remembered one.
    provider->setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
    EXPECT_EQ(provider->state().filtroPOS, CatalogoProvider::kFiltroFavoritos);
    provider->setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
    EXPECT_EQ(provider->state().filtroPOS, u"cat-1"_s);
    provider->setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
    provider->setFiltroPOS(u"cat-2"_s);
    EXPECT_FALSE(provider->state().filtroPrevio.has_value());
}

TEST_F(CatalogoProviderTest, StoredColoursWithBadEntriesAreSkippedAndUnknownCategoriesStoreTheirColour) {
    const QString cat = insertCategoria(u"Postres"_s);
    // An entry is a category id, a colon and the colour as a decimal number. 4278355143 is
    // 0xFF0284C7, above the signed 32-bit limit of 2147483647, so it has to be read as unsigned.
    // The second entry has no number and the third has one colon too many.
    await(prefs->setStringList(u"cat_colors_"_s + negocio,
                               {cat + u":4278355143"_s, u"x:no-es-numero"_s, u"a:b:1"_s}));
    await(provider->cargarCatalogo(negocio));
    EXPECT_EQ(provider->state().coloresCategorias.value(cat), 4278355143u);
    EXPECT_FALSE(provider->state().coloresCategorias.contains(u"x"_s));
    EXPECT_FALSE(provider->state().coloresCategorias.contains(u"a"_s));

    // Asking for the colour of a category with none stored picks one and records it in the state
    // at once; the write to the preferences comes later, hence the polling below.
    const QColor c = provider->getColorForCategoria(u"no-cargada"_s, u"Bebidas"_s);
    EXPECT_TRUE(provider->state().coloresCategorias.contains(u"no-cargada"_s));
    EXPECT_EQ(c.rgba(), provider->state().coloresCategorias.value(u"no-cargada"_s));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return prefs->getStringList(u"cat_colors_"_s + negocio).value_or(QStringList{}).join(u',').contains(u"no-cargada"_s);
    }));
}

// One product and one sale: the stock before, the quantity of each line, and the stock expected
// after. Variants get the ids v0, v1 and so on from their place in the list.
struct StockCase {
    const char* nombre;
    bool controla;
    double enStock;
    QList<int> variantes;  // stocks
    int varianteVendida;   // -1: none; 9: an id the product lacks
    QList<int> cantidades;
    double esperado;
    QList<int> esperadoVariantes;
    // The last two fields have defaults so that the rows sold by the piece can leave them out.
    const char* unidad = "pza";
    double gramos = 0;  // each line's weight; 0: not weighed
};

class DescontarStock : public ::testing::TestWithParam<StockCase> {};

TEST_P(DescontarStock, LowersMemoryAndMirror) {
    const StockCase c = GetParam();
    testing_support::TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());
    CatalogoLocalDataSource local(*store);
    // Nothing answers at this address, so the refresh behind the load cannot replace the seeded
    // product while the stock is being checked.
    auto client = std::make_unique<backendkit::BackendClient>(QUrl(CatalogFixture::deadBaseUrl()), u"k"_s);
    CatalogoRepositoryImpl repo(*client, local);
    DevicePreferences prefs(dirs.path() + u"/p.ini"_s);
    CatalogoProvider provider(repo, prefs);

    Producto p;
    p.id = u"p"_s;
    p.idNegocio = u"N"_s;
    p.nombre = QString::fromUtf8(c.nombre);
    p.controlarStock = c.controla;
    p.enStock = c.enStock;
    p.unidadMedida = QString::fromLatin1(c.unidad);
    for (int i = 0; i < c.variantes.size(); ++i) {
        ProductoVariante v;
        v.idVariante = u"v"_s + QString::number(i);
        v.idProducto = p.id;
        v.stock = c.variantes.at(i);
        p.variantes << v;
    }
    await(local.saveProductos(u"N"_s, {p}));
    await(provider.cargarCatalogo(u"N"_s));

    QList<DetalleVentaDraft> lineas;
    for (int cantidad : c.cantidades) {
        DetalleVentaDraft d;
        d.idProducto = p.id;
        d.cantidad = cantidad;
        // With 9 the line names v9, which the product does not have.
        if (c.varianteVendida >= 0) d.idVariante = u"v"_s + QString::number(c.varianteVendida);
        if (c.gramos > 0) d.pesoGramos = c.gramos;
        lineas << d;
    }
    // Memory is lowered before this call returns, so it is read straight away; the mirror is
    // written behind it, and the short pump below gives that write time to run.
    provider.descontarStockDeVenta(lineas);
    const Producto despues = provider.productos().first();
    EXPECT_DOUBLE_EQ(despues.enStock, c.esperado);
    QList<int> stocks;
    for (const ProductoVariante& v : despues.variantes) stocks << v.stock;
    EXPECT_EQ(stocks, c.esperadoVariantes);
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_DOUBLE_EQ(await(local.getProductos(u"N"_s, false)).first().enStock, c.esperado);
}

// Selling 2 of v1 takes 9 to 7 and 5 to 3, while v0 stays at 4; an unknown variant changes
// nothing, not even the product's total. Weighed lines go by grams in the product's unit: 500 g
// takes 12.5 kg to 12, 1500 takes 10 litres to 8.5, and two lines of 250 take 1000 g to 500.
INSTANTIATE_TEST_SUITE_P(
    Casos, DescontarStock,
    ::testing::Values(StockCase{"dos lineas", true, 10, {}, -1, {2, 3}, 5, {}},
                      StockCase{"no baja de cero", true, 2, {}, -1, {5}, 0, {}},
                      StockCase{"sin control", false, 8, {}, -1, {3}, 8, {}},
                      StockCase{"variante", true, 9, {4, 5}, 1, {2}, 7, {4, 3}},
                      StockCase{"variante ajena", true, 9, {4, 5}, 9, {2}, 9, {4, 5}},
                      StockCase{"medio kilo", true, 12.5, {}, -1, {1}, 12, {}, "kg", 500},
                      StockCase{"litro y medio", true, 10, {}, -1, {1}, 8.5, {}, "lts", 1500},
                      StockCase{"gramos", true, 1000, {}, -1, {1, 1}, 500, {}, "gr", 250}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

}  // namespace
