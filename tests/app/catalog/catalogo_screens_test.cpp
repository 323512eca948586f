// The catalogue screens driven offscreen over the real holders and back end:
// the list and the product form at phone and desktop sizes (screenshots under
// the build folder), the form's checks, the trigger dialog and the group sheet.

#include "cobalu_paths.h"
#include "catalog_fixture.h"

#include "core/di/app_container.h"
#include "domain/repositories/catalogo_repository.h"
#include "core/storage/device_preferences.h"
#include "core/services/r2_storage_service.h"
#include "data/services/stock_report_pdf_service.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/catalogo/categoria_sheet.h"
#include "presentation/screens/catalogo/condicion_modificador_dialog.h"
#include "presentation/screens/catalogo/grupo_modificador_sheet.h"
#include "presentation/screens/catalogo/grupo_modificador_tile.h"
#include "presentation/screens/catalogo/informe_stock_dialog.h"
#include "presentation/screens/catalogo/modificadores_tab.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/catalogo/producto_form_screen.h"
#include "presentation/screens/catalogo/producto_preview_sheet.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/catalogo/producto_list_delegate.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "core/services/image_cache_service.h"
#include "core/theme/app_theme.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtWidgets/QToolButton>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtCore/QProcess>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Drives the catalogue's screens and sheets offscreen by typing, clicking and raising their
// signals, then looks at the widgets and at the rows that reach the back end. SetUp seeds
// categories, products and modifier groups, loads both providers and waits for their refreshes, so
// a test starts from settled lists. The forms write through the same repository and providers as
// the list, which lets a test follow one product or category from its fields to the database and
// back. Sizes are set by hand, and the event loop is pumped before widgets are read or grabbed so
// that layout and painting have happened.
class CatalogoScreensTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // The screens take their look from the application theme, as in the app.
        AppTheme::install(*qApp, AppTheme::light());
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        storage = std::make_unique<R2StorageService>(*client);
        catalogo = std::make_unique<CatalogoProvider>(*repo, *prefs);
        modificadores = std::make_unique<ModificadoresProvider>(*repo);

        bebidas = insertCategoria(u"Bebidas"_s);
        tacos = insertCategoria(u"Tacos"_s);
        const QString agua = insertProducto(u"Agua de horchata"_s, 28);
        // Stock is controlled for the two drinks, with 4 and 24 in hand. The counts of low stock
        // and of report items in the tests below rest on these two rows.
        be->exec(u"update productos set id_categoria = $1::uuid, controlar_stock = true, en_stock = 4 where id = $2::uuid"_s,
                 {bebidas, agua});
        const QString refresco = insertProducto(u"Refresco de cola"_s, 25);
        be->exec(u"update productos set id_categoria = $1::uuid, controlar_stock = true, en_stock = 24 where id = $2::uuid"_s,
                 {bebidas, refresco});
        const QString pastor = insertProducto(u"Taco al pastor"_s, 22.5);
        be->exec(u"update productos set id_categoria = $1::uuid where id = $2::uuid"_s, {tacos, pastor});
        // Inactive and without a category, while the row after it is a service and not a physical
        // product.
        insertProducto(u"Gringa de asada"_s, 65, false);
        insertProducto(u"Lavado de motor"_s, 150, true, u"servicio"_s);
        tortilla = insertGrupo(u"Tortilla"_s, {u"Maíz"_s, u"Harina"_s}, &opcionesTortilla);
        salsas = insertGrupo(u"Salsas"_s, {u"Verde"_s, u"Roja"_s, u"Habanero"_s});
        // Loaded once all the rows are in, because the mirror starts empty and what it gets here
        // is what the tests see first.
        await(catalogo->cargarCatalogo(negocio));
        await(modificadores->cargarGrupos(negocio));
        // Both the provider's tasks and the repository's refreshes have to end, or a late change
        // could rebuild a list halfway through a test. A fatal failure in SetUp skips the test
        // body.
        ASSERT_TRUE(testing_support::waitUntil([&] { return catalogo->tareasEnCurso() == 0; }));
        waitRevalidaciones(*repo);
    }

    // Members are destroyed from last to first, so the two providers go before the preferences and
    // the storage client declared above them.
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<R2StorageService> storage;
    std::unique_ptr<CatalogoProvider> catalogo;
    std::unique_ptr<ModificadoresProvider> modificadores;
    QString bebidas, tacos, tortilla, salsas;
    // The ids follow the order of insertion: index 0 is Maíz and index 1 is Harina.
    QStringList opcionesTortilla;
};

TEST_F(CatalogoScreensTest, ListScreenAtPhoneAndDesktopSizes) {
    CatalogoListaScreen lista(*catalogo, *modificadores, negocio);
    lista.resize(390, 844);
    lista.show();
    testing_support::pump(std::chrono::milliseconds(50));
    // Four of the five seeded products are counted, and the list shows the same four. The low one
    // is the horchata with 4 left; the cola has 24.
    EXPECT_EQ(lista.findChild<QLabel*>(u"cifraProductos"_s)->text(), u"4"_s);
    EXPECT_EQ(lista.findChild<QLabel*>(u"cifraStockBajo"_s)->text(), u"1"_s);
    EXPECT_EQ(lista.findChild<QListWidget*>(u"listaProductos"_s)->count(), 4);
    testing_support::grabToPng(&lista, u"catalogo_lista_390x844"_s);

    lista.setBusqueda(u"pastor"_s);
    EXPECT_EQ(lista.findChild<QListWidget*>(u"listaProductos"_s)->count(), 1);
    lista.setBusqueda(u"zzz"_s);
    // The empty notice repeats the search text, so it can be told apart from that of a catalogue
    // without products.
    EXPECT_EQ(lista.findChild<QLabel*>(u"productosVacio"_s)->text(), u"Sin resultados para \"zzz\""_s);
    // Cleared so that the desktop pictures show the full list again.
    lista.setBusqueda(QString());

    lista.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&lista, u"catalogo_lista_1280x800"_s);
    lista.setTab(2);
    testing_support::pump(std::chrono::milliseconds(50));
    // The two drinks seeded under this category make the 2.
    EXPECT_TRUE(lista.findChild<QLabel*>(u"lineaCategoria_"_s + bebidas)->text() == u"2 productos · Visible"_s);
    testing_support::grabToPng(&lista, u"catalogo_categorias_1280x800"_s);
    lista.setTab(3);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&lista, u"catalogo_modificadores_1280x800"_s);

    // Tab 3 is open when the first module is switched off, and the screen has to settle on a valid
    // tab, here index 2.
    lista.setModulos(ModulosCatalogo{false, true, true});
    EXPECT_EQ(lista.tabActual(), 2);
}

TEST_F(CatalogoScreensTest, ProductFormCreatesThreePricesWithATriggeredGroupThroughItsWidgets) {
    ProductoFormProvider form(*repo, *storage);
    // The form's data lives in this provider and the screen edits it, so the test can read the
    // typed values without going through the widgets.
    form.initNuevo(negocio, u"fisico"_s);
    ProductoFormScreen pantalla(form, *catalogo, *modificadores, false, negocio);
    bool cerrado = false;
    // The signal's flag tells a finished save from a plain close, and it is what the waits below
    // look for.
    QObject::connect(&pantalla, &ProductoFormScreen::cerrado, [&](bool ok) { cerrado = ok; });
    pantalla.resize(390, 844);
    pantalla.show();

    // Saving with an empty name shows the field's message and keeps the screen.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return pantalla.findChild<QLabel*>(u"nombreError"_s)->isVisible(); }));
    EXPECT_EQ(pantalla.findChild<QLabel*>(u"nombreError"_s)->text(), u"El nombre es requerido"_s);
    EXPECT_FALSE(cerrado);

    QTest::keyClicks(pantalla.findChild<QLineEdit*>(u"nombre"_s), u"Taco campechano"_s);
    // The form starts with one price row, so two presses make three, numbered from 0.
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"agregarPrecio"_s), Qt::LeftButton);
    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"agregarPrecio"_s), Qt::LeftButton);
    // Row 0 gets no name and its field is not typed into. The prices typed in the loop are 25, 50
    // and 75.
    const QStringList nombresFila{u""_s, u"Orden"_s, u"Kilo"_s};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) QTest::keyClicks(pantalla.findChild<QLineEdit*>(u"varianteNombre_"_s + QString::number(i)), nombresFila.at(i));
        QTest::keyClicks(pantalla.findChild<QLineEdit*>(u"precio_"_s + QString::number(i)), QString::number(25 * (i + 1)));
    }
    EXPECT_EQ(form.varianteDrafts().size(), 3);
    // Typing reaches the drafts straight away, with no save in between.
    EXPECT_EQ(form.varianteDrafts().at(1).nombre, u"Orden"_s);

    // Modifier groups: tortilla, then salsas shown only with flour tortillas.
    const QList<GrupoPersonalizacion> grupos = modificadores->grupos();
    // Both groups are assigned first, since the condition set below links one assigned group to an
    // option of another.
    for (const GrupoPersonalizacion& g : grupos) form.toggleGrupo(g.id, g);
    std::optional<GrupoPersonalizacion> grupoSalsas;
    QList<GrupoPersonalizacion> otros;
    // The dialog takes the group being conditioned apart from the others, whose options are the
    // possible triggers.
    for (const GrupoPersonalizacion& g : grupos)
        if (g.id == salsas) grupoSalsas = g;
        else otros << g;
    ASSERT_TRUE(grupoSalsas);
    CondicionModificadorDialog dialogo(*grupoSalsas, otros, form);
    dialogo.show();
    // The mode has to be chosen before an option is looked for; the pump after it lets the dialog
    // show that mode's choices.
    dialogo.elegirModo(CondicionModificadorDialog::Modo::opcion);
    testing_support::pump(std::chrono::milliseconds(20));
    // The radio buttons are named after the option's id, so this finds flour whatever its place or
    // label.
    auto* harina = dialogo.findChild<QRadioButton*>(u"opcion_"_s + opcionesTortilla.at(1));
    ASSERT_NE(harina, nullptr);
    harina->click();
    // Until this call the choice is in the dialog; applying it puts the condition into the form,
    // where the save will read it.
    EXPECT_TRUE(dialogo.aplicar());
    EXPECT_EQ(form.getOpcionCondicion(salsas), opcionesTortilla.at(1));

    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(pantalla.findChild<QLabel*>(u"nombreError"_s)->isVisible());
    testing_support::grabToPng(&pantalla, u"producto_form_390x844"_s);
    pantalla.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&pantalla, u"producto_form_1280x800"_s);

    QTest::mouseClick(pantalla.findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    // The save runs in the background, so its end is seen through the signal. On a timeout the
    // form's own error goes into the test's output.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cerrado; }, std::chrono::seconds(10)))
        << form.state().errorMessage.value_or(QString()).toStdString();
    // A new product has its id in the form's state by the time the save has finished.
    const QString id = *form.state().idProducto;
    EXPECT_EQ(be->query(u"select 1 from producto_variantes where id_producto = $1::uuid"_s, {id}).size(), 3);
    // Follows the condition to its end: chosen in the dialog, kept by the form, stored on the link
    // between product and group.
    EXPECT_EQ(be->queryOne(u"select id_opcion_condicion::text from producto_grupos_modificadores where id_producto = "
                           "$1::uuid and id_grupo = $2::uuid"_s,
                           {id, salsas})
                  .value(u"id_opcion_condicion"_s)
                  .toString(),
              opcionesTortilla.at(1));

    // Offline, from the store: the list shows it.
    CatalogoProvider offline(*offlineRepo, *prefs);
    await(offline.cargarCatalogo(negocio));
    bool esta = false;
    for (const Producto& p : offline.productos())
        if (p.id == id) esta = p.variantes.size() == 3 && p.gruposPersonalizacion.size() == 2;
    EXPECT_TRUE(esta);
    CatalogoListaScreen lista(offline, *modificadores, negocio);
    lista.resize(390, 844);
    lista.show();
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&lista, u"catalogo_lista_sin_conexion_390x844"_s);
    // This provider is a local with a refresh that has to fail first, and it must not go out of
    // scope while that is running.
    ASSERT_TRUE(testing_support::waitUntil([&] { return offline.tareasEnCurso() == 0; }, std::chrono::seconds(15)));

    // Edited online: the back end's rows follow.
    ProductoFormProvider edicion(*repo, *storage);
    Producto guardado;
    for (const Producto& p : offline.productos())
        if (p.id == id) guardado = p;
    // The product comes from the offline copy but is saved through the connected repository, so
    // what the mirror keeps has to be complete enough to edit and send back.
    edicion.loadProducto(guardado);
    ProductoFormScreen editar(edicion, *catalogo, *modificadores, true, negocio);
    editar.resize(1280, 800);
    editar.show();
    auto* nombre = editar.findChild<QLineEdit*>(u"nombre"_s);
    // Emptied first, because the keys typed next would be added to the name already there.
    nombre->clear();
    QTest::keyClicks(nombre, u"Taco campechano doble"_s);
    bool editado = false;
    QObject::connect(&editar, &ProductoFormScreen::cerrado, [&](bool ok) { editado = ok; });
    QTest::mouseClick(editar.findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return editado; }, std::chrono::seconds(10)));
    EXPECT_EQ(be->queryOne(u"select nombre from productos where id = $1::uuid"_s, {id}).value(u"nombre"_s).toString(),
              u"Taco campechano doble"_s);
}

TEST_F(CatalogoScreensTest, GroupSheetChecksAndBuildsTheGroup) {
    // No group is passed in, so the sheet builds a new one.
    GrupoModificadorSheet sheet(std::nullopt, negocio);
    sheet.show();
    // Confirming is tried after each step. It refuses a missing name, then a group without
    // options, then an option without a name, and it accepts once all three are filled.
    EXPECT_FALSE(sheet.confirmar());
    EXPECT_TRUE(sheet.findChild<QLabel*>(u"nombreGrupoError"_s)->isVisible());
    QTest::keyClicks(sheet.findChild<QLineEdit*>(u"nombreGrupo"_s), u"Extras"_s);
    EXPECT_FALSE(sheet.confirmar());  // no options
    sheet.agregarOpcion();
    testing_support::pump(std::chrono::milliseconds(20));
    EXPECT_FALSE(sheet.confirmar());  // an option without a name
    QTest::keyClicks(sheet.findChild<QLineEdit*>(u"opcionNombre_0"_s), u"Queso"_s);
    // Typed with a decimal comma, which has to come out as 12.5.
    QTest::keyClicks(sheet.findChild<QLineEdit*>(u"opcionPrecio_0"_s), u"12,5"_s);
    sheet.setMinimo(3);
    // The minimum may not pass the maximum: with the minimum at 3, lowering the maximum to 2 pulls
    // the minimum down to 2 as well.
    sheet.setMaximo(2);
    EXPECT_EQ(sheet.minimo(), 2);
    // The maximum stops at 99, so 120 is cut to that.
    sheet.setMaximo(120);
    EXPECT_EQ(sheet.maximo(), 99);
    ASSERT_TRUE(sheet.confirmar());
    // The result is an optional, read here after a confirmation that passed.
    const GrupoPersonalizacion g = *sheet.resultado();
    EXPECT_EQ(g.nombre, u"Extras"_s);
    EXPECT_DOUBLE_EQ(g.opciones.first().precioAdicional, 12.5);
    // The options carry the id of the group just built, which has to exist before they are filled
    // in.
    EXPECT_EQ(g.opciones.first().idGrupo, g.id);
    EXPECT_FALSE(g.idOpcionCondicion || g.idVarianteCondicion);
    // With both a thousands point and a decimal comma the text cannot be read as a price, and it
    // counts as 0 instead of as a wrong amount.
    EXPECT_DOUBLE_EQ(GrupoModificadorSheet::leerPrecioOpcion(u"1.000,50"_s), 0);

    // Adding goes through the provider, which puts the new group at the end of its list.
    await(modificadores->agregarGrupo(g));
    EXPECT_EQ(modificadores->grupos().last().nombre, u"Extras"_s);
}

TEST_F(CatalogoScreensTest, RestockSheetSummaryAndSave) {
    testing_support::TempAppDirs carpeta;
    // The fonts come from a folder named by the build, so the report does not depend on where the
    // test is run from.
    StockReportPdfService::setFontsDir(QStringLiteral(COBALU_FONTS_DIR));
    // Who printed it goes on the sheet; nobody named reads "Cajero".
    for (const auto& [generadoPor, impreso] : {std::pair{u"Lupita"_s, u"Generado por: Lupita"_s},
                                               std::pair{QString(), u"Generado por: Cajero"_s}}) {
        SCOPED_TRACE(impreso.toStdString());
        InformeStockDialog dialogo(*catalogo, u"Tacos Lupita"_s, generadoPor);
        // Notices appear inside the host widget, so the dialog is made the host before it has
        // anything to tell.
        FloatingMessages::setHost(&dialogo);
        dialogo.resize(520, 640);
        dialogo.show();
        // The two drinks with controlled stock are the items: neither has run out, and the one
        // with 4 left is low.
        EXPECT_EQ(dialogo.resumen(), u"Se incluirán 2 ítems en el informe (0 agotados, 1 con poco stock)."_s);
        testing_support::grabToPng(&dialogo, u"informe_stock_dialog"_s);
        await(dialogo.ejecutarAccion(InformeStockDialog::Accion::guardar), std::chrono::seconds(30));
        ASSERT_TRUE(QFile::exists(dialogo.ultimoGuardado()));
        QProcess texto;
        // Needs the pdftotext program on the path. The dash sends the text to standard output,
        // where the printed name can be searched for.
        texto.start(u"pdftotext"_s, {dialogo.ultimoGuardado(), u"-"_s});
        texto.waitForFinished(20000);
        EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(impreso));
        // The saved notice names the file and offers to open it.
        QWidget* aviso = nullptr;
        // The notice is looked for among the messages on show by its object name, as other
        // messages may be visible too.
        for (QWidget* w : FloatingMessages::visible())
            if (auto* a = w->findChild<QWidget*>(u"avisoGuardado"_s)) aviso = a;
        ASSERT_NE(aviso, nullptr);
        EXPECT_EQ(aviso->findChild<QLabel*>(u"textoGuardado"_s)->text(), u"Guardado en: "_s + dialogo.ultimoGuardado());
        EXPECT_EQ(aviso->findChild<QPushButton*>(u"abrirGuardado"_s)->text(), u"Abrir"_s);
        testing_support::grabToPng(&dialogo, u"informe_stock_guardado"_s);
        FloatingMessages::hideAll();
        // The dialog dies at the end of this pass, so the messages are hidden and the host is
        // cleared before that; a host left set would point to a destroyed widget.
        FloatingMessages::setHost(nullptr);
    }
}

// New and edited categories through the sheet, against the back end: the name
// trimmed, an edit keeps its days, hours and publishing, a picked photo is
// stored under the business's categories folder with its type, and a file that
// is not an image is refused before any upload.
TEST_F(CatalogoScreensTest, CategorySheetSavesNewAndEditedCategoriesAndRefusesOtherFiles) {
    const auto archivo = [&](const QString& nombre) {
        const QString ruta = dirs.path() + u"/"_s + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Both files get the same bytes, so the name's extension is what separates the accepted
        // one from the refused one. The space stops the hex escape from taking in the f, and the
        // length of 10 includes the closing zero of the literal.
        f.write(QByteArray("\xFF\xD8\xFF\xE0 foto", 10));
        return ruta;
    };
    // Looks the category up by its exact name within this business. No match gives an empty
    // object, which the tests read as not saved.
    const auto fila = [&](const QString& nombre) {
        return be->queryOne(u"select imagen_url, publicado_b2c, dias_disponible::text as dias, hora_disponible_inicio as desde, "
                            "hora_disponible_fin as hasta from categorias where id_negocio = $1::uuid and nombre = $2"_s,
                            {negocio, nombre});
    };

    CategoriaSheet nueva(*catalogo, *storage, negocio, std::nullopt);
    nueva.setNombre(u"  Postres  "_s);
    // The extension is in capitals here and has to end in small letters in the stored address.
    nueva.setImagenSeleccionada(archivo(u"foto.JPG"_s));
    await(nueva.guardar());
    EXPECT_EQ(nueva.result(), QDialog::Accepted);
    QJsonObject r = fila(u"Postres"_s);
    ASSERT_FALSE(r.isEmpty()) << "saved with its name trimmed";
    // Left untouched, the sheet saves a category that is open all seven days, the whole day long,
    // and published.
    EXPECT_EQ(r.value(u"dias"_s).toString(), u"{1,2,3,4,5,6,7}"_s);
    EXPECT_EQ(r.value(u"desde"_s).toString(), u"00:00:00"_s);
    EXPECT_EQ(r.value(u"hasta"_s).toString(), u"23:59:59"_s);
    EXPECT_TRUE(r.value(u"publicado_b2c"_s).toBool());
    const QString url = r.value(u"imagen_url"_s).toString();
    EXPECT_TRUE(url.contains(u"/categorias/"_s) && url.endsWith(u".jpg"_s)) << url.toStdString();

    // All four columns are moved away from those defaults, so an edit that wrote the defaults back
    // would be noticed.
    be->exec(u"update categorias set dias_disponible = '{1,2}', hora_disponible_inicio = '08:00:00', "
             "hora_disponible_fin = '12:00:00', publicado_b2c = false where id_categoria = $1::uuid"_s,
             {bebidas});
    // The load may answer from the mirror with the old days, so the wait for the refresh is needed
    // before the category is copied out.
    await(catalogo->cargarCatalogo(negocio));
    ASSERT_TRUE(testing_support::waitUntil([&] { return catalogo->tareasEnCurso() == 0; }));
    std::optional<Categoria> existente;
    for (const Categoria& c : catalogo->categorias())
        if (c.idCategoria == bebidas) existente = c;
    // Makes sure the sheet is opened on the changed row; with a stale copy the checks after the
    // edit would prove nothing.
    ASSERT_TRUE(existente && existente->diasDisponible == (QList<int>{1, 2}));
    CategoriaSheet edicion(*catalogo, *storage, negocio, existente);
    edicion.setNombre(u"Bebidas frías"_s);
    await(edicion.guardar());
    EXPECT_EQ(edicion.result(), QDialog::Accepted);
    // Found under the new name, with the days, hours and publishing set above still in place.
    r = fila(u"Bebidas frías"_s);
    EXPECT_EQ(r.value(u"dias"_s).toString(), u"{1,2}"_s);
    EXPECT_EQ(r.value(u"desde"_s).toString(), u"08:00:00"_s);
    EXPECT_EQ(r.value(u"hasta"_s).toString(), u"12:00:00"_s);
    EXPECT_FALSE(r.value(u"publicado_b2c"_s).toBool());

    CategoriaSheet otra(*catalogo, *storage, negocio, std::nullopt);
    otra.resize(390, 600);
    otra.setNombre(u"Otra"_s);
    otra.setImagenSeleccionada(archivo(u"notas.txt"_s));
    // The refusal does not come out as an exception: the call ends normally, the sheet stays
    // unaccepted and no row is written.
    await(otra.guardar());
    EXPECT_NE(otra.result(), QDialog::Accepted);
    EXPECT_TRUE(fila(u"Otra"_s).isEmpty());
    auto* aviso = otra.findChild<QLabel*>(u"mensajeFlotante"_s);
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), u"Error: Tipo de imagen no admitido: .txt"_s);
    QPushButton* boton = nullptr;
    // This button is found by its label. It has to be enabled again after the failure, so that the
    // user can pick another file and retry.
    for (QPushButton* b : otra.findChildren<QPushButton*>())
        if (b->text() == u"Guardar Categoría"_s) boton = b;
    ASSERT_NE(boton, nullptr);
    EXPECT_TRUE(boton->isEnabled());
}

// The preview reads the form's unsaved input: rounded prices with their row
// labels, the assigned groups with their hint, and a counter group that stops
// at its maximum.
TEST_F(CatalogoScreensTest, PreviewShowsTheFormsUnsavedPricesGroupsAndLimits) {
    struct Pista {
        int min, max;
        QString texto;
    };
    // A maximum of 0 means no limit. Equal limits ask for an exact number; otherwise a maximum is
    // named before a minimum, so 1 to 3 reads as at most 3 and the minimum is left out of the
    // hint.
    for (const Pista& p : {Pista{2, 2, u"Selecciona 2"_s}, Pista{1, 3, u"Selecciona máximo 3"_s},
                           Pista{2, 0, u"Selecciona al menos 2"_s}, Pista{0, 0, u"Selecciona las opciones que desees"_s}}) {
        GrupoPersonalizacion g;
        g.minSelecciones = p.min;
        g.maxSelecciones = p.max;
        EXPECT_EQ(ProductoPreviewSheet::pistaGrupo(g), p.texto) << p.min << "/" << p.max;
    }

    ProductoFormProvider form(*repo, *storage);
    form.initNuevo(negocio, u"fisico"_s);
    form.setNombre(u"Taco de canasta"_s);
    // Adds a second row and leaves it without a price, to see how the preview shows one.
    form.agregarPrecio();
    form.setCampoVariante(0, ProductoFormProvider::CampoVariante::precio, u"45,5"_s);
    // Salsas as a counter group of at most 3.
    int indice = -1;
    // Editing takes a position and not an id, so the group's place in the list is looked up first.
    for (int i = 0; i < modificadores->grupos().size(); ++i)
        if (modificadores->grupos().at(i).id == salsas) indice = i;
    ASSERT_GE(indice, 0);
    GrupoPersonalizacion contador = modificadores->grupos().at(indice);
    contador.permitirRepeticion = true;
    contador.maxSelecciones = 3;
    // Awaited before the group is assigned, and the loop below reads the list again, so the form
    // gets the edited group and not the old one.
    await(modificadores->editarGrupo(indice, contador));
    for (const GrupoPersonalizacion& g : modificadores->grupos())
        if (g.id == salsas) form.toggleGrupo(g.id, g);

    ProductoPreviewSheet vista(form, *modificadores);
    vista.resize(390, 700);
    vista.show();
    QTest::qWait(30);
    // A missing label gives an empty text, so the checks fail with a message instead of crashing
    // on a null pointer.
    const auto texto = [&](const QString& nombre) {
        auto* l = vista.findChild<QLabel*>(nombre);
        return l ? l->text() : QString();
    };
    // 45,5 is shown as $46, rounded to whole units. The unnamed first row is labelled as the base
    // price, and the empty second one goes by its number with $0.
    EXPECT_TRUE(texto(u"precioChip_0"_s).contains(u"Precio base"_s) && texto(u"precioChip_0"_s).contains(u"$46"_s))
        << texto(u"precioChip_0"_s).toStdString();
    EXPECT_TRUE(texto(u"precioChip_1"_s).contains(u"Precio 2"_s) && texto(u"precioChip_1"_s).contains(u"$0"_s))
        << texto(u"precioChip_1"_s).toStdString();
    bool pista = false;
    for (QLabel* l : vista.findChildren<QLabel*>()) pista = pista || (l->isVisible() && l->text() == u"Selecciona máximo 3"_s);
    EXPECT_TRUE(pista);

    // Two of the first option and one of the second: every plus is disabled.
    const auto mases = [&] {
        testing_support::pump(std::chrono::milliseconds(10));  // rebuilt rows are shown on the next pass
        QList<QPushButton*> out;
        // Hidden buttons are left out, because rows that were replaced may still be among the
        // children for a while.
        for (QPushButton* b : vista.findChildren<QPushButton*>())
            if (b->text() == u"+"_s && b->isVisible()) out << b;
        return out;
    };
    // One plus for each of the three sauces.
    ASSERT_EQ(mases().size(), 3);
    // click(): each press rebuilds the list, so the pressed button goes away.
    mases().at(0)->click();
    mases().at(0)->click();
    mases().at(1)->click();
    // The presses make 2 of the first and 1 of the second, 3 in all, which is the group's maximum.
    // The third sauce is blocked too, though none of it was picked.
    const QList<QPushButton*> llenos = mases();
    ASSERT_EQ(llenos.size(), 3);
    for (QPushButton* b : llenos) EXPECT_FALSE(b->isEnabled());
    testing_support::grabToPng(&vista, u"producto_vista_previa_390"_s);
}

// A deletion the back end never receives is told in red, and the group stays
// in the list and in the local mirror.
TEST_F(CatalogoScreensTest, ModifiersTabTellsARefusedDeletionAndKeepsTheGroup) {
    // The offline repository still gives the two seeded groups, since they are already in the
    // mirror, but it cannot send a deletion.
    ModificadoresProvider sinRed(*offlineRepo);
    await(sinRed.cargarGrupos(negocio));
    ASSERT_EQ(sinRed.grupos().size(), 2);
    NavigatorView view;
    Navigator* nav = Navigator::navigatorKey();
    // The navigator is shared by the whole process and this view is a local, so it is detached
    // again at the end of the test.
    nav->attach(&view);
    auto* tab = new ModificadoresTab(sinRed);
    nav->replaceAll(tab);
    view.resize(390, 700);
    view.show();
    QTest::qWait(50);

    const QList<GrupoModificadorTile*> tiles = tab->findChildren<GrupoModificadorTile*>();
    ASSERT_EQ(tiles.size(), 2);
    // Raised directly on the tile; from here the tab asks for confirmation just as it would after
    // a press.
    emit tiles.first()->eliminar();
    QDialog* confirmacion = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The dialog is looked for by name under the window first, and then as the active modal
        // window, as it may not be a child of that window.
        confirmacion = view.window()->findChild<QDialog*>(u"confirmacion"_s);
        if (!confirmacion) confirmacion = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return confirmacion && confirmacion->isVisible();
    }));
    QTest::mouseClick(confirmacion->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    QLabel* aviso = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        aviso = view.window()->findChild<QLabel*>(u"mensajeFlotante"_s);
        return aviso && aviso->isVisible();
    }));
    // The start alone is compared, because the rest is the error's own text.
    EXPECT_TRUE(aviso->text().startsWith(u"Error al eliminar el modificador: "_s)) << aviso->text().toStdString();
    EXPECT_EQ(sinRed.grupos().size(), 2);
    const QString id = sinRed.grupos().first().id;
    const auto espejo = await(local->getGrupoModificador(id));
    // The mirror is checked apart from the provider's list: a group kept on screen but inactive in
    // the mirror would disappear at the next load.
    ASSERT_TRUE(espejo);
    EXPECT_TRUE(espejo->activo);
    nav->attach(nullptr);
}

}  // namespace

// The drawer's route builds the list from the container's holders, and a product
// opened from the list is pushed as a form page; Back from the form pops it.
TEST_F(CatalogoScreensTest, DrawerRouteOpensTheListAndTheListPushesTheForm) {
    AppContainer c;
    // The container is given objects that the fixture already owns, so the route works on the same
    // lists that the test seeded.
    c.external<CatalogoRepository>(u"CatalogoRepository"_s, [&] { return static_cast<CatalogoRepository*>(repo.get()); });
    c.external<R2StorageService>(u"R2StorageService"_s, [&] { return storage.get(); });
    c.external<CatalogoProvider>(u"CatalogoProvider"_s, [&] { return catalogo.get(); });
    c.external<ModificadoresProvider>(u"ModificadoresProvider"_s, [&] { return modificadores.get(); });
    c.build();
    // A static setting that points to a local container, so it is cleared at the end of the test,
    // before the container goes away.
    ShellRoutes::setContainer(&c);
    EXPECT_FALSE(ShellRoutes::placeholderRoutes().contains(u"CatalogoListaScreen"_s));

    NavigatorView view;
    Navigator* nav = Navigator::navigatorKey();
    nav->attach(&view);
    // A plain page at the bottom, so the depth is 1 before the list is opened.
    nav->replaceAll(new QLabel(u"Inicio"_s));
    QWidget* ruta = ShellRoutes::create(u"CatalogoListaScreen"_s);
    // The route gives back a plain widget; the cast makes sure that it is the list and not some
    // other page.
    auto* lista = qobject_cast<CatalogoListaScreen*>(ruta);
    ASSERT_NE(lista, nullptr);
    nav->push(lista);
    ASSERT_EQ(nav->top(), lista);
    view.resize(390, 844);
    view.show();
    QTest::qWait(50);
    testing_support::grabToPng(&view, u"catalogo_ruta_lista_390"_s);

    std::optional<Producto> agua;
    for (const Producto& p : catalogo->state().productos)
        if (p.nombre == u"Agua de horchata"_s) agua = p;
    ASSERT_TRUE(agua);
    // Raised as the list would on opening a product, with its type beside it. The form is pushed
    // later, which is why the test waits for it.
    emit lista->abrirProducto(agua, agua->tipoProducto);
    ASSERT_TRUE(testing_support::waitUntil([&] { return qobject_cast<ProductoFormScreen*>(nav->top()) != nullptr; }));
    // The start page, the list and the form.
    EXPECT_EQ(nav->depth(), 3);
    view.resize(1280, 800);
    QTest::qWait(50);
    testing_support::grabToPng(&view, u"catalogo_ruta_formulario_1280"_s);
    QLineEdit* nombre = nullptr;
    // Found by its text, which also shows that the form was filled with this product and is not a
    // blank one.
    for (QLineEdit* e : nav->top()->findChildren<QLineEdit*>())
        if (e->text() == u"Agua de horchata"_s) nombre = e;
    EXPECT_NE(nombre, nullptr);

    // Closing without a save has to uncover the same list object, not build a new one; going back
    // from the list then leaves the start page alone.
    emit qobject_cast<ProductoFormScreen*>(nav->top())->cerrado(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return nav->top() == lista; }));
    emit lista->volver();
    ASSERT_TRUE(testing_support::waitUntil([&] { return nav->depth() == 1; }));

    nav->attach(nullptr);
    ShellRoutes::setContainer(nullptr);
}

namespace {

// A picture of one colour, stored in the object storage; its public address.
QString subirColor(R2StorageService& storage, const QString& carpeta, QColor color) {
    // A single flat colour, so that one painted pixel is enough to recognise the picture later.
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return await(storage.uploadBytes(png, u"image/png"_s, carpeta + u"/foto.png"_s));
}

bool pareceColor(QRgb pixel, QColor color) {
    // Allows a difference of up to 11 in each channel, since scaling and blending can shift a
    // colour: a red of 240 passes from 229 to 251.
    return qAbs(qRed(pixel) - color.red()) < 12 && qAbs(qGreen(pixel) - color.green()) < 12 &&
           qAbs(qBlue(pixel) - color.blue()) < 12;
}

// The stored picture laid over a thumbnail: shown from the device's copy.
bool muestraImagen(QWidget* raiz) {
    // Being visible is not enough: the picture must also come from the local file, so one that is
    // still on its placeholder does not count.
    for (CobaluCachedImage* i : raiz->findChildren<CobaluCachedImage*>(u"imagenGuardada"_s))
        if (i->isVisible() && i->source() == CobaluCachedImage::Source::localFile) return true;
    return false;
}

class CatalogoImagenesTest : public CatalogoScreensTest {
protected:
    void SetUp() override {
        CatalogoScreensTest::SetUp();
        // The addresses are needed before the rows can name them, so both pictures are uploaded
        // first.
        fotoProducto = subirColor(*storage, u"productos"_s, kNaranja);
        fotoCategoria = subirColor(*storage, u"categorias"_s, kVerde);
        pastor = be->queryOne(u"select id::text as id from productos where nombre = 'Taco al pastor' and id_negocio = $1::uuid"_s,
                              {negocio}).value(u"id"_s).toString();
        be->exec(u"update productos set imagen_url = $1 where id = $2::uuid"_s, {fotoProducto, pastor});
        be->exec(u"update categorias set imagen_url = $1 where id_categoria = $2::uuid"_s, {fotoCategoria, tacos});
        // The device's copies, as the catalogue's background sync leaves them.
        ASSERT_TRUE(await(ImageCacheService::instance().downloadAndCacheImage(fotoProducto)));
        ASSERT_TRUE(await(ImageCacheService::instance().downloadAndCacheImage(fotoCategoria)));
        // The base SetUp loaded these rows before they had pictures. The mirror may answer with
        // that older copy, so the refresh has to end before the product is taken.
        await(catalogo->cargarCatalogo(negocio));
        ASSERT_TRUE(testing_support::waitUntil([&] { return catalogo->tareasEnCurso() == 0; }));
        waitRevalidaciones(*repo);
        for (const Producto& p : catalogo->productos())
            if (p.id == pastor) producto = p;
        ASSERT_TRUE(producto && producto->imagenUrl == fotoProducto);
    }

    // The same constants paint the uploaded pictures and check the screen, so the two cannot drift
    // apart.
    static inline const QColor kNaranja{240, 120, 20};
    static inline const QColor kVerde{20, 160, 80};
    QString fotoProducto, fotoCategoria, pastor;
    std::optional<Producto> producto;
};

TEST_F(CatalogoImagenesTest, TheStoredPicturesShowInTheFiveCataloguePlaces) {
    for (const QSize tam : {QSize(390, 844), QSize(1280, 800)}) {
        const QString sufijo = QString::number(tam.width());
        SCOPED_TRACE(sufijo.toStdString());
        // 1. The list row's thumbnail.
        CatalogoListaScreen lista(*catalogo, *modificadores, negocio);
        lista.resize(tam);
        lista.show();
        testing_support::pump(std::chrono::milliseconds(80));
        auto* filas = lista.findChild<QListWidget*>(u"listaProductos"_s);
        QListWidgetItem* fila = nullptr;
        // Matched by the id kept in the row's data, as the order of the list is not fixed here.
        for (int i = 0; i < filas->count(); ++i)
            if (filas->item(i)->data(ProductoListDelegate::idProducto).toString() == pastor) fila = filas->item(i);
        ASSERT_NE(fila, nullptr);
        // A row outside the visible part would not be painted. Its rectangle is taken after
        // scrolling, since it is measured from the viewport, which is also what gets grabbed.
        filas->scrollToItem(fila);
        testing_support::pump(std::chrono::milliseconds(30));
        const QRect r = filas->visualItemRect(fila);
        const QImage pintado = filas->viewport()->grab().toImage();
        // Samples 34 pixels in from the row's left edge, at half its height, which has to fall on
        // the thumbnail; moving the thumbnail in the delegate means moving this point.
        EXPECT_TRUE(pareceColor(pintado.pixel(r.left() + 10 + 24, r.center().y()), kNaranja));
        testing_support::grabToPng(&lista, u"catalogo_imagenes_lista_"_s + sufijo);

        // 2. The category card.
        lista.setTab(2);
        testing_support::pump(std::chrono::milliseconds(80));
        // The cards are widgets, unlike the painted rows of the product list, so looking for the
        // image object is enough.
        EXPECT_TRUE(muestraImagen(&lista));
        testing_support::grabToPng(&lista, u"catalogo_imagenes_categorias_"_s + sufijo);

        // 3. The product form's image tile, and 5. the preview.
        ProductoFormProvider form(*repo, *storage);
        form.loadProducto(*producto);
        ProductoFormScreen pantalla(form, *catalogo, *modificadores, true, negocio);
        pantalla.resize(tam);
        pantalla.show();
        testing_support::pump(std::chrono::milliseconds(80));
        // The search is kept to the image button, so a picture elsewhere on the form cannot
        // satisfy it.
        EXPECT_TRUE(muestraImagen(pantalla.findChild<QToolButton*>(u"imagen"_s)));
        testing_support::grabToPng(&pantalla, u"catalogo_imagenes_formulario_"_s + sufijo);
        ProductoPreviewSheet vista(form, *modificadores);
        // The width is capped at 560: it stays 390 in the phone pass and comes down from 1280 to
        // 560 in the desktop one.
        vista.resize(qMin(tam.width(), 560), 700);
        vista.show();
        testing_support::pump(std::chrono::milliseconds(80));
        EXPECT_TRUE(muestraImagen(&vista));
        testing_support::grabToPng(&vista, u"catalogo_imagenes_vista_previa_"_s + sufijo);

        // 4. The category sheet's image area.
        std::optional<Categoria> categoria;
        for (const Categoria& c : catalogo->categorias())
            if (c.idCategoria == tacos) categoria = c;
        ASSERT_TRUE(categoria);
        CategoriaSheet hoja(*catalogo, *storage, negocio, categoria);
        hoja.resize(qMin(tam.width(), 560), 640);
        hoja.show();
        testing_support::pump(std::chrono::milliseconds(80));
        EXPECT_TRUE(muestraImagen(&hoja));
        testing_support::grabToPng(&hoja, u"catalogo_imagenes_categoria_"_s + sufijo);
        // "Quitar imagen" leaves the placeholder.
        hoja.quitarImagen();
        EXPECT_FALSE(muestraImagen(&hoja));
    }
}

// The sheet closed while its picture uploads: the category is still saved, with it.
TEST_F(CatalogoImagenesTest, ClosingTheCategorySheetDuringItsUploadKeepsTheSave) {
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(kVerde);
    const QString ruta = dirs.path() + u"/postre.jpg"_s;
    // A real JPEG written to disk, which the sheet then picks up by its path.
    ASSERT_TRUE(img.save(ruta, "JPEG"));
    // On the heap, so that it can be deleted while its save is still suspended.
    auto* hoja = new CategoriaSheet(*catalogo, *storage, negocio, std::nullopt);
    hoja->setNombre(u"Postres al vuelo"_s);
    hoja->setImagenSeleccionada(ruta);
    hoja->guardar();  // suspended at the upload
    // From here the save has to finish without the sheet, so what it needs after the upload cannot
    // be read from the sheet's fields.
    delete hoja;
    QJsonObject fila;
    // With the sheet gone there is nothing left to await, so the database is polled until the row
    // appears.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        fila = be->queryOne(u"select imagen_url from categorias where id_negocio = $1::uuid and nombre = 'Postres al vuelo'"_s,
                            {negocio});
        return !fila.isEmpty();
    }, std::chrono::seconds(10)));
    // The address is already in the first row seen, so the category was written after its upload
    // and not before.
    EXPECT_TRUE(fila.value(u"imagen_url"_s).toString().contains(u"/categorias/"_s));
}

}  // namespace
