// The product form's state: price rows and variant naming, trigger clean-up,
// field checks, codes and image names, and saves against the back end.

#include "catalog_fixture.h"

#include "core/services/r2_storage_service.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using Campo = ProductoFormProvider::CampoVariante;

namespace {

// Uses the ids as names too, so a test can refer to a group or option by a plain literal such as
// "a2". Each option carries the id of its group; an empty list gives a group without options.
GrupoPersonalizacion grupo(const QString& id, const QStringList& opciones) {
    GrupoPersonalizacion g;
    g.id = id;
    g.nombre = id;
    for (const QString& o : opciones) {
        OpcionPersonalizacion op;
        op.id = o;
        op.idGrupo = id;
        op.nombre = o;
        g.opciones << op;
    }
    return g;
}

// Each test starts with a fresh form already set to a new "fisico" product of the fixture's
// business. That form holds one price row, so n calls to agregarPrecio give n + 1 rows.
class ProductoFormTest : public CatalogFixture {
protected:
    void SetUp() override {
        // Must run first: the client, repo and negocio used below are not declared in this class
        // and come from the base fixture.
        CatalogFixture::SetUp();
        storage = std::make_unique<R2StorageService>(*client);
        form = std::make_unique<ProductoFormProvider>(*repo, *storage);
        form->initNuevo(negocio, u"fisico"_s);
    }
    // Declared before form, which is built on it; members are destroyed in reverse order, so the
    // form goes first.
    std::unique_ptr<R2StorageService> storage;
    std::unique_ptr<ProductoFormProvider> form;
};

// Covers two paths that treat a missing row name differently: saving refuses it, while building
// the product directly fills in a name from the row's position.
TEST_F(ProductoFormTest, ThreeUnnamedRowsAreNamedByPosition) {
    form->setNombre(u"Agua"_s);
    form->agregarPrecio();
    form->agregarPrecio();
    // Prices become 10, 11 and 12, so the base price of 10 checked at the end can only have come
    // from row 0.
    for (int i = 0; i < 3; ++i) form->setCampoVariante(i, Campo::precio, QString::number(10 + i));
    // Checks: rows after the first need a name.
    await(form->guardarProducto());
    // Row errors are keyed by field name and zero-based index, so ":1" is the second row. The
    // status stays idle, neither saved nor error, because the save stops at the field checks.
    EXPECT_EQ(form->state().errores.value(u"nombreVariante:1"_s), u"Requerido"_s);
    EXPECT_EQ(form->state().status, ProductoFormStatus::idle);

    // construirProducto works on the state alone and does not run the checks, so it accepts the
    // rows that guardarProducto has just refused. The fallback name counts from one: index 1
    // becomes "Precio 2".
    const Producto p = ProductoFormProvider::construirProducto(form->state(), u"id"_s, std::nullopt);
    ASSERT_EQ(p.variantes.size(), 3);
    EXPECT_EQ(p.variantes.at(0).nombre, u"Precio base"_s);
    EXPECT_EQ(p.variantes.at(1).nombre, u"Precio 2"_s);
    EXPECT_EQ(p.variantes.at(2).nombre, u"Precio 3"_s);
    EXPECT_DOUBLE_EQ(p.precioBase, 10);
}

// A lone row is folded into the product itself, while several rows become variants whose stocks
// are summed.
TEST_F(ProductoFormTest, SinglePriceWithCommaAndSwitchesOff) {
    form->setNombre(u"  Gordita  "_s);
    form->setCampoVariante(0, Campo::precio, u"12,5"_s);
    // Stock and SKU are typed in while nothing has been switched on. The draft takes them, but the
    // built product must show stock 0 and no SKU.
    form->setCampoVariante(0, Campo::stock, u"7"_s);
    form->setCampoVariante(0, Campo::sku, u"750100"_s);
    const Producto p = ProductoFormProvider::construirProducto(form->state(), u"id"_s, std::nullopt);
    EXPECT_EQ(p.nombre, u"Gordita"_s);
    EXPECT_DOUBLE_EQ(p.precioBase, 12.5);
    // The single price lives in precioBase, so no variant is made for it.
    EXPECT_TRUE(p.variantes.isEmpty());
    EXPECT_DOUBLE_EQ(p.enStock, 0);
    EXPECT_FALSE(p.sku.has_value());

    form->toggleLlevarStock(true);
    form->agregarPrecio();
    form->agregarPrecio();
    // Overwrites the 7 typed earlier, so the total of 7 below is truly the sum 3 + 4 + 0, with the
    // blank third row counted as zero.
    form->setCampoVariante(0, Campo::stock, u"3"_s);
    form->setCampoVariante(1, Campo::stock, u"4"_s);
    form->setCampoVariante(2, Campo::stock, u""_s);
    const Producto v = ProductoFormProvider::construirProducto(form->state(), u"id"_s, std::nullopt);
    EXPECT_EQ(v.variantes.at(2).stock, 0);
    EXPECT_DOUBLE_EQ(v.enStock, 7);
}

// Triggers refer to options and rows by id, so whatever removes an option's group or a row must
// also drop the triggers that point at it. Here B hangs on option a2 of group A, and C hangs on
// the second price row.
TEST_F(ProductoFormTest, UnassigningAGroupClearsTriggersOnItsOptionsAndRemovedRowsDropVariantTriggers) {
    const GrupoPersonalizacion a = grupo(u"A"_s, {u"a1"_s, u"a2"_s});
    const GrupoPersonalizacion b = grupo(u"B"_s, {u"b1"_s});
    const GrupoPersonalizacion c = grupo(u"C"_s, {u"c1"_s});
    form->toggleGrupo(u"A"_s, a);
    form->toggleGrupo(u"B"_s, b);
    form->toggleGrupo(u"C"_s, c);
    form->agregarPrecio();
    form->agregarPrecio();
    // Copied before any removal, because the id is still needed for comparison after the list of
    // rows has changed.
    const QString fila2 = form->varianteDrafts().at(1).id;
    // The second argument is an option trigger and the third a row trigger; each call here gives
    // one and leaves the other empty.
    form->setCondicionGrupo(u"B"_s, u"a2"_s, std::nullopt);
    form->setCondicionGrupo(u"C"_s, std::nullopt, fila2);

    // Toggling an assigned group a second time takes it off. Option a2 leaves with A, so B loses
    // its trigger; C depends on a row and keeps its own.
    form->toggleGrupo(u"A"_s, a);
    EXPECT_EQ(form->idGruposAsignados(), (QStringList{u"B"_s, u"C"_s}));
    EXPECT_FALSE(form->getOpcionCondicion(u"B"_s).has_value());
    EXPECT_EQ(form->getVarianteCondicion(u"C"_s), fila2);

    // Index 1 is the row stored in fila2, so the trigger on C has to go with it.
    form->eliminarPrecio(1);
    EXPECT_FALSE(form->getVarianteCondicion(u"C"_s).has_value());

    // A trigger on a row that a unit change removes goes too.
    form->agregarPrecio();
    // Two rows were left after the removal and one was added, so index 2 is the newest row.
    form->setCondicionGrupo(u"C"_s, std::nullopt, form->varianteDrafts().at(2).id);
    // Changing to kg cuts three rows down to one. Going back to pza does not bring the dropped
    // rows back, as the later check shows.
    form->setUnidadMedida(u"kg"_s);
    EXPECT_EQ(form->varianteDrafts().size(), 1);
    EXPECT_FALSE(form->getVarianteCondicion(u"C"_s).has_value());
    form->setUnidadMedida(u"pza"_s);
    EXPECT_EQ(form->varianteDrafts().size(), 1);

    // Row 0 and a single row are never removed.
    form->eliminarPrecio(0);
    EXPECT_EQ(form->varianteDrafts().size(), 1);
}

// A group has at most one trigger: setting an option trigger wipes the row trigger that was there.
TEST_F(ProductoFormTest, ASetTriggerAlwaysReplacesTheOtherKind) {
    form->toggleGrupo(u"B"_s, grupo(u"B"_s, {}));
    // Neither "fila" nor "opcion" names an existing row or option; the option id is read back
    // unchanged, so it is stored without being looked up.
    form->setCondicionGrupo(u"B"_s, std::nullopt, u"fila"_s);
    form->setCondicionGrupo(u"B"_s, u"opcion"_s, std::nullopt);
    EXPECT_FALSE(form->getVarianteCondicion(u"B"_s).has_value());
    EXPECT_EQ(form->getOpcionCondicion(u"B"_s), u"opcion"_s);
    // Moving the only group onto its own place must neither lose nor duplicate it.
    form->moverGrupo(0, 0);
    EXPECT_EQ(form->idGruposAsignados(), QStringList{u"B"_s});
}

// A row trigger is saved as a variant id, which means something only when the rows become
// variants. The same first row is tried alone and then beside a second one.
TEST_F(ProductoFormTest, AVariantTriggerIsSavedOnlyForAnExistingVariant) {
    form->setNombre(u"Tacos"_s);
    form->toggleGrupo(u"G"_s, grupo(u"G"_s, {}));
    form->setCondicionGrupo(u"G"_s, std::nullopt, form->varianteDrafts().first().id);
    // One row: no variants, so no variant trigger.
    Producto p = ProductoFormProvider::construirProducto(form->state(), u"id"_s, std::nullopt);
    EXPECT_FALSE(p.gruposPersonalizacion.first().idVarianteCondicion.has_value());
    form->agregarPrecio();
    // Set again so that this half does not depend on whether the earlier trigger outlived the
    // added row.
    form->setCondicionGrupo(u"G"_s, std::nullopt, form->varianteDrafts().first().id);
    p = ProductoFormProvider::construirProducto(form->state(), u"id"_s, std::nullopt);
    // The draft row's id is the very id written as the variant condition, which is what keeps the
    // link valid after saving.
    EXPECT_EQ(p.gruposPersonalizacion.first().idVarianteCondicion, form->varianteDrafts().first().id);
}

// One input and its expected error. An empty campo means the input is valid, and mensaje is then
// not looked at.
struct CheckCase {
    const char* nombre;
    const char* precio;
    const char* campo;
    const char* mensaje;
};
class FieldChecks : public ::testing::TestWithParam<CheckCase> {};
// Builds the state by hand and calls the static validar, so no repository, storage or back end is
// involved.
TEST_P(FieldChecks, SinglePrice) {
    ProductoFormState s;
    s.nombre = QString::fromUtf8(GetParam().nombre);
    VarianteDraft v = VarianteDraft::nuevo();
    v.precio = QString::fromUtf8(GetParam().precio);
    s.varianteDrafts = {v};
    const auto errores = ProductoFormProvider::validar(s);
    // Looks at the first character: an empty campo asks for no errors at all, not just none on the
    // price.
    if (!*GetParam().campo) {
        EXPECT_TRUE(errores.isEmpty());
        return;
    }
    EXPECT_EQ(errores.value(QString::fromUtf8(GetParam().campo)), QString::fromUtf8(GetParam().mensaje));
}
// The edges are a name of spaces only, which counts as missing, and a price of 0, which is valid.
// A decimal comma is accepted ("12,5"), but a dot and a comma together ("1.000,50") are not.
INSTANTIATE_TEST_SUITE_P(Casos, FieldChecks,
                         ::testing::Values(CheckCase{"  ", "10", "nombre", "El nombre es requerido"},
                                           CheckCase{"Taco", "", "precio:0", "Requerido"},
                                           CheckCase{"Taco", "1.000,50", "precio:0", "Número inválido"},
                                           CheckCase{"Taco", "0", "", ""}, CheckCase{"Taco", "12,5", "", ""}),
    testing_support::nombresDeCasos([](const auto& c) {
        // GoogleTest needs distinct names within a suite. The name alone would repeat "Taco", so
        // the price and the field, or "valido" when there is none, are joined to it.
        return testing_support::juntar(c.nombre, "precio", c.precio, c.campo[0] ? c.campo : "valido");
    }));

TEST(ProductoFormHelpers, InternalCodeImageNamesAndLoadedStock) {
    // The code is a leading 2, nine digits of the number and one closing digit. Longer numbers
    // keep their last nine digits, so 5000123456789 gives the same code as 123456789; 7 is padded
    // to 000000007.
    EXPECT_EQ(ProductoFormProvider::codigoInterno(123456789), u"21234567895"_s);
    EXPECT_EQ(ProductoFormProvider::codigoInterno(5'000'123456789LL), u"21234567895"_s);
    EXPECT_EQ(ProductoFormProvider::codigoInterno(7), u"20000000073"_s);

    // Extensions come out in lower case, a name without a dot is returned whole, and the dot in
    // the folder "x.y" is ignored. An extension with no type of its own, such as "captura", falls
    // back to image/jpeg.
    const struct {
        const char* archivo;
        const char* ext;
        const char* mime;
    } casos[] = {{"Foto.PNG", "png", "image/png"}, {"scan.jp2", "jpjpg", "image/jpeg"},
                 {"captura", "captura", "image/jpeg"}, {"/tmp/x.y/foto.JPG", "jpg", "image/jpeg"}};
    for (const auto& c : casos) {
        const QString ext = ProductoFormProvider::extensionImagen(QString::fromUtf8(c.archivo));
        EXPECT_EQ(ext, QString::fromUtf8(c.ext)) << c.archivo;
        EXPECT_EQ(ProductoFormProvider::mimeParaExtension(ext), QString::fromUtf8(c.mime)) << c.archivo;
    }

    // The temporary folders must exist before the store opens in them. Each object below is built
    // on earlier ones, so the order of these declarations also gives the right order of
    // destruction.
    testing_support::TempAppDirs dirs;
    auto store = LocalStore::open(dirs.path());
    CatalogoLocalDataSource local(*store);
    // The test awaits no request, so nothing has to answer at this address.
    backendkit::BackendClient client(QUrl(u"http://127.0.0.1:9"_s), u"k"_s);
    CatalogoRepositoryImpl repo(client, local);
    R2StorageService storage(client);
    ProductoFormProvider form(repo, storage);
    Producto p;
    p.id = u"p"_s;
    p.idNegocio = u"n"_s;
    p.nombre = u"Barbacoa"_s;
    p.precioBase = 44.5;
    p.enStock = 2.5;
    p.controlarStock = true;
    form.loadProducto(p);
    // Loading turns numbers into field text: stock is rounded to a whole number (2.5 becomes "3")
    // and the price gets two decimals.
    EXPECT_EQ(form.varianteDrafts().first().stock, u"3"_s);
    EXPECT_EQ(form.varianteDrafts().first().precio, u"44.50"_s);
    p.enStock = 2.4;
    ProductoVariante unica;
    unica.idVariante = u"v"_s;
    // A single variant priced 0 must not blank the price: the row shows the product's 44.50
    // instead. Building from that one row then gives a product without variants.
    unica.precio = 0;
    p.variantes = {unica};
    form.loadProducto(p);
    EXPECT_EQ(form.varianteDrafts().first().precio, u"44.50"_s);
    EXPECT_TRUE(ProductoFormProvider::construirProducto(form.state(), u"p"_s, std::nullopt).variantes.isEmpty());
}

TEST_F(ProductoFormTest, SavesAProductWithThreePricesAndATriggeredGroupAndEditsIt) {
    QStringList opcionesTortilla;
    const QString tortilla = insertGrupo(u"Tortilla"_s, {u"Maíz"_s, u"Harina"_s}, &opcionesTortilla);
    const QString salsas = insertGrupo(u"Salsas"_s, {u"Verde"_s});
    const QList<GrupoPersonalizacion> grupos = await(repo->getGruposModificadores(negocio, true));
    form->sincronizarGruposCatalogo(grupos);
    form->setNombre(u"Taco de suadero"_s);
    form->agregarPrecio();
    form->agregarPrecio();
    // The first row may stay unnamed, but the others need a name or the save would stop at the
    // field checks.
    const QStringList nombresFilas{u""_s, u"Orden"_s, u"Kilo"_s};
    for (int i = 0; i < 3; ++i) {
        form->setCampoVariante(i, Campo::nombre, nombresFilas.at(i));
        form->setCampoVariante(i, Campo::precio, QString::number(20 * (i + 1)));
    }
    for (const GrupoPersonalizacion& g : grupos) form->toggleGrupo(g.id, g);
    // Ties Salsas to the second Tortilla option, Harina; both groups were assigned by the loop
    // above.
    form->setCondicionGrupo(salsas, opcionesTortilla.at(1), std::nullopt);
    await(form->guardarProducto());
    // An assertion that ends the test, because the next line dereferences idProducto. The form's
    // own message is printed on failure.
    ASSERT_EQ(form->state().status, ProductoFormStatus::saved) << form->state().errorMessage.value_or(QString()).toStdString();
    const QString id = *form->state().idProducto;

    // The first row is stored as a variant too, so three prices make three rows.
    EXPECT_EQ(be->query(u"select 1 from producto_variantes where id_producto = $1::uuid"_s, {id}).size(), 3);
    const QJsonObject link = be->queryOne(
        u"select id_opcion_condicion::text from producto_grupos_modificadores where id_producto = $1::uuid and id_grupo = $2::uuid"_s,
        {id, salsas});
    EXPECT_EQ(link.value(u"id_opcion_condicion"_s).toString(), opcionesTortilla.at(1));

    // With the back end out of reach, the saved product comes from the local store whole.
    const QList<Producto> sinRed = await(offlineRepo->getProductos(negocio, true));
    ASSERT_EQ(sinRed.size(), 1);
    EXPECT_EQ(sinRed.first().id, id);
    EXPECT_EQ(sinRed.first().variantes.size(), 3);
    // The groups are searched by id, so their order does not matter. If Salsas is missing, this
    // stays empty and the comparison fails.
    std::optional<QString> condicionSinRed;
    for (const GrupoPersonalizacion& g : sinRed.first().gruposPersonalizacion)
        if (g.id == salsas) condicionSinRed = g.idOpcionCondicion;
    EXPECT_EQ(condicionSinRed, std::optional<QString>(opcionesTortilla.at(1)));

    // Edit: load what was saved, rename, drop a price.
    const QList<Producto> productos = await(repo->getProductos(negocio, true));
    ASSERT_EQ(productos.size(), 1);
    // A second form with no history, so what it shows can only come from loadProducto.
    ProductoFormProvider edicion(*repo, *storage);
    edicion.loadProducto(productos.first());
    EXPECT_EQ(edicion.varianteDrafts().size(), 3);
    EXPECT_EQ(edicion.getOpcionCondicion(salsas), opcionesTortilla.at(1));
    edicion.setNombre(u"Taco de suadero doble"_s);
    edicion.eliminarPrecio(2);
    // Saves over the same product: the new name is found under the original id, and the dropped
    // price's row is gone from the table, leaving two.
    await(edicion.guardarProducto());
    ASSERT_EQ(edicion.state().status, ProductoFormStatus::saved);
    EXPECT_EQ(be->queryOne(u"select nombre from productos where id = $1::uuid"_s, {id}).value(u"nombre"_s).toString(),
              u"Taco de suadero doble"_s);
    EXPECT_EQ(be->query(u"select 1 from producto_variantes where id_producto = $1::uuid"_s, {id}).size(), 2);
    (void)tortilla;
}

// The two failures reach the caller differently. A missing business only sets the error state,
// while a failed write sets it and throws as well, so callers must handle both.
TEST_F(ProductoFormTest, MissingBusinessAndRefusedWriteAreReported) {
    ProductoFormProvider sinNegocio(*repo, *storage);
    sinNegocio.initNuevo(QString(), u"fisico"_s);
    sinNegocio.setNombre(u"Pan"_s);
    sinNegocio.setCampoVariante(0, Campo::precio, u"5"_s);
    await(sinNegocio.guardarProducto());
    EXPECT_EQ(sinNegocio.state().status, ProductoFormStatus::error);
    EXPECT_EQ(sinNegocio.state().errorMessage, u"No se pudo identificar el negocio."_s);

    ProductoFormProvider offline(*offlineRepo, *storage);
    offline.initNuevo(negocio, u"fisico"_s);
    offline.setNombre(u"Pan"_s);
    offline.setCampoVariante(0, Campo::precio, u"5"_s);
    EXPECT_ANY_THROW(await(offline.guardarProducto()));
    EXPECT_EQ(offline.state().status, ProductoFormStatus::error);
    // A failed write leaves no product id behind, so the form cannot be taken for a saved one.
    EXPECT_FALSE(offline.state().idProducto.has_value());
    EXPECT_FALSE(offline.state().errorMessage.value_or(QString()).isEmpty());
}

}  // namespace
