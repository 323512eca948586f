/*
 * Saves products, categories and modifier groups through CatalogoLocalDataSource and reads them
 * back, one business at a time. The fixture gives each test its own directory, store and data
 * source, and await finishes each save or read before the next step. Some checks go below the data
 * source into the store's caches, to count notifications or rows and to plant a row that no entity
 * produced.
 */
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "domain/entities/categoria.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

Producto producto(const QString& id, const QString& negocio, const QString& nombre, bool activo = true) {
    Producto p;
    p.id = id;
    p.idNegocio = negocio;
    p.nombre = nombre;
    p.precioBase = 50;
    p.activo = activo;
    return p;
}

QStringList nombres(const QList<Producto>& list) {
    QStringList out;
    for (const Producto& p : list) out << p.nombre;
    return out;
}

// Members are built in this order and destroyed in reverse: the store opens under dirs, and
// catalogo is built on *store, so moving either one up would use an object that does not exist
// yet.
class CatalogoLocalTest : public ::testing::Test {
protected:
    testing_support::TempAppDirs dirs;
    std::unique_ptr<LocalStore> store = LocalStore::open(dirs.path());
    CatalogoLocalDataSource catalogo{*store};
};

TEST_F(CatalogoLocalTest, ReplacingABusinessLeavesOtherBusinessesAlone) {
    await(catalogo.saveProductos(u"A"_s, {producto(u"a1"_s, u"A"_s, u"Agua"_s), producto(u"a2"_s, u"A"_s, u"Boing"_s)}));
    await(catalogo.saveProductos(u"B"_s, {producto(u"b1"_s, u"B"_s, u"Café"_s)}));

    int notified = 0;
    // Registered after the first two saves, so the count covers only the replacement below.
    WatchHandle watch = store->productoCaches().watchLazy([&] { ++notified; });
    Producto cambiado = producto(u"a2"_s, u"A"_s, u"Boing mango"_s);
    // The new list stands for the whole of business A: a1 is absent and must go, a2 is renamed, a3
    // is added.
    await(catalogo.saveProductos(u"A"_s, {cambiado, producto(u"a3"_s, u"A"_s, u"Chocomilk"_s)}));
    EXPECT_EQ(notified, 1);  // one transaction, one notification

    EXPECT_EQ(nombres(await(catalogo.getProductos(u"A"_s, false))), (QStringList{u"Boing mango"_s, u"Chocomilk"_s}));
    EXPECT_EQ(nombres(await(catalogo.getProductos(u"B"_s, false))), (QStringList{u"Café"_s}));

    // An empty list clears the business; it is not taken as nothing to do.
    await(catalogo.saveProductos(u"A"_s, {}));
    EXPECT_TRUE(await(catalogo.getProductos(u"A"_s, false)).isEmpty());
    EXPECT_EQ(await(catalogo.getProductos(u"B"_s, false)).size(), 1);
}

TEST_F(CatalogoLocalTest, ProductRoundTripKeepsServiceSettingsAndOrder) {
    Producto p = producto(u"p1"_s, u"A"_s, u"Lavado completo"_s);
    p.tipoProducto = u"servicio"_s;
    p.modalidadServicio = u"autolavado"_s;
    p.diasDisponible = {1, 3, 5};
    // The variants are not in alphabetical order, so a read that sorted them by name would give a
    // different list.
    for (const auto& [id, nombre, vehiculo] : {std::tuple{u"v1"_s, u"Chico"_s, u"chico"_s},
                                              std::tuple{u"v2"_s, u"Camioneta"_s, u"grande"_s}}) {
        ProductoVariante v;
        v.idVariante = id;
        v.idProducto = u"p1"_s;
        v.nombre = nombre;
        v.precio = 120;
        v.stock = 3;
        v.tipoVehiculo = vehiculo;
        p.variantes.append(v);
    }
    GrupoPersonalizacion g;
    g.id = u"g1"_s;
    g.idNegocio = u"A"_s;
    g.nombre = u"Aromas"_s;
    g.maxSelecciones = 2;
    g.idVarianteCondicion = u"v2"_s;
    for (const auto& nombre : {u"Vainilla"_s, u"Pino"_s}) {
        OpcionPersonalizacion o;
        o.id = nombre.toLower();
        o.idGrupo = u"g1"_s;
        o.nombre = nombre;
        o.precioAdicional = 5;
        // True for Vainilla, false for Pino, so both values make the trip.
        o.disponible = nombre != u"Pino"_s;
        g.opciones.append(o);
    }
    p.gruposPersonalizacion = {g};
    await(catalogo.saveProducto(p));

    const QList<Producto> back = await(catalogo.getProductos(u"A"_s, true));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.front(), p);

    // The same group as a business group keeps no trigger.
    await(catalogo.saveGrupoModificador(g));
    const auto grupos = await(catalogo.getGruposModificadores(u"A"_s));
    ASSERT_EQ(grupos.size(), 1);
    EXPECT_FALSE(grupos.front().idVarianteCondicion);
    EXPECT_EQ(grupos.front().opciones, g.opciones);
}

TEST_F(CatalogoLocalTest, EmbeddedRecordsWithoutValuesReadTheirDefaults) {
    // Put straight into the cache with most fields unset, which skips the conversion from Producto
    // that saveProductos starts from.
    ProductoCache row;
    row.id = u"p1"_s;
    row.idNegocio = u"A"_s;
    row.nombre = u"X"_s;
    row.activo = true;
    row.gruposPersonalizacion = {GrupoPersonalizacionEmbedded{}};
    row.gruposPersonalizacion[0].opciones = std::vector<OpcionPersonalizacionCache>{OpcionPersonalizacionCache{}};
    store->productoCaches().put(row);
    const Producto p = await(catalogo.getProductos(u"A"_s, false)).front();
    EXPECT_EQ(p.tipoProducto, u"fisico"_s);
    EXPECT_FALSE(p.idCategoria);
    ASSERT_EQ(p.gruposPersonalizacion.size(), 1);
    // An unset group allows 0 to 1 selections, and an unset option counts as available.
    EXPECT_EQ(p.gruposPersonalizacion[0].minSelecciones, 0);
    EXPECT_EQ(p.gruposPersonalizacion[0].maxSelecciones, 1);
    EXPECT_TRUE(p.gruposPersonalizacion[0].opciones[0].disponible);
    EXPECT_TRUE(p.variantes.isEmpty());
}

TEST_F(CatalogoLocalTest, ReadsSkipInactiveRowsAsEachListRequires) {
    // p1 is named B and p2 is named A, so the result A, B shows order by name, not by id or by
    // position in the saved list.
    await(catalogo.saveProductos(u"A"_s, {producto(u"p1"_s, u"A"_s, u"B"_s, false), producto(u"p2"_s, u"A"_s, u"A"_s)}));
    EXPECT_EQ(nombres(await(catalogo.getProductos(u"A"_s, false))), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(nombres(await(catalogo.getProductos(u"A"_s, true))), (QStringList{u"A"_s}));

    Categoria c1;
    c1.idCategoria = u"c1"_s;
    c1.idNegocio = u"A"_s;
    c1.nombre = u"Bebidas"_s;
    c1.modalidadServicio = u"autolavado"_s;
    Categoria c2 = c1;
    c2.idCategoria = u"c2"_s;
    c2.nombre = u"Antojos"_s;
    // getCategorias has no flag for inactive rows: c2 is dropped even though its name, Antojos,
    // would sort first.
    c2.activo = false;
    await(catalogo.saveCategorias(u"A"_s, {c1, c2}));
    const auto categorias = await(catalogo.getCategorias(u"A"_s));
    ASSERT_EQ(categorias.size(), 1);
    EXPECT_EQ(categorias.front(), c1);

    GrupoPersonalizacion g;
    g.id = u"g1"_s;
    g.idNegocio = u"A"_s;
    g.nombre = u"Salsas"_s;
    await(catalogo.saveGruposModificadores(u"A"_s, {g}));
    await(catalogo.eliminarGrupoModificador(u"g1"_s));
    // An id that is not stored changes nothing.
    await(catalogo.eliminarGrupoModificador(u"no-esta"_s));
    EXPECT_TRUE(await(catalogo.getGruposModificadores(u"A"_s)).isEmpty());
    // Deleting hides the group from the list but keeps its row, so the count is still 1.
    EXPECT_EQ(store->grupoModificadorCaches().count(), 1);
}

}  // namespace
