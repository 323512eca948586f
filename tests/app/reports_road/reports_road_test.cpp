// Ana charges two sales in her open session; Lucía reads them in the reports,
// settles the drinks with a new partner at 40 %, prints the summary ticket and
// shares the PDF; Ana's drawer follows a third charge.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/line_printer_channel.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "data/services/reporte_pdf_service.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/reportes/dashboard_provider.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/reportes/reporte_productos_sheet.h"
#include "presentation/screens/reportes/reportes_screen.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"
#include "presentation/screens/reportes/socio_form_dialog.h"
#include "presentation/screens/shell/shell_binder.h"
#include "presentation/widgets/reportes/grafica_ganancias_interactiva.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/floating_messages.h"
#include "negocio_propio.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// The process's own business's copies of the demo catalogue.
QString productoTaco() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000301"_s); }
QString productoRefresco() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000304"_s); }
QString categoriaBebidas() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000202"_s); }

// Polls the navigator's open dialogs until a visible one of type T turns up. If several match, the
// last in the list is returned; on timeout the result is null, so callers must check it.
template <class T>
T* dialogoAbierto(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    T* found = nullptr;
    waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if (auto* t = qobject_cast<T*>(d); t && t->isVisible()) found = t;
        return found != nullptr;
    }, timeout);
    return found;
}

// An absent label gives an empty string, which makes the comparison fail without dereferencing
// null.
QString etiqueta(QWidget* raiz, const QString& nombre) {
    auto* l = raiz->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// The final "-" sends the text to standard output, where it is read back. If the tool can't run,
// the string is empty and the checks on its content fail.
QString textoPdf(const QString& ruta) {
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, ruta, u"-"_s});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads one number; the query must name its column v, because a missing column would quietly read
// as 0.
double sql(const QString& consulta, const QVariantList& params = {}) {
    return BackendFixture::instance().queryOne(consulta, params).value(u"v"_s).toDouble();
}

class ReportsRoad : public ::testing::Test {
protected:
    // Resets what an earlier test may have left in the shared business before building the window:
    // open sessions, low stock and partners. The partners matter most, since the form opens by
    // itself when there are none.
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& be = BackendFixture::instance();
        be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                "where id_negocio = $1::uuid and estado = 'abierta'"_s,
                {ui_test::negocioDelProceso().id});
        // Both ids travel as one parameter, written as a PostgreSQL array literal in braces and
        // cast to uuid[].
        be.exec(u"update productos set en_stock = 5000 where id = any($1::uuid[])"_s,
                {u"{"_s + productoTaco() + u","_s + productoRefresco() + u"}"_s});
        be.exec(u"delete from socios_negocio where id_negocio = $1::uuid"_s, {ui_test::negocioDelProceso().id});
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(window.get());
        col->addWidget(view);
        // The navigator needs its view before replaceAll can put the base page in it. That page
        // also serves as the context for charging and printing.
        Navigator::navigatorKey()->attach(view);
        page = new QWidget;
        Navigator::navigatorKey()->replaceAll(page);
        FloatingMessages::setHost(window.get());
        window->resize(1280, 800);
        window->show();
    }
    // Cleans the database first, then takes the interface down from the outside in: pages popped,
    // navigator detached, messages hidden while they still have a host, session closed.
    void TearDown() override {
        auto& be = BackendFixture::instance();
        for (const QString& id : ventasFixture)
            be.exec(u"delete from ventas where id_venta = $1::uuid"_s, {id});
        be.exec(u"delete from socios_negocio where id_negocio = $1::uuid"_s, {ui_test::negocioDelProceso().id});
        be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                "where id_negocio = $1::uuid and estado = 'abierta'"_s,
                {ui_test::negocioDelProceso().id});
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        if (app) app->signOut();
        // The window goes before the app because its pages use providers that belong to the app's
        // container.
        window.reset();
        app.reset();
        // processEvents doesn't run deferred deletions, so they are sent explicitly; otherwise
        // widgets dropped with deleteLater would linger into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts a session as the given user in a brand-new app. References taken from the previous
    // app's container die with it, so callers must fetch their providers again afterwards. It
    // returns void because the ASSERT macros require that.
    void entrar(const QString& uid) {
        if (app) app->signOut();
        app = std::make_unique<ui_test::LiveApp>();
        // The routes build screens from this container, so it has to be replaced along with the
        // app.
        ShellRoutes::setContainer(&app->container());
        auto& perfil = app->container().get<ProfileProvider>();
        // The results are dropped on purpose: asking for these providers here makes sure they
        // exist before signIn and can follow the session from its start.
        app->container().get<CartProvider>();
        app->container().get<CortesCajaProvider>();
        app->container().get<DashboardProvider>();
        app->signIn(uid);
        // The waits go from profile to business to catalogue, up to 20 seconds each, so the caller
        // begins with products ready to sell.
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        auto& negocio = app->container().get<NegocioProvider>();
        ASSERT_TRUE(waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20)));
        auto& catalogo = app->container().get<CatalogoProvider>();
        ASSERT_TRUE(waitUntil([&] { return catalogo.status() == CatalogoStatus::loaded && !catalogo.productos().isEmpty(); },
                              std::chrono::seconds(20)));
    }

    // Because it returns a value it can't use ASSERT; an unknown id marks the test as failed and
    // gives back an empty product.
    Producto producto(const QString& id) {
        for (const Producto& p : app->container().get<CatalogoProvider>().productos())
            if (p.id == id) return p;
        ADD_FAILURE() << "no product " << id.toStdString();
        return {};
    }

    // Charges a cart the way the till does, without the dialog itself: the lines become a draft,
    // the draft opens a CobroState, and the state confirms against the live providers.
    void cobrar(QList<std::pair<QString, int>> lineas) {
        CartProvider& cart = app->container().get<CartProvider>();
        // Leftovers from an earlier charge would otherwise be sold again.
        cart.clear();
        for (const auto& [id, n] : lineas) cart.addConfiguracion(producto(id), {}, n);
        AccionesVentaPos acciones(app->container(), VariantePos::amplia, page);
        const std::optional<VentaDraft> draft = acciones.buildDraft();
        ASSERT_TRUE(draft);
        AperturaCobro a;
        a.draft = *draft;
        CobroState s(CobroState::Frente::dialogo, a);
        s.abrirConVenta(std::nullopt);
        // Ticket and kitchen order are switched off so that a charge doesn't depend on a printer;
        // the printing step comes later with its own.
        await(s.saveTicketPref(false));
        await(s.saveComandaPref(false));
        s.setMetodo(MetodoPago::efectivo);
        // The cash received equals the total, so the payment is exact and no change is due.
        s.setRecibido(s.totalBase());
        const CobroState::Resultado r = await(
            s.confirmar(app->container().get<VentasProvider>(), app->container().get<CortesCajaProvider>(),
                        &app->container().get<CatalogoProvider>(), &cart, CobroSeams::servicios(app->container(), page)),
            std::chrono::seconds(30));
        // The outcome is judged by the notice, not just by confirmar returning; on failure the
        // message given to the user is printed.
        ASSERT_EQ(r.aviso, CobroState::Aviso::exito) << r.mensaje.toStdString();
    }

    std::unique_ptr<ui_test::LiveApp> app;
    std::unique_ptr<QWidget> window;
    QWidget* page = nullptr;
    // Ids of the back-dated sales inserted by hand, kept so that TearDown can delete them.
    QStringList ventasFixture;
    FakeNetworkPrinter fake;
};

// One story over three sessions: cashier, owner and cashier again. Every step builds on the rows
// left by the one before, so the order can't be changed.
TEST_F(ReportsRoad, DeLaCajaALaLiquidacionDelSocio) {
    // Ana opens her register and charges two sales.
    entrar(ui_test::negocioDelProceso().cajero);
    auto& cortes = app->container().get<CortesCajaProvider>();
    // The register must have settled on either "none" or "open" before a session is opened; until
    // then the provider is still finding out.
    ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
        return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
    }));
    ASSERT_TRUE(await(cortes.abrir(ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero, false, 500)).has_value());
    cobrar({{productoTaco(), 2}, {productoRefresco(), 1}});
    cobrar({{productoRefresco(), 3}});
    auto& tablero = app->container().get<DashboardProvider>();
    // The cashier's own summary must reach two orders without a manual reload, which shows that it
    // follows the charges.
    ASSERT_TRUE(waitUntil([&] { return tablero.resumen().pedidos == 2; }, std::chrono::seconds(10)));

    // A closed month of paid sales, three months back.
    auto& be = BackendFixture::instance();
    const QDate hoy = QDateTime::currentDateTimeUtc().date();
    // Counting from the first of the month avoids trouble with short months: any day in June goes
    // to 1 June, then 1 March, then 5 March.
    const QDate mesCerrado = QDate(hoy.year(), hoy.month(), 1).addMonths(-3).addDays(4);
    for (int i = 0; i < 3; ++i) {
        const QString id = BackendFixture::newUuid();
        // The parameters are not in column order: $4 is the cashier and $3 the date. The three
        // sales fall at 17:00, 17:01 and 17:02 UTC, each 120 for 4 units at 30.
        be.exec(u"insert into ventas(id_venta, id_negocio, id_usuario, estado_venta, total, creado_en) "
                "values ($1::uuid, $2::uuid, $4, 'Pagada', 120, $3::timestamptz)"_s,
                {id, ui_test::negocioDelProceso().id, QDateTime(mesCerrado, QTime(17, i), Qt::UTC).toString(Qt::ISODate),
                 ui_test::negocioDelProceso().cajero});
        be.exec(u"insert into detalles_venta(id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                "values ($1::uuid, $2::uuid, 4, 30, 120)"_s,
                {id, productoTaco()});
        ventasFixture.append(id);
    }

    // Lucía at 1280 × 800.
    entrar(ui_test::negocioDelProceso().duena);
    auto& tableroLucia = app->container().get<DashboardProvider>();
    // The dashboard learns its business after sign-in, so the page is created once that id is
    // there.
    ASSERT_TRUE(waitUntil([&] { return tableroLucia.state().idNegocio.has_value(); }));
    QWidget* pantalla = ShellRoutes::create(u"ReportesScreen"_s);
    ASSERT_TRUE(qobject_cast<ReportesScreen*>(pantalla));
    Navigator::navigatorKey()->push(pantalla);
    ASSERT_TRUE(waitUntil([&] {
        return !tableroLucia.state().metricas.isEmpty() && !tableroLucia.state().isLoadingGrafica &&
               !tableroLucia.state().puntosGrafica.isEmpty();
    }, std::chrono::seconds(15)));
    QCoreApplication::processEvents();
    // The chart's total has its own rule: an online sale with a positive total_pos counts that
    // amount, and the others count their total less delivery. The month's income further down sums
    // the plain total instead.
    const double dia = sql(u"select coalesce(sum(case when origen_venta = 'b2c' and coalesce(total_pos, 0) > 0 then total_pos "
                           "else total - costo_envio end), 0)::float8 as v from ventas where id_negocio = $1::uuid and "
                           "estado_venta = 'Pagada' and creado_en >= now() - interval '24 hours'"_s,
                           {ui_test::negocioDelProceso().id});
    EXPECT_EQ(etiqueta(pantalla, u"totalGrafica"_s), u"Total: "_s + ReportesScreen::pesosEnteros(dia));
    pantalla->findChild<QPushButton*>(u"rango_1m"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return !tableroLucia.state().isLoadingGrafica; }));
    EXPECT_EQ(tableroLucia.state().rangoGrafica, u"1m"_s);
    const EstadisticaMensual& ultimo = tableroLucia.state().metricas.last();
    // The double conversion cuts the month at midnight UTC and turns the result back into an
    // instant, so the database session's time zone doesn't shift the limit.
    const QJsonObject mes = be.queryOne(
        u"select coalesce(sum(total), 0)::float8 as ingreso, count(*)::int as ventas from ventas where id_negocio = $1::uuid "
        "and estado_venta = 'Pagada' and creado_en >= date_trunc('month', now() at time zone 'UTC') at time zone 'UTC'"_s,
        {ui_test::negocioDelProceso().id});
    EXPECT_NEAR(ultimo.ingresoBruto, mes.value(u"ingreso"_s).toDouble(), 0.01);
    EXPECT_EQ(ultimo.totalVentas, mes.value(u"ventas"_s).toInt());
    QCoreApplication::processEvents();
    EXPECT_EQ(etiqueta(pantalla, u"tileVentas_valor"_s), QString::number(ultimo.totalVentas) + u" pedidos"_s);
    bool hayCerrado = false;
    // The inserted month is found by year and month, not by position, and must hold at least the
    // three sales written above.
    for (const EstadisticaMensual& m : tableroLucia.state().metricas)
        if (m.anio == mesCerrado.year() && m.mes == mesCerrado.month()) hayCerrado = m.totalVentas >= 3;
    EXPECT_TRUE(hayCerrado);
    // The cast is sound because the type was asserted when the page was created; the chart itself
    // may be absent, hence the test for null.
    if (auto* g = static_cast<ReportesScreen*>(pantalla)->grafica()) g->tocar(g->width() - 20);
    ui_test::screenshot(window.get(), QSize(1280, 800), u"reports_road_1280_reportes"_s);

    // The sheet: today's products as their lines add up.
    pantalla->findChild<QPushButton*>(u"tarjetaReporteProductos"_s)->click();
    ReporteProductosSheet* hoja = nullptr;
    // The sheet is looked up again on each poll and kept by the assignment inside the condition,
    // since it appears some time after the click.
    ASSERT_TRUE(waitUntil([&] { return (hoja = window->findChild<ReporteProductosSheet*>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !tableroLucia.state().isLoadingReporte && !tableroLucia.state().reporteProductos.isEmpty(); }));
    // The day's limits come from the sheet's own functions and are sent to the query in UTC, so
    // both sides cover the same stretch of time.
    const QDateTime inicio = ReporteProductosSheet::inicioDe(QDate::currentDate());
    const QDateTime fin = ReporteProductosSheet::finDe(QDate::currentDate());
    const QJsonArray lineas = be.query(
        u"select d.id_producto::text as id, sum(d.cantidad)::float8 as cantidad, sum(d.subtotal)::float8 as total "
        "from ventas v join detalles_venta d on d.id_venta = v.id_venta where v.id_negocio = $1::uuid and "
        "v.estado_venta = 'Pagada' and v.creado_en between $2::timestamptz and $3::timestamptz group by 1"_s,
        {ui_test::negocioDelProceso().id, inicio.toUTC().toString(Qt::ISODateWithMs), fin.toUTC().toString(Qt::ISODateWithMs)});
    // Equal sizes first, then amounts matched by product id: the order of the rows may differ
    // between the provider and the query.
    ASSERT_EQ(tableroLucia.state().reporteProductos.size(), lineas.size());
    for (const ReporteProductoItem& r : tableroLucia.state().reporteProductos)
        for (const QJsonValue& l : lineas)
            if (l[u"id"_s].toString() == r.idProducto) EXPECT_NEAR(r.totalGenerado, l[u"total"_s].toDouble(), 0.01);
    ui_test::screenshotWithDialogs(window.get(), {hoja->window()}, u"reports_road_1280_hoja_libre"_s);

    // "Liquidación a Socio" without partners opens the form.
    hoja->findChild<QPushButton*>(u"modoSocio"_s)->click();
    // Switching to partner mode has nobody to select, so the form must come up unasked, with 40
    // already filled in as the share.
    SocioFormDialog* form = dialogoAbierto<SocioFormDialog>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->campoPorcentaje()->text(), u"40"_s);
    form->campoNombre()->setText(u"Bebidas Don Pepe"_s);
    form->selector()->toggleCategoria(categoriaBebidas(), true);
    ui_test::screenshotWithDialogs(window.get(), {hoja->window(), form}, u"reports_road_1280_socio_form"_s);
    form->findChild<QPushButton*>(u"guardarSocio"_s)->click();
    // Saving closes the circle: the sheet selects the new partner by itself, takes over the
    // partner's categories and reloads the report for them.
    ASSERT_TRUE(waitUntil([&] { return hoja->socioSeleccionado().has_value(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return !tableroLucia.state().isLoadingReporte; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(hoja->categoriasSeleccionadas(), QStringList{categoriaBebidas()});
    // With the partner's category applied, a product from another one would be a leak in the
    // filter.
    for (const ReporteProductoItem& r : tableroLucia.state().reporteProductos) EXPECT_EQ(r.nombreCategoria, u"Bebidas"_s);
    EXPECT_EQ(etiqueta(hoja, u"montoSocio_etiqueta"_s), u"Socio (40%)"_s);
    EXPECT_EQ(etiqueta(hoja, u"montoNegocio_etiqueta"_s), u"Margen (60%)"_s);
    // The expected shares come from the filtered report, not from fixed amounts, so catalogue
    // prices may change. A total of 100 would split into 40 for the partner and 60 for the
    // business.
    const double totalBebidas = tableroLucia.state().totalVentaReporte();
    EXPECT_EQ(etiqueta(hoja, u"montoSocio_monto"_s), Money::formatGrouped(totalBebidas * 0.4));
    EXPECT_EQ(etiqueta(hoja, u"montoNegocio_monto"_s), Money::formatGrouped(totalBebidas * 0.6));
    ui_test::screenshotWithDialogs(window.get(), {hoja->window()}, u"reports_road_1280_hoja_socio"_s);

    // "Ticket Resumen" on the cashier printer.
    auto& printers = app->container().get<PrintersProvider>();
    // A temporary directory stands in for the place where the channel looks for USB printers, so
    // devices on the test machine don't take part.
    QTemporaryDir usbDir;
    PluginRegistrar registrar(u"LinePrinterPlugin"_s, &app->messenger(), nullptr);
    // The plugin is registered on the app's messenger before a channel on that same messenger
    // becomes the printer backend.
    LinePrinterPluginRegisterWithRegistrar(&registrar);
    printers.setPrinterBackend(std::make_shared<LinePrinterChannel>(&app->messenger(), usbDir.path()));
    printers.initPrintServer(page, ui_test::negocioDelProceso().id);
    // Printers already configured are removed so that the fake one is the sole destination.
    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
    PrinterConfig caja;
    caja.id = BackendFixture::newUuid();
    caja.name = u"Caja"_s;
    caja.type = PrinterType::network;
    caja.address = u"127.0.0.1"_s;
    // The fake printer listens on this machine and chooses its port, which is read here instead of
    // being fixed.
    caja.port = fake.port();
    caja.role = PrinterRole::mixta;
    await(printers.addPrinter(caja));
    await(hoja->imprimirTicket(true), std::chrono::seconds(20));
    // The bytes reach the fake printer over the network, so their arrival is awaited apart from
    // the print call.
    ASSERT_TRUE(waitUntil([&] { return !fake.documents().isEmpty(); }, std::chrono::seconds(10)));
    // The printer commands are decoded into plain lines, which lets the checks look for text. The
    // title is expected without accents, unlike the one in the PDF.
    const QString ticket = EscPosDecoder::lines(fake.documents().last()).join(u"\n"_s);
    EXPECT_TRUE(ticket.contains(u"COMPROBANTE DE LIQUIDACION"_s)) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(Money::format(totalBebidas * 0.4))) << ticket.toStdString();
    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));

    // The shared PDF: written, then handed to the share facility.
    const QString ruta = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + u'/' +
                         ReportePdfService::nombreArchivo(hoja->nombrePdf(Clock::now().date())) + u".pdf"_s;
    // A file left by an earlier run would make the existence check pass without anything being
    // written.
    QFile::remove(ruta);
    await(hoja->generarPdf(true), std::chrono::seconds(20));
    ASSERT_TRUE(QFile::exists(ruta));
    const QString pdf = textoPdf(ruta);
    EXPECT_TRUE(pdf.contains(u"LIQUIDACIÓN DE SOCIO"_s));
    EXPECT_TRUE(pdf.contains(u"PAGO A SOCIO"_s));
    // The partner was typed as "Bebidas Don Pepe"; the document prints the name in capitals.
    EXPECT_TRUE(pdf.contains(u"BEBIDAS DON PEPE"_s));
    const QString png = QCoreApplication::applicationDirPath() + u"/screenshots/reports_road_pdf"_s;
    // Renders page 1 at 80 dpi for visual inspection. The tool adds the page number to the prefix
    // it is given, hence the "-1.png" checked next.
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, ruta, png});
    EXPECT_TRUE(QFile::exists(png + u"-1.png"_s));
    QFile::remove(ruta);
    // Sheet and page are closed before the next sign-in, which destroys the app whose providers
    // they use.
    hoja->finish(0);
    QCoreApplication::processEvents();
    Navigator::navigatorKey()->popToFirst();
    QCoreApplication::processEvents();

    // Ana at 390 × 844: her drawer shows the day and follows a third charge.
    entrar(ui_test::negocioDelProceso().cajero);
    auto& tableroAna = app->container().get<DashboardProvider>();
    // Still two orders: the three inserted sales lie months back and don't belong to the day's
    // summary.
    ASSERT_TRUE(waitUntil([&] { return tableroAna.resumen().pedidos == 2; }, std::chrono::seconds(15)));
    // The binder fills the sources from the container and the drawer reads them. Declared in this
    // order, the drawer is destroyed first and the sources last.
    ShellSources fuentes;
    ShellBinder binder(app->container(), fuentes);
    CobaluDrawer cajon(fuentes);
    cajon.resize(390, 844);
    cajon.show();
    QCoreApplication::processEvents();
    // A cashier's drawer carries the count on its painted orders entry ("Ventas hoy"
    // is the administrators' footer): what it reads is the binder's snapshot.
    EXPECT_EQ(fuentes.snapshot().numeroPedidos, 2);
    // Copied as a number before charging, so it keeps the old value when the summary moves on.
    const double antes = tableroAna.resumen().total;
    cobrar({{productoTaco(), 1}});
    // The count arrives through the provider and the binder after the charge returns, so it is
    // awaited. The total just has to grow, whatever the product costs.
    ASSERT_TRUE(waitUntil([&] { return fuentes.snapshot().numeroPedidos == 3; }, std::chrono::seconds(10)));
    EXPECT_GT(fuentes.snapshot().totalVentas, antes);
    QCoreApplication::processEvents();
    ui_test::screenshot(&cajon, QSize(390, 844), u"reports_road_390_cajon"_s);
}

}  // namespace
