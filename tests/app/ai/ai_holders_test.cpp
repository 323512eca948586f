/*
 * Exercises the menu import holder and the stock assistant's change calculation with no real AI
 * behind them. The import tests queue answers in a Guion, hand the holder a service built on that
 * script, await the processing, and then compare the holder's state with the request bodies the
 * script recorded. Answers are used in the order they were queued, so they must be queued before
 * the call that needs them. The catalogue builder and the change calculation are static functions,
 * so those tests pass plain values in and inspect the returned records.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtTest/QSignalSpy>
#include <QtCore/QTemporaryDir>

#include "ai_fake_support.h"
#include "domain/errors/format_exception.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/providers/catalogo/ai_chat_stock_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using ai_test::Guion;
using testing_support::await;

namespace {

// The smallest answer that still counts as a read menu: one category with one product. The tests
// using it check that a menu is present, not what it contains.
const QString kMenu = uR"({"categorias":[{"nombre":"Tacos","productos":[{"nombre":"Pastor","precio_base":22}]}]})"_s;

// Real files are needed because the holder is given paths and the bytes sent come from disk. The
// directory is deleted with this object, so it has to stay alive until processing has been
// awaited.
struct Archivos {
    QTemporaryDir dir;
    // The bytes are flushed when f is destroyed on return, before the caller can use the path.
    ImagenMenu escribir(const QString& nombre, const QByteArray& bytes) {
        QFile f(dir.filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return {nombre, f.fileName()};
    }
};

// Part 1 of the first content is the one carrying the file. A missing key gives an undefined JSON
// value and so an empty string, which makes a wrongly shaped request fail the comparison instead
// of crashing.
QString enviado(const Guion& g, qsizetype i, const char* key) {
    return g.cuerpo(i)[u"contents"_s][0][u"parts"_s][1][u"inlineData"_s][QString::fromLatin1(key)].toString();
}

}  // namespace

TEST(MenuOnboardingProvider, OnlyTheFirstPhotoIsSentWithTheMimeOfItsName) {
    auto guion = std::make_shared<Guion>();
    guion->responderTexto(kMenu);
    // Kept for the second processing call; the first one uses up the menu above.
    guion->responder(500, "caido");
    MenuOnboardingProvider p(MenuAiService(ai_test::transporte(guion)));
    Archivos a;
    // The contents are not real images, so the MIME type can come only from the name, and the
    // upper-case extension shows that case is ignored.
    p.agregarImagenes({a.escribir(u"uno.PNG"_s, "primera"), a.escribir(u"dos.webp"_s, "segunda"),
                       a.escribir(u"tres.jpg"_s, "tercera")});
    await(p.procesarMenuConIA());
    ASSERT_EQ(p.state().status, MenuOnboardingStatus::success);
    EXPECT_EQ(enviado(*guion, 0, "mimeType"), u"image/png"_s);
    EXPECT_EQ(enviado(*guion, 0, "data"), QString::fromLatin1(QByteArray("primera").toBase64()));
    const QString importacion = p.state().idImportacion;
    EXPECT_FALSE(importacion.isEmpty());

    // The second photo goes next, as JPEG; a failure keeps the menu read before.
    p.eliminarImagen(0);
    await(p.procesarMenuConIA());
    EXPECT_EQ(enviado(*guion, 1, "mimeType"), u"image/jpeg"_s);
    EXPECT_EQ(enviado(*guion, 1, "data"), QString::fromLatin1(QByteArray("segunda").toBase64()));
    EXPECT_EQ(p.state().status, MenuOnboardingStatus::error);
    EXPECT_EQ(p.state().errorMessage.value_or(QString()),
              u"Ocurrió un error al procesar el menú con IA: Exception: Error al comunicarse con Gemini API: 500 - caido"_s);
    ASSERT_TRUE(p.state().menuExtraido);
    // The failed read leaves the earlier menu in place, so that menu's import id must stay with
    // it.
    EXPECT_EQ(p.state().idImportacion, importacion);
}

TEST(MenuOnboardingProvider, PhotosAndAPdfExcludeEachOther) {
    // Declared before the holder because the picker lambda captures both variables by reference
    // and changes to them steer each later call.
    std::optional<QString> eleccion = u"/tmp/menu.pdf"_s;
    bool falla = false;
    MenuOnboardingProvider p(MenuAiService(), [&]() -> QCoro::Task<std::optional<QString>> {
        if (falla) throw std::runtime_error("sin diálogo");
        co_return std::optional<QString>(eleccion);  // a copy: the test reuses it
    });
    QSignalSpy avisos(&p, &MenuOnboardingProvider::changed);
    p.agregarImagenes({{u"a.png"_s, u"/tmp/a.png"_s}, {u"b.png"_s, u"/tmp/b.png"_s}});
    await(p.seleccionarPdf());
    EXPECT_TRUE(p.state().imagenes.isEmpty());
    EXPECT_EQ(p.state().archivoPdf, eleccion);
    p.agregarImagenes({{u"c.png"_s, u"/tmp/c.png"_s}});
    EXPECT_FALSE(p.state().archivoPdf);
    // The next four calls must be silent: a cancelled picker, a picker that throws, and two
    // indexes out of range. With one photo left only index 0 is valid, so 1 is just past the end.
    // An extra changed signal would raise the count.
    const qsizetype antes = avisos.size();
    eleccion.reset();  // cancelled
    await(p.seleccionarPdf());
    falla = true;
    await(p.seleccionarPdf());
    p.eliminarImagen(1);
    p.eliminarImagen(-1);
    EXPECT_EQ(avisos.size(), antes);
    EXPECT_EQ(p.state().imagenes.size(), 1);
}

TEST(MenuOnboardingProvider, WithoutFilesOrMenuNothingIsSentOrCreated) {
    auto guion = std::make_shared<Guion>();
    MenuOnboardingProvider p(MenuAiService(ai_test::transporte(guion)));
    await(p.procesarMenuConIA());
    EXPECT_EQ(p.state().status, MenuOnboardingStatus::error);
    EXPECT_EQ(p.state().errorMessage.value_or(QString()),
              u"Por favor selecciona al menos una imagen o un archivo PDF de tu menú."_s);
    // The check for files comes before the request, so the script needs no queued answer here.
    EXPECT_TRUE(guion->solicitudes.isEmpty());
}

TEST(MenuOnboardingProvider, AMenuReadForOneBusinessIsDroppedWhenUsedForAnother) {
    auto guion = std::make_shared<Guion>();
    guion->responderTexto(kMenu);
    MenuOnboardingProvider p(MenuAiService(ai_test::transporte(guion)));
    Archivos a;
    p.usarNegocio(u"negocio-a"_s);
    p.agregarImagenes({a.escribir(u"menu.png"_s, "x")});
    await(p.procesarMenuConIA());
    ASSERT_TRUE(p.state().menuExtraido);
    // Naming the same business again must not lose the reading; only a different id resets the
    // photos, the menu and the status.
    p.usarNegocio(u"negocio-a"_s);
    EXPECT_TRUE(p.state().menuExtraido);
    p.usarNegocio(u"negocio-b"_s);
    EXPECT_FALSE(p.state().menuExtraido);
    EXPECT_TRUE(p.state().imagenes.isEmpty());
    EXPECT_EQ(p.state().status, MenuOnboardingStatus::initial);
    // Clearing also forgets the business, which switching to another one does not.
    p.limpiar();
    EXPECT_TRUE(p.state().idNegocio.isEmpty());
}

TEST(MenuOnboardingProvider, GroupsOfTheSameNormalisedNameAreCreatedOnce) {
    MenuAiExtraido menu;
    GrupoModificadoresExtraido salsas{u"Salsas"_s, 1, 1, true, {{u"Verde"_s, 0}, {u"Habanero"_s, 10}}};
    // The leading space and the lower case disappear in normalising, so this counts as the same
    // group as "Salsas" although its limits and options differ.
    GrupoModificadoresExtraido otras{u" salsas"_s, 0, 2, false, {{u"Roja"_s, 0}}};
    menu.categorias = {
        CategoriaExtraida{u"Tacos"_s,
                          {ProductoExtraido{u"Pastor"_s, u"Con piña"_s, 22, {}, {salsas}},
                           ProductoExtraido{u"Suadero"_s, std::nullopt, 24, {{u"Orden"_s, 90}, {u"Pieza"_s, 24}}, {otras}}}},
        CategoriaExtraida{u"Vacía"_s, {}},
    };
    // A counter makes every id distinct and repeatable. The checks compare ids with each other, so
    // the order in which they are drawn may change.
    int n = 0;
    const MenuCatalogoLote lote =
        MenuOnboardingProvider::construirLote(menu, u"neg"_s, [&] { return u"id-"_s + QString::number(++n); });
    // Two categories go in and one comes out, because a category without products is left out.
    ASSERT_EQ(lote.categorias.size(), 1);
    EXPECT_EQ(lote.categorias[0].nombre, u"Tacos"_s);
    EXPECT_TRUE(lote.categorias[0].activo);
    ASSERT_EQ(lote.grupos.size(), 1);
    const GrupoPersonalizacion& g = lote.grupos[0];
    // The first group met supplies the shared record: minimum 1 and two options. "Roja" from the
    // second product does not join it.
    EXPECT_EQ(g.nombre, u"Salsas"_s);
    EXPECT_EQ(g.minSelecciones, 1);
    EXPECT_EQ(g.opciones.size(), 2);
    EXPECT_FALSE(g.permitirRepeticion);
    ASSERT_EQ(lote.productos.size(), 2);
    const Producto& pastor = lote.productos[0];
    const Producto& suadero = lote.productos[1];
    EXPECT_EQ(pastor.gruposPersonalizacion[0].id, g.id);
    EXPECT_EQ(suadero.gruposPersonalizacion[0].id, g.id);
    EXPECT_EQ(suadero.gruposPersonalizacion[0].nombre, u" salsas"_s);  // this product's own copy
    // Options in a product's copy get ids of their own, while the group id is what ties the copy
    // to the shared record.
    EXPECT_NE(pastor.gruposPersonalizacion[0].opciones[0].id, g.opciones[0].id);
    EXPECT_EQ(pastor.idCategoria, lote.categorias[0].idCategoria);
    EXPECT_EQ(pastor.descripcion, u"Con piña"_s);
    // The reading has no unit, stock or product type, so these values are the builder's defaults.
    EXPECT_EQ(pastor.unidadMedida, u"pza"_s);
    EXPECT_EQ(pastor.enStock, 1);
    EXPECT_FALSE(pastor.controlarStock);
    EXPECT_EQ(pastor.tipoProducto, u"fisico"_s);
    ASSERT_EQ(suadero.variantes.size(), 2);
    // Variants start with 99 in stock, where the product itself starts with 1.
    EXPECT_EQ(suadero.variantes[0].stock, 99);
    EXPECT_EQ(suadero.variantes[0].idProducto, suadero.id);
    EXPECT_DOUBLE_EQ(suadero.variantes[1].precio, 24);
}

namespace {

Producto producto(const QString& id, const QString& nombre, QList<ProductoVariante> variantes = {}) {
    Producto p;
    p.id = id;
    p.nombre = nombre;
    // Neither 0 nor 1, so a switch that fails to write the stock shows up in the checks.
    p.enStock = 7;
    p.variantes = std::move(variantes);
    return p;
}

QJsonObject cambio(const char* tipo, const char* id, const char* accion) {
    return {{u"tipo"_s, QString::fromUtf8(tipo)}, {u"id"_s, QString::fromUtf8(id)}, {u"accion"_s, QString::fromUtf8(accion)}};
}

}  // namespace

TEST(AIChatStockProvider, ChangesFollowTheSwitchRules) {
    const QList<Producto> productos{
        producto(u"p1"_s, u"Agua"_s, {{u"v1"_s, u"p1"_s, u"Chica"_s, 20, 5}, {u"v2"_s, u"p1"_s, u"Grande"_s, 30, 0, {}, false}}),
        producto(u"p2"_s, u"Taco"_s)};
    GrupoPersonalizacion salsas;
    salsas.id = u"g1"_s;
    salsas.opciones = {{u"o1"_s, u"g1"_s, u"Verde"_s, 0, true}, {u"o2"_s, u"g1"_s, u"Roja"_s, 0, false}};

    // A product switched off, then one of its variants: one record with both.
    CambiosCatalogo c = AIChatStockProvider::calcularCambios(
        {cambio("producto", "p1", "desactivado"), cambio("variante", "v1", "desactivado")}, productos, {salsas});
    // The second change has to start from the result of the first. Starting again from the source
    // product would give two records for p1, and one of them would lose a switch.
    ASSERT_EQ(c.productos.size(), 1);
    EXPECT_FALSE(c.productos[0].activo);
    EXPECT_EQ(c.productos[0].enStock, 0);
    EXPECT_EQ(c.productos[0].variantes[0].stock, 0);
    EXPECT_EQ(c.productos[0].variantes[1], productos[0].variantes[1]);

    // "agotado" is not "desactivado": it switches on; a product on has stock 1, a variant 99.
    c = AIChatStockProvider::calcularCambios(
        {cambio("producto", "p2", "agotado"), cambio("variante", "v2", "activado"), cambio("modificador", "o2", "activado"),
         cambio("modificador", "o1", "desactivado")},
        productos, {salsas});
    // Records follow the order in which products are first touched: p2 by its own change, then p1
    // through its variant v2.
    ASSERT_EQ(c.productos.size(), 2);
    EXPECT_TRUE(c.productos[0].activo);
    EXPECT_EQ(c.productos[0].enStock, 1);
    EXPECT_EQ(c.productos[1].variantes[1].stock, 99);
    EXPECT_TRUE(c.productos[1].variantes[1].activo);
    // Both option changes land in one copy of g1: o1 goes from on to off and o2 from off to on.
    ASSERT_EQ(c.grupos.size(), 1);
    EXPECT_FALSE(c.grupos[0].opciones[0].disponible);
    EXPECT_TRUE(c.grupos[0].opciones[1].disponible);

    // Unknown ids, empty ids and other kinds change nothing.
    EXPECT_TRUE(AIChatStockProvider::calcularCambios(
                    {cambio("producto", "nada", "desactivado"), cambio("producto", "", "desactivado"),
                     cambio("categoria", "p1", "desactivado")},
                    productos, {salsas})
                    .isEmpty());
    // The 5 is not an object. It rejects the whole list, although the change before it is valid,
    // so no partial result comes back.
    EXPECT_THROW(AIChatStockProvider::calcularCambios({cambio("producto", "p1", "desactivado"), 5}, productos, {salsas}),
                 FormatException);
}
