// The catalogue saved as one lot through the repository: the rows, the mirror
// written from the back end after the commit (group options included), a failed
// lot that leaves neither rows nor mirror, and a retried first import.

#include "catalog_fixture.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Prepares one category, one group with two options and two products, all in memory and with ids
// made here. Nothing is saved until a test sends the lot, so a test can spoil a value first or
// send the same ids again.
class CatalogoLoteRepositoryTest : public CatalogFixture {
protected:
    void SetUp() override {
        // The base goes first because it creates the business whose id is copied into every entity
        // below.
        CatalogFixture::SetUp();
        cat.idCategoria = BackendFixture::newUuid();
        cat.idNegocio = negocio;
        cat.nombre = u"TACOS"_s;

        salsas.id = BackendFixture::newUuid();
        salsas.idNegocio = negocio;
        salsas.nombre = u"Salsas"_s;
        // Minimum and maximum are both 1: exactly one sauce has to be chosen.
        salsas.minSelecciones = salsas.maxSelecciones = 1;
        for (const auto& [nombre, precio] : {std::pair{u"Verde"_s, 0.0}, std::pair{u"Habanero"_s, 10.0}}) {
            OpcionPersonalizacion o;
            o.id = BackendFixture::newUuid();
            o.idGrupo = salsas.id;
            o.nombre = nombre;
            o.precioAdicional = precio;
            salsas.opciones << o;
        }
        // producto copies the category id and the whole group, so both must be complete by now. An
        // option added to salsas later would not reach these products.
        productos << producto(u"Taco al pastor"_s, 22) << producto(u"Agua fresca"_s, 25);
        ProductoVariante grande;
        grande.idVariante = BackendFixture::newUuid();
        grande.idProducto = productos[1].id;
        grande.nombre = u"Grande"_s;
        grande.precio = 35;
        grande.stock = 99;
        // Only the second product, "Agua fresca", has a variant, which is why the mirror check
        // looks that one up by name.
        productos[1].variantes << grande;
    }

    Producto producto(const QString& nombre, double precio) const {
        Producto p;
        p.id = BackendFixture::newUuid();
        p.idNegocio = negocio;
        p.idCategoria = cat.idCategoria;
        p.nombre = nombre;
        p.precioBase = precio;
        p.enStock = 1;
        GrupoPersonalizacion enlace = salsas;
        p.gruposPersonalizacion << enlace;
        return p;
    }

    // tabla is a piece of SQL that follows "from", not just a table name: it may carry an alias,
    // joins and a where clause, and it must use $1, which is bound to the business id.
    int filas(const QString& tabla) const {
        return be->queryOne(u"select count(*)::int as n from "_s + tabla, {negocio}).value(u"n"_s).toInt();
    }
    int productosEnBackEnd() const { return filas(u"productos where id_negocio = $1::uuid"_s); }
    bool onboarding() const {
        return be->queryOne(u"select onboarding_completado from negocios where id = $1::uuid"_s, {negocio})
            .value(u"onboarding_completado"_s)
            .toBool();
    }

    Categoria cat;
    GrupoPersonalizacion salsas;
    QList<Producto> productos;
};

TEST_F(CatalogoLoteRepositoryTest, SavesTheLotAndMirrorsWhatTheBackEndHolds) {
    const QString id = BackendFixture::newUuid();
    await(repo->guardarCatalogoLote(negocio, {cat}, {salsas}, productos, id));
    EXPECT_EQ(productosEnBackEnd(), 2);
    // The count reaches the business through the group, because it is the group's row that holds
    // the business id.
    EXPECT_EQ(filas(u"opciones_modificadores o join grupos_modificadores g on g.id = o.id_grupo "
                    "where g.id_negocio = $1::uuid"_s), 2);
    EXPECT_TRUE(onboarding());

    // The mirror, read without the back end, holds the rows with their options.
    const QList<Producto> espejo = await(offlineRepo->getProductos(negocio));
    // Both repositories share one local store, so what the online one mirrored after the save is
    // what the unreachable one returns here.
    ASSERT_EQ(espejo.size(), 2);
    const auto agua = std::find_if(espejo.begin(), espejo.end(), [](const Producto& p) { return p.nombre == u"Agua fresca"_s; });
    ASSERT_NE(agua, espejo.end());
    EXPECT_EQ(agua->variantes.size(), 1);
    ASSERT_EQ(agua->gruposPersonalizacion.size(), 1);
    EXPECT_EQ(agua->gruposPersonalizacion[0].opciones.size(), 2);
    EXPECT_EQ(await(offlineRepo->getGruposModificadores(negocio)).value(0).opciones.size(), 2);
    EXPECT_EQ(await(offlineRepo->getCategorias(negocio)).size(), 1);
    // The offline reads can leave refreshes running in the background; they are let finish before
    // the next save touches the same store.
    waitRevalidaciones(*offlineRepo);

    // A retried confirmation (same id) adds nothing; a new import is refused.
    await(repo->guardarCatalogoLote(negocio, {cat}, {salsas}, productos, id));
    EXPECT_EQ(productosEnBackEnd(), 2);
    QList<Producto> otros{producto(u"Taco de suadero"_s, 24)};
    try {
        // Same category and group, but a fresh import id and another product: the new id makes
        // this a second import and not a retry.
        await(repo->guardarCatalogoLote(negocio, {cat}, {salsas}, otros, BackendFixture::newUuid()));
        ADD_FAILURE() << "una segunda importación debe rechazarse";
    } catch (const std::exception& e) {
        // Looks for the sentence anywhere in the message, so text around it does not matter.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"El catálogo inicial de este negocio ya fue creado."_s), -1)
            << e.what();
    }
    EXPECT_EQ(productosEnBackEnd(), 2);
}

TEST_F(CatalogoLoteRepositoryTest, AFailedLotWritesNeitherRowsNorMirror) {
    productos[1].precioBase = -1;  // refused after the category, the group and the first product
    const QString id = BackendFixture::newUuid();
    EXPECT_ANY_THROW(await(repo->guardarCatalogoLote(negocio, {cat}, {salsas}, productos, id)));
    EXPECT_EQ(productosEnBackEnd(), 0);
    // The category, the group and the product come before the bad price in the lot, so zero rows
    // in each table shows that the lot was undone as a whole.
    EXPECT_EQ(filas(u"categorias where id_negocio = $1::uuid"_s), 0);
    EXPECT_EQ(filas(u"grupos_modificadores where id_negocio = $1::uuid"_s), 0);
    EXPECT_FALSE(onboarding());
    // Reads the local source directly, since a read through the online repository could itself
    // bring data into the mirror.
    EXPECT_TRUE(await(local->getProductos(negocio, false)).isEmpty());
    EXPECT_TRUE(await(local->getGruposModificadores(negocio)).isEmpty());
    EXPECT_TRUE(await(local->getCategorias(negocio)).isEmpty());

    // The same import id, after the fix, creates the catalogue.
    productos[1].precioBase = 25;
    // The failed attempt must not have used up the import id: the same one is accepted here and
    // completes the onboarding.
    await(repo->guardarCatalogoLote(negocio, {cat}, {salsas}, productos, id));
    EXPECT_EQ(productosEnBackEnd(), 2);
    EXPECT_TRUE(onboarding());
}

// Saves a lot with only the group and no import id, then changes one option through the group's
// own save.
TEST_F(CatalogoLoteRepositoryTest, GroupSaveSwitchesAnOptionInOneCall) {
    await(repo->guardarCatalogoLote(negocio, {}, {salsas}, {}));
    // Works on a copy, so salsas keeps the original values. Option 0 is "Verde", and its id stays
    // the same, which lets the query below find the row that was switched.
    GrupoPersonalizacion cambiado = salsas;
    cambiado.opciones[0].disponible = false;
    await(repo->upsertGrupoModificador(cambiado));
    EXPECT_FALSE(be->queryOne(u"select disponible from opciones_modificadores where id = $1::uuid"_s,
                              {salsas.opciones[0].id})
                     .value(u"disponible"_s)
                     .toBool());
    EXPECT_FALSE(onboarding());  // without an import id the onboarding is not touched
}

}  // namespace
