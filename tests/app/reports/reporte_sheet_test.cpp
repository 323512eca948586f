// The report sheet's ranges and buttons, the partner form, the filter selector
// and the settlement card, driven offscreen (the form and the sheet over the
// local back end).

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "presentation/screens/caja/dialogo_imprimir_informe.h"
#include "presentation/screens/reportes/reporte_productos_sheet.h"
#include "presentation/screens/reportes/selector_filtro_dialog.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"
#include "presentation/screens/reportes/socio_calculator_card.h"
#include "presentation/screens/reportes/socio_form_dialog.h"
#include "reports_world.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "ui_theme_support.h"

using namespace Qt::StringLiterals;
using reports_test::Linea;
using reports_test::ReportsWorld;
using reports_test::Venta;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// An absent label and a label with no text both come back as an empty string, so an isEmpty()
// check holds for either. findChild searches the whole subtree, which lets callers pass the
// outermost widget.
QString etiqueta(QWidget* raiz, const QString& nombre) {
    auto* l = raiz->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

TEST(RangosRapidos, LunesDomingoPrimeroYAyer) {
    // Each row gives the range key, today's date and the expected first day. The last day is not
    // in the table because for these three keys it has to be today.
    const struct {
        const char* clave;
        QDate hoy;
        QDate inicio;
    } casos[] = {{"semana", QDate(2025, 6, 9), QDate(2025, 6, 9)},   // a Monday starts today
                 {"semana", QDate(2025, 6, 15), QDate(2025, 6, 9)},  // a Sunday six days back
                 {"mes", QDate(2025, 6, 1), QDate(2025, 6, 1)},
                 {"mes", QDate(2025, 6, 18), QDate(2025, 6, 1)},
                 {"hoy", QDate(2025, 6, 18), QDate(2025, 6, 18)}};
    for (const auto& c : casos) {
        const auto [inicio, fin] = ReporteProductosSheet::rangoRapido(QString::fromLatin1(c.clave), QDateTime(c.hoy, QTime(10, 0)));
        EXPECT_EQ(inicio, c.inicio) << c.clave << " " << c.hoy.toString().toStdString();
        EXPECT_EQ(fin, c.hoy);
    }
    // Yesterday is the one key here whose range does not end today: both ends are the day before.
    // Half past midnight on 1 March 2025 steps back over the month's edge to 28 February, as 2025
    // is not a leap year.
    const auto [ayer, ayerFin] = ReporteProductosSheet::rangoRapido(u"ayer"_s, QDateTime(QDate(2025, 3, 1), QTime(0, 30)));
    EXPECT_EQ(ayer, QDate(2025, 2, 28));
    EXPECT_EQ(ayerFin, QDate(2025, 2, 28));
    // A range runs from 00:00:00 of its first day to 23:59:59 of its last, both ends included, so
    // two days in a row neither overlap nor leave a whole second out.
    EXPECT_EQ(ReporteProductosSheet::finDe(QDate(2025, 6, 9)).time(), QTime(23, 59, 59));
    EXPECT_EQ(ReporteProductosSheet::inicioDe(QDate(2025, 6, 9)).time(), QTime(0, 0));
    // Two formats for quantities: unidades drops the decimals of a whole number (7 gives "7"),
    // while cantidadFila pads to two places (2.5 gives "2.50").
    EXPECT_EQ(ReporteProductosSheet::unidades(7.5), u"7.5"_s);
    EXPECT_EQ(ReporteProductosSheet::unidades(7), u"7"_s);
    EXPECT_EQ(ReporteProductosSheet::cantidadFila(2.5), u"2.50"_s);
}

TEST(Calculadora, TextosYLecturaDelPorcentaje) {
    // Noun and participle agree with the category count, and the exceptions agree with their own
    // count. With no category chosen everything is included, and the two exceptions passed in are
    // left out of the text.
    EXPECT_EQ(SocioCalculatorCard::textoFiltro(3, 0), u"3 categorías seleccionadas"_s);
    EXPECT_EQ(SocioCalculatorCard::textoFiltro(3, 2), u"3 categorías seleccionadas (2 excepciones)"_s);
    EXPECT_EQ(SocioCalculatorCard::textoFiltro(1, 1), u"1 categoría seleccionada (1 excepción)"_s);
    EXPECT_EQ(SocioCalculatorCard::textoFiltro(0, 2), u"Todas las categorías incluidas (Filtrar multicategoría)"_s);
    // Each label rounds its own figure to a whole number, halves upwards. At 33.5 the partner
    // reads 34% and the margin, 66.5, reads 67%, so the two labels can add up to 101.
    EXPECT_EQ(SocioCalculatorCard::etiquetaSocio(true, 33.5), u"Socio (34%)"_s);
    EXPECT_EQ(SocioCalculatorCard::etiquetaSocio(false, 35), u"Comisión (35%)"_s);
    EXPECT_EQ(SocioCalculatorCard::etiquetaMargen(33.5), u"Margen (67%)"_s);
    // nullopt means the text was refused. A decimal comma, letters and values outside 0 to 100 are
    // refused; both ends are accepted, and spaces around the number are ignored.
    const struct {
        const char* texto;
        std::optional<double> valor;
    } casos[] = {{"12,5", std::nullopt}, {"abc", std::nullopt}, {"101", std::nullopt}, {"-1", std::nullopt},
                 {"100", 100},           {"0", 0},              {" 7.5 ", 7.5}};
    for (const auto& c : casos) EXPECT_EQ(SocioCalculatorCard::leerPorcentaje(QString::fromLatin1(c.texto)), c.valor) << c.texto;
    // Zero starts the custom field empty instead of showing "0", and a whole percentage is written
    // without decimals.
    EXPECT_EQ(SocioCalculatorCard::textoInicialPersonalizado(0), QString());
    EXPECT_EQ(SocioCalculatorCard::textoInicialPersonalizado(35), u"35"_s);
    EXPECT_EQ(SocioCalculatorCard::textoInicialPersonalizado(12.5), u"12.5"_s);
}

SocioNegocio socioHoja(const QString& id, const QString& nombre, double porcentaje) {
    SocioNegocio s;
    s.idSocio = id;
    s.nombre = nombre;
    s.porcentajeComision = porcentaje;
    return s;
}

TEST(Calculadora, ModosChipsYMetricas) {
    // The outer optional tells whether the callback ran, the inner one what it was given. Empty
    // outside means no call yet; set outside and empty inside means the card asked for no partner.
    std::optional<std::optional<SocioNegocio>> elegido;
    int nuevos = 0;
    // The three cards below share these callbacks, and with them elegido and nuevos. The check
    // that nothing was chosen holds for the first card because no card before it has called back.
    SocioCalculatorCard::Acciones a;
    a.onSocioSelected = [&](std::optional<SocioNegocio> s) { elegido = s; };
    a.onNuevoSocio = [&] { ++nuevos; };

    // No partners: the partner mode asks for one.
    SocioCalculatorCard vacia({std::nullopt, {}, 0, 1000, 0, 1000}, a);
    // With an empty partner list there is nobody to choose, so the tap has to reach onNuevoSocio
    // and leave onSocioSelected alone.
    vacia.tocarModoSocio();
    EXPECT_EQ(nuevos, 1);
    EXPECT_FALSE(elegido);
    EXPECT_TRUE(etiqueta(&vacia, u"montoSocio_etiqueta"_s).isEmpty());  // 0 %: only the total
    EXPECT_TRUE(vacia.findChild<QPushButton*>(u"preset_0"_s));

    // The second chosen: the mode button chooses the first again.
    const QList<SocioNegocio> dos{socioHoja(u"a"_s, u"Alfa"_s, 30), socioHoja(u"b"_s, u"Beta"_s, 35)};
    // The amounts are handed over ready-made and agree with the percentage: 35% of 1000 is 350,
    // which leaves 650.
    SocioCalculatorCard segunda({dos.at(1), dos, 35, 1000, 350, 650}, a);
    segunda.tocarModoSocio();
    // Both levels have to be set before the partner is read; dereferencing an empty optional is
    // undefined behaviour.
    ASSERT_TRUE(elegido && *elegido);
    EXPECT_EQ((*elegido)->idSocio, u"a"_s);
    // The chips and the current percentage keep one decimal (35.0%), while the labels of the two
    // amounts use whole numbers (35% and 65%).
    EXPECT_EQ(segunda.findChild<QPushButton*>(u"presetPersonalizado"_s)->text(), u"35.0%"_s);
    EXPECT_EQ(etiqueta(&segunda, u"porcentajeActual"_s), u"35.0%"_s);
    EXPECT_EQ(etiqueta(&segunda, u"montoSocio_etiqueta"_s), u"Socio (35%)"_s);
    EXPECT_EQ(etiqueta(&segunda, u"montoNegocio_etiqueta"_s), u"Margen (65%)"_s);
    EXPECT_EQ(etiqueta(&segunda, u"comisionBase"_s), u"Comisión base: 35%"_s);  // no phone part

    // Free mode keeps the percentage: "Comisión (".
    SocioCalculatorCard libre({std::nullopt, dos, 35, 1000, 350, 650}, a);
    EXPECT_EQ(etiqueta(&libre, u"montoSocio_etiqueta"_s), u"Comisión (35%)"_s);
    libre.tocarModoLibre();
    // elegido still held partner "a" from the card before, so an empty inner value shows that this
    // tap did call back, with no partner.
    EXPECT_TRUE(elegido && !*elegido);
}

// Selector ---------------------------------------------------------------------

QList<Categoria> categorias() {
    // The ids c1 and c2 and their order matter to the tests below: they name categories by id and
    // expect Comida as the second top-level item of the tree.
    Categoria a, b;
    a.idCategoria = u"c1"_s;
    a.nombre = u"Bebidas"_s;
    b.idCategoria = u"c2"_s;
    b.nombre = u"Comida"_s;
    return {a, b};
}

QList<Producto> productos() {
    QList<Producto> out;
    // Each tuple is product id, category id and name. Bebidas gets two products and Comida one,
    // and the accent in Café is what the search checks rely on.
    for (const auto& [id, cat, nombre] : QList<std::tuple<QString, QString, QString>>{
             {u"p1"_s, u"c1"_s, u"Agua"_s}, {u"p2"_s, u"c1"_s, u"Café"_s}, {u"p3"_s, u"c2"_s, u"Tacos"_s}}) {
        Producto p;
        p.id = id;
        p.idCategoria = cat;
        p.nombre = nombre;
        p.precioBase = 12;
        out.append(p);
    }
    return out;
}

TEST(Selector, TodasDeseleccionarBusquedaYCategoriasSinMarcar) {
    QStringList cats{u"c1"_s}, excl{u"p1"_s};
    SelectorFiltroProductosWidget w(categorias(), productos(), cats, excl, false);
    // cats and excl mirror what the widget reports. A lambda connected without a context object
    // runs inside the emit, so both are up to date as soon as a click or toggle returns.
    QObject::connect(&w, &SelectorFiltroProductosWidget::categoriasChanged, [&](QStringList c) { cats = c; });
    QObject::connect(&w, &SelectorFiltroProductosWidget::excluidosChanged, [&](QStringList e) { excl = e; });
    EXPECT_EQ(w.botonTodas()->text(), u"Todas"_s);
    // One of two categories is selected, so the button offers to select all. The click adds c2 and
    // also drops the exclusion of p1 that the widget started with.
    w.botonTodas()->click();
    EXPECT_EQ(cats, (QStringList{u"c1"_s, u"c2"_s}));
    EXPECT_TRUE(excl.isEmpty());
    w.setSeleccion(cats, {u"p3"_s});
    EXPECT_EQ(w.botonTodas()->text(), u"Deseleccionar"_s);
    w.botonTodas()->click();
    EXPECT_TRUE(cats.isEmpty() && excl.isEmpty());

    // The count test: a stale id can read "Deseleccionar" with a category unticked.
    w.setSeleccion({u"c1"_s, u"viejo"_s}, {});
    EXPECT_EQ(w.botonTodas()->text(), u"Deseleccionar"_s);

    // The search ignores case but not accents: "CAF" finds Café and leaves Agua out, while "cafe"
    // finds nothing because e and é differ.
    w.setBusqueda(u"CAF"_s);
    EXPECT_EQ(w.productosDe(u"c1"_s).size(), 1);
    w.setBusqueda(u"cafe"_s);  // accents matter
    EXPECT_TRUE(w.productosDe(u"c1"_s).isEmpty());
    EXPECT_EQ(w.arbol()->topLevelItemCount(), 2);  // the search never hides a category
    w.setBusqueda(QString());

    // An unticked category's products cannot be toggled; unticking keeps its exclusions.
    w.setSeleccion({u"c1"_s}, {u"p2"_s});
    w.expandir(u"c2"_s);
    // Comida is the second category passed in, hence index 1, and Tacos is its one product.
    QTreeWidgetItem* comida = w.arbol()->topLevelItem(1);
    ASSERT_EQ(comida->childCount(), 1);
    EXPECT_FALSE(comida->child(0)->flags() & Qt::ItemIsEnabled);
    w.toggleCategoria(u"c1"_s, false);
    EXPECT_TRUE(cats.isEmpty());
    // The widget was given p2 as excluded, yet excl is still empty from the earlier click. Had the
    // selection call or the untick reported exclusions that still held p2, it would show up here.
    EXPECT_EQ(excl, QStringList{}) << "no exclusion change reported";
}

// Partner form and sheet over the back end -----------------------------------

class FormularioSocio : public ::testing::Test {
protected:
    // Gives each test a shown window whose NavigatorView is attached to the shared navigator. The
    // empty first page is what TearDown pops back to.
    void SetUp() override {
        // The dialogs are drawn by the application's theme, as at start-up.
        ui_test::installTheme();
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        auto* view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        Navigator::navigatorKey()->replaceAll(new QWidget);
        window->resize(1280, 800);
        window->show();
    }
    // The order matters. Open pages are popped and their events run while the view still exists,
    // and the navigator is detached before the window takes the view with it. The last line
    // flushes deleteLater() requests, which processEvents() by itself leaves pending.
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // gtest builds the fixture anew for each test, so sales and partners are added to a new
    // ReportsWorld every time.
    ReportsWorld w;
    std::unique_ptr<QWidget> window;
};

TEST_F(FormularioSocio, ValidaGuardaSinSubirLaComisionYConservaLoRechazado) {
    // Each row is checked by both validators. An empty expected message means that the field is
    // accepted.
    const struct {
        const char* nombre;
        const char* porcentaje;
        const char* msgNombre;
        const char* msgPorcentaje;
    } casos[] = {{"", "40", "Ingresa el nombre", ""}, {"A", "", "", "Requerido"},  {"A", "0", "", "1 - 100"},
                 {"A", "101", "", "1 - 100"},         {"A", "abc", "", "1 - 100"}, {"A", "0.5", "", ""},
                 {"A", "100", "", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(SocioFormDialog::validarNombre(QString::fromLatin1(c.nombre)), QString::fromUtf8(c.msgNombre));
        EXPECT_EQ(SocioFormDialog::validarPorcentaje(QString::fromLatin1(c.porcentaje)), QString::fromUtf8(c.msgPorcentaje))
            << c.porcentaje;
    }
    SociosProvider socios(*w.socios);
    // The inactive flag, the extra product and the fractional percentage are not touched by the
    // edit below. The checks after it show that saving the form carries them over unchanged.
    SocioNegocio base;
    base.idNegocio = w.negocio;
    base.nombre = u"Puesto"_s;
    base.porcentajeComision = 33.5;
    base.activo = false;
    base.idsProductosAdicionales = {w.tacos};
    const std::optional<SocioNegocio> guardado = await(socios.guardarSocio(base));
    ASSERT_TRUE(guardado);

    // F4: the field shows 33.50 and an untouched field saves 33.5.
    auto* d = new SocioFormDialog(socios, w.negocio, guardado, {}, {}, window.get());
    Navigator::navigatorKey()->showDialog(d);
    EXPECT_EQ(d->campoPorcentaje()->text(), u"33.50"_s);
    d->campoNombre()->setText(u"Puesto Nuevo"_s);
    // A phone made up of spaces is stored as no phone, not as blank text.
    d->campoTelefono()->setText(u"   "_s);
    // Both clicks come before the test gives the event loop a turn, so the second has to be
    // ignored on the dialog's own account.
    d->findChild<QPushButton*>(u"guardarSocio"_s)->click();
    d->findChild<QPushButton*>(u"guardarSocio"_s)->click();  // a double tap saves once
    // The wait looks for the new name because the number of partners is the same before and after
    // an edit. If it times out, the provider's error is printed.
    ASSERT_TRUE(waitUntil([&] { return socios.socios().size() == 1 && socios.socios().first().nombre == u"Puesto Nuevo"_s; }))
        << (socios.error() ? socios.error()->toStdString() : std::string());
    const SocioNegocio editado = socios.socios().first();
    EXPECT_DOUBLE_EQ(editado.porcentajeComision, 33.5);
    EXPECT_FALSE(editado.telefono);
    EXPECT_FALSE(editado.activo);
    EXPECT_EQ(editado.idsProductosAdicionales, QStringList{w.tacos});
    // Counts the rows in the table itself instead of trusting the provider's list. A single row
    // means that neither the edit nor the second click inserted another partner.
    EXPECT_EQ(testing_support::BackendFixture::instance()
                  .queryOne(u"select count(*)::int as n from socios_negocio where id_negocio = $1::uuid"_s, {w.negocio})
                  .value(u"n"_s)
                  .toInt(),
              1);

    // A cashier's save is refused: the dialog stays with its values.
    SociosProvider cajero(*w.sociosCajero);
    auto* r = new SocioFormDialog(cajero, w.negocio, std::nullopt, {}, {}, window.get());
    Navigator::navigatorKey()->showDialog(r);
    EXPECT_EQ(r->campoPorcentaje()->text(), u"40"_s);
    r->campoNombre()->setText(u"Otro"_s);
    ui_test::screenshotWithDialogs(window.get(), {r}, u"reportes_socio_form_nuevo"_s);
    // Awaiting guardar() directly means the refusal has already arrived when the next lines look
    // at the dialog. It must still be open, no longer busy, and hold the typed name so the user
    // can try again.
    await(r->guardar());
    EXPECT_TRUE(r->isVisible());
    EXPECT_FALSE(r->ocupado());
    EXPECT_EQ(r->campoNombre()->text(), u"Otro"_s);
    EXPECT_TRUE(cajero.error());
    r->reject();
}

TEST_F(FormularioSocio, HojaSinFilasDesactivaYUnaConsultaEnCursoTambien) {
    DashboardProvider tablero(*w.repo);
    tablero.start(w.negocio);
    SociosProvider socios(*w.socios);
    // Only the two providers are set, and the struct holds plain pointers to them: both have to
    // outlive the sheet.
    ReporteProductosSheet::Servicios s;
    s.tablero = &tablero;
    s.socios = &socios;
    auto* hoja = new ReporteProductosSheet(s, window.get());
    hoja->resize(720, 700);
    // The qualified name calls QWidget's own show(), whatever else the sheet's class may declare
    // under that name.
    hoja->QWidget::show();
    QCoreApplication::processEvents();  // the first query starts after the first frame
    // Without the event round before it, this wait could end at once, since nothing would be
    // loading yet. Requiring no error keeps a failed query from passing as a report with no rows.
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingReporte && !tablero.state().errorReporte; }));
    // Lets the sheet redraw from the new state before its texts and buttons are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui_test::showsText(hoja, u"Sin ventas para los filtros seleccionados"_s));
    EXPECT_FALSE(hoja->findChild<QPushButton*>(u"botonPdf"_s)->isEnabled());
    EXPECT_FALSE(hoja->findChild<QPushButton*>(u"botonTicket"_s)->isEnabled());

    w.venta(Venta{QDateTime::currentDateTime().addSecs(-60), u"Pagada"_s, {Linea{w.queso, 1, 130, 650}}});
    hoja->establecerFiltroRapido(u"hoy"_s);
    // No events run between the call and this check, so the loading flag has to be raised within
    // the call itself.
    EXPECT_TRUE(tablero.state().isLoadingReporte);
    EXPECT_FALSE(hoja->findChild<QPushButton*>(u"botonPdf"_s)->isEnabled());  // F2: nothing prints mid-query
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingReporte; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(tablero.state().reporteProductos.size(), 1);
    // The total is 1 × 650 g / 1000 = 0.65 units, shown with one decimal as 0.7.
    EXPECT_EQ(etiqueta(hoja, u"totalPiezas"_s), u"Total: 0.7 un."_s);  // 650 g of a kilo product
    EXPECT_TRUE(hoja->findChild<QPushButton*>(u"botonPdf"_s)->isEnabled());
    // With no partner chosen the name says General, and the date passed in is written as year,
    // month and day with leading zeros.
    EXPECT_EQ(hoja->nombrePdf(QDate(2025, 3, 5)), u"Reporte_General_20250305"_s);
    ui_test::screenshot(hoja, QSize(720, 700), u"reportes_hoja_libre"_s);
    // The sheet is a child of the window, which lives until TearDown, but the providers it points
    // to are locals of this test. Deleting it here keeps it from outliving them.
    delete hoja;
}

// "Ver / Imprimir PDF formal" opens the print step with the document's first page
// as preview, under the report's file name.
TEST_F(FormularioSocio, VerPdfAbreLaVistaPreviaDeImpresion) {
    DashboardProvider tablero(*w.repo);
    tablero.start(w.negocio);
    SociosProvider socios(*w.socios);
    w.venta(Venta{QDateTime::currentDateTime().addSecs(-60), u"Pagada"_s, {Linea{w.queso, 1, 130, 650}}});
    ReporteProductosSheet::Servicios s;
    s.tablero = &tablero;
    s.socios = &socios;
    auto* hoja = new ReporteProductosSheet(s, window.get());
    hoja->resize(720, 700);
    hoja->QWidget::show();
    QCoreApplication::processEvents();
    hoja->establecerFiltroRapido(u"hoy"_s);
    // Waits for the row as well as for the query to end, because a sheet without rows keeps its
    // PDF button disabled.
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingReporte && tablero.state().reporteProductos.size() == 1; }));
    QCoreApplication::processEvents();
    auto* menu = hoja->findChild<QMenu*>(u"menuPdf"_s);
    ASSERT_NE(menu, nullptr);
    QAction* ver = menu->findChild<QAction*>(u"ver"_s);
    ASSERT_NE(ver, nullptr);
    // Triggering the action directly runs the same handler as choosing it, without opening the
    // popup menu.
    ver->trigger();
    DialogoImprimirInforme* impresion = nullptr;
    // The print dialog does not open within the trigger itself, so the open dialogs are polled by
    // type, with fifteen seconds allowed for it to appear.
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if (auto* i = qobject_cast<DialogoImprimirInforme*>(d)) impresion = i;
        return impresion != nullptr;
    }, std::chrono::seconds(15)));
    auto* vista = impresion->findChild<QLabel*>(u"vistaPreviaPdf"_s);
    ASSERT_NE(vista, nullptr);
    EXPECT_FALSE(vista->pixmap().isNull());
    EXPECT_TRUE(ui_test::showsText(impresion, hoja->nombrePdf(QDate::currentDate()) + u".pdf"_s));
    ui_test::screenshotWithDialogs(window.get(), {impresion}, u"reportes_pdf_vista_previa_1280"_s);
    impresion->reject();
    // The sheet must accept another print once the dialog is closed. Waiting for that also puts
    // the deletion after the end of the print step.
    ASSERT_TRUE(waitUntil([&] { return hoja->findChild<QPushButton*>(u"botonPdf"_s)->isEnabled(); }));
    delete hoja;
}

}  // namespace

namespace {

TEST_F(FormularioSocio, FiltroAvanzadoSoloDevuelveAlAplicarYLaHojaEnTelefono) {
    // Empty outside means the dialog has not answered yet; set outside and empty inside means it
    // was closed without applying.
    std::optional<std::optional<SelectorFiltroDialogResult>> resultado;
    // The lists are locals of the coroutine, so they stay alive while the dialog is open. The
    // captures belong to the lambda object, which therefore has to outlive the dialog too. Callers
    // drop the returned task, and QCoro runs the coroutine on regardless.
    auto abrir = [&]() -> QCoro::Task<> {
        const QList<Categoria> cats = categorias();
        const QList<Producto> prods = productos();
        const QStringList seleccion{u"c1"_s};
        const QStringList ninguno;
        resultado = co_await SelectorFiltroDialog::show(window.get(), cats, seleccion, ninguno, prods);
    };
    abrir();
    SelectorFiltroDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* x : Navigator::navigatorKey()->openDialogs())
            if (auto* f = qobject_cast<SelectorFiltroDialog*>(x)) d = f;
        return d != nullptr;
    }));
    d->selector()->expandir(u"c1"_s);
    // The flag is the state of the tick, so false unticks p2 and puts it among the exclusions.
    d->selector()->toggleProductoExcluido(u"p2"_s, false);
    ui_test::screenshotWithDialogs(window.get(), {d}, u"reportes_filtro_dialogo_1280"_s);
    d->findChild<QPushButton*>(u"aplicarFiltros"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    ASSERT_TRUE(*resultado);
    EXPECT_EQ((*resultado)->categorias, QStringList{u"c1"_s});
    EXPECT_EQ((*resultado)->excluidos, QStringList{u"p2"_s});

    // Closing gives nothing back, whatever was ticked.
    resultado.reset();
    abrir();
    d = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The visibility check passes over the first dialog should it still be listed while it
        // closes.
        for (QDialog* x : Navigator::navigatorKey()->openDialogs())
            if (auto* f = qobject_cast<SelectorFiltroDialog*>(x); f && f->isVisible()) d = f;
        return d != nullptr;
    }));
    // Changes the selection first, so that an empty result shows the change was dropped on
    // closing.
    d->selector()->toggleTodas();
    d->findChild<QPushButton*>(u"cerrarFiltro"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return resultado.has_value(); }));
    EXPECT_FALSE(*resultado);

    // The sheet on a phone, with a partner chosen.
    w.venta(Venta{QDateTime::currentDateTime().addSecs(-120), u"Pagada"_s,
                  {Linea{w.refresco, 3, 75}, Linea{w.tacos, 2, 64}, Linea{w.cafe, 1, 90, 250}}});
    DashboardProvider tablero(*w.repo);
    tablero.start(w.negocio);
    SociosProvider socios(*w.socios);
    ReporteProductosSheet::Servicios s;
    s.tablero = &tablero;
    s.socios = &socios;
    auto* hoja = new ReporteProductosSheet(s, window.get());
    // Turns the child widget into a top-level window that can take a phone's size. It comes before
    // show() because changing window flags hides a widget.
    hoja->setWindowFlag(Qt::Window);
    hoja->resize(390, 844);
    hoja->QWidget::show();
    QCoreApplication::processEvents();
    SocioNegocio pepe;
    pepe.idNegocio = w.negocio;
    pepe.nombre = u"Bebidas Don Pepe"_s;
    pepe.porcentajeComision = 40;
    pepe.telefono = u"5512345678"_s;
    pepe.idsCategorias = {w.bebidas};
    const std::optional<SocioNegocio> guardado = await(socios.guardarSocio(pepe));
    ASSERT_TRUE(guardado);
    hoja->onSocioSelected(guardado);
    ASSERT_TRUE(waitUntil([&] { return !tablero.state().isLoadingReporte && !tablero.state().reporteProductos.isEmpty(); }));
    QCoreApplication::processEvents();
    // Tacos would arrive under Comida, so one wrong row is enough to show that the partner's
    // categories did not reach the query.
    for (const ReporteProductoItem& r : tablero.state().reporteProductos) EXPECT_EQ(r.nombreCategoria, u"Bebidas"_s);
    EXPECT_EQ(etiqueta(hoja, u"subtituloReporte"_s), u"Liquidación: Bebidas Don Pepe (40%)"_s);
    ui_test::screenshot(hoja, QSize(390, 844), u"reportes_hoja_socio_390x844"_s);
    delete hoja;
}

}  // namespace
