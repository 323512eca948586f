// Kitchen orders: whether paper is wanted, the stations (cooks, general
// station), the live printer behind a stored copy, the cooks' filters, an edited
// order's cancellation and extras, and the messages, on fake network printers.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include "core/platform/line_printer_channel.h"
#include "core/storage/device_preferences.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Runs sales through PrintersProvider and reads back what two fake network printers received,
// decoded from ESC/POS bytes to text. The builders below make products, sale lines, carts,
// employees and filters with just the fields these tests need. The fixture joins a real printer
// channel to the provider and answers the provider's questions from its own fields, so a test
// changes those fields, prints, then checks documents and the floating message. The fakes keep
// their documents for the whole test, so counts add up from one print to the next. Two tests skip
// printing and call the printer lookup and the line filter directly.
Producto productoCocina(const QString& id, const QString& nombre, const QString& categoria, double precio) {
    Producto p;
    p.id = id;
    p.nombre = nombre;
    p.idCategoria = categoria;
    p.precioBase = precio;
    return p;
}

// Two dishes share c-tacos and the drink has its own category, so a category filter can split one
// sale while a product filter can still pick a single dish.
const Producto kTaco = productoCocina(u"p-taco"_s, u"Taco al pastor"_s, u"c-tacos"_s, 25);
const Producto kGringa = productoCocina(u"p-gringa"_s, u"Gringa"_s, u"c-tacos"_s, 60);
const Producto kRefresco = productoCocina(u"p-refresco"_s, u"Refresco"_s, u"c-bebidas"_s, 30);

// Builds a line of sale v1, the same id that venta() uses. The price comes from the product, so 2
// tacos at 25 give a subtotal of 50. No category is set here, so a category filter has to get it
// from elsewhere.
DetalleVenta linea(const QString& id, const Producto& p, int cantidad) {
    DetalleVenta d;
    d.idDetalle = id;
    d.idVenta = u"v1"_s;
    d.idProducto = p.id;
    d.cantidad = cantidad;
    d.precioUnitario = p.precioBase;
    d.subtotal = cantidad * p.precioBase;
    return d;
}

// Takes the lines by value and moves them in. The sale total is not set, since these tests check
// dishes and quantities rather than money.
Venta venta(QList<DetalleVenta> lineas) {
    Venta v;
    v.idVenta = u"v1"_s;
    v.folio = u"K-17"_s;
    v.idNegocio = u"n1"_s;
    v.creadoEn = QDateTime(QDate(2026, 12, 15), QTime(14, 30));
    v.detalles = std::move(lineas);
    return v;
}

// The edited-order test gives a dish the same cart id before and after the edit, so a change in
// quantity shows as one item that changed and not as one removed and another added.
CartItem carrito(const QString& id, const Producto& p, int qty) {
    CartItem c;
    c.id = id;
    c.producto = p;
    c.qty = qty;
    return c;
}

// Printer, filter and the enviarComanda switch stay at their defaults; a test that depends on one
// sets it afterwards.
Empleado empleadoCocina(const QString& id, const QString& nombre, UserRole rol) {
    Empleado e;
    e.id = id;
    e.nombre = nombre;
    e.rol = rol;
    return e;
}

// Both keys are written even when a list is empty, which lets a test tell "filter present but
// empty" from "no filter at all".
QJsonObject filtro(const QStringList& categorias, const QStringList& productos) {
    return QJsonObject{{u"categorias"_s, QJsonArray::fromStringList(categorias)},
                       {u"productos"_s, QJsonArray::fromStringList(productos)}};
}

// Joins the decoded lines so that one contains() searches the whole ticket. A phrase that the
// ticket wraps over two lines would not match.
QString texto(const QByteArray& doc) { return EscPosDecoder::lines(doc).join(u"\n"_s); }

// Member order matters: the registrar is built from the messenger's address and the preferences
// from the temporary directory's path, so messenger and dir must be declared before them.
class KitchenRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // The registrar wraps the same messenger that the channel is given next, so print calls
        // reach the real plugin and go on to the fakes over a socket.
        LinePrinterPluginRegisterWithRegistrar(&registrar);
        channel = std::make_shared<LinePrinterChannel>(&messenger, dir.path());
        // The business id n1 has to agree with initPrintServer below and with the sale built by
        // venta().
        printers = std::make_unique<PrintersProvider>(prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
        printers->initPrintServer(nullptr, u"n1"_s);
        printers->setPrinterBackend(channel);
        PrintersNeighbours n;
        // The callbacks capture the fixture and read its fields when called, so a test can
        // reassign activo, empleados or modoKds after SetUp and the next print sees the new value.
        n.empleadoActivo = [this] { return activo; };
        n.perfil = [] { return std::optional<UserProfile>(); };
        n.empleados = [this] { return empleados; };
        n.negocio = [] { return std::optional<Negocio>(); };
        // Sale lines carry only a product id; this list is what links that id to a category for
        // the cooks' category filters.
        n.productos = [] { return QList<Producto>{kTaco, kGringa, kRefresco}; };
        n.modulos = [this] {
            ConfiguracionModulos c;
            c.modoKds = modoKds;
            return c;
        };
        n.modulosCargados = [](const QString&) { return true; };
        printers->setNeighbours(std::move(n));
        screen.resize(390, 844);
        // The widget must be visible because it is passed to each print, and printing from a
        // hidden one produces no ticket, as the last test checks.
        screen.show();
        FloatingMessages::setHost(&screen);
        FloatingMessages::hideAll();
    }
    // Runs before the fixture's members are destroyed, so the message host is cleared while the
    // widget it points to still exists.
    void TearDown() override {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
    }
    // Points a kitchen printer at a fake through loopback. The port is read once, at this call, so
    // the configuration keeps it whatever the fake does later.
    PrinterConfig red(const QString& id, const QString& nombre, const FakeNetworkPrinter& fake) {
        PrinterConfig p;
        p.id = id;
        p.name = nombre;
        p.type = PrinterType::network;
        p.address = u"127.0.0.1"_s;
        p.port = fake.port();
        p.role = PrinterRole::cocina;
        return p;
    }
    // Waits for the add to finish, so the printer is registered before the test goes on and the
    // order of calls is the order of the printers.
    void agregar(const PrinterConfig& p) { await(printers->addPrinter(p)); }
    // Clears earlier messages first, so mensaje() afterwards can only report this print. The two
    // carts matter for onlyExtras, where the ticket is worked out from their difference.
    void imprimir(const Venta& v, bool onlyExtras = false, std::optional<QList<CartItem>> original = std::nullopt,
                  std::optional<QList<CartItem>> actual = std::nullopt) {
        FloatingMessages::hideAll();
        await(printers->printKitchenTickets(&screen, v, onlyExtras, original, actual), std::chrono::seconds(20));
    }
    // Returns an empty string when no message is on screen, which is how the tests express a
    // silent outcome.
    QString mensaje() const { return FloatingMessages::visible().isEmpty() ? QString() : FloatingMessages::lastText(); }

    BinaryMessenger messenger;
    PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
    QTemporaryDir dir;
    std::shared_ptr<LinePrinterChannel> channel;
    DevicePreferences prefs{dir.filePath(u"preferences.json"_s)};
    std::unique_ptr<PrintersProvider> printers;
    // Ana is a cashier, so adding her to empleados does not create a kitchen station.
    std::optional<Empleado> activo = empleadoCocina(u"e-ana"_s, u"Ana"_s, UserRole::cajero);
    QList<Empleado> empleados;
    QString modoKds = u"impresora"_s;
    QWidget screen;
    FakeNetworkPrinter cocina, barra;
};

}  // namespace

// Gating and stations: who prints where, and what the user is told.
TEST_F(KitchenRouting, GatingAndStations) {
    // Each case prints the same sale of 2 tacos and varies the kitchen mode, the acting employee's
    // switch, the printers and the cooks. An empty mensaje means that nothing may be shown.
    struct Case {
        const char* name;
        QString modo;
        bool activoEnviaComanda;
        bool conImpresoras;
        // cooks: 0 none, 1 Rosa on "Cocina" and Beto without printer, 2 both without printer
        int cocineros;
        // Documents expected from this case alone, not the running total on the fake.
        int docsCocina, docsBarra;
        QString mensaje;
    } cases[] = {
        {"digital kitchen: nothing, silent", u"digital"_s, true, true, 1, 0, 0, {}},
        {"mixed kitchen prints", u"mixto"_s, true, true, 1, 1, 0, u"Comanda de cocina enviada correctamente."_s},
        {"acting employee's switch off: nothing, silent", u"impresora"_s, false, true, 1, 0, 0, {}},
        {"a cook without printer is skipped", u"impresora"_s, true, true, 1, 1, 0,
         u"Comanda de cocina enviada correctamente."_s},
        {"all cooks without printer: nothing, silent", u"impresora"_s, true, true, 2, 0, 0, {}},
        {"no cook: general station on the first network printer", u"impresora"_s, true, true, 0, 0, 1,
         u"Comanda de cocina enviada correctamente."_s},
        {"no cook and no printer: amber", u"impresora"_s, true, false, 0, 0, 0,
         u"No hay impresoras de cocina configuradas en el negocio."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Printers from the previous case would otherwise remain, and the "no printer" case would
        // find one to print on.
        for (const PrinterConfig& p : printers->printers()) await(printers->removePrinter(p.id));
        activo = empleadoCocina(u"e-ana"_s, u"Ana"_s, UserRole::cajero);
        modoKds = c.modo;
        activo->enviarComanda = c.activoEnviaComanda;
        empleados = {*activo};
        const PrinterConfig pBarra = red(u"r-barra"_s, u"Barra"_s, barra);
        const PrinterConfig pCocina = red(u"r-cocina"_s, u"Cocina"_s, cocina);
        if (c.conImpresoras) {
            // Barra is added before Cocina on purpose: with no cook the general station takes the
            // first network printer, so that case expects 0 documents on cocina and 1 on barra.
            agregar(pBarra);
            agregar(pCocina);
        }
        if (c.cocineros >= 1) {
            Empleado rosa = empleadoCocina(u"e-rosa"_s, u"Rosa"_s, UserRole::cocinero);
            // Only the value 1 gives Rosa a printer; Beto never gets one. With 1, a cook who can
            // print sits beside one who is skipped; with 2, no cook can print and the sale does
            // not fall back to the general station.
            if (c.cocineros == 1) rosa.impresoraCocina = pCocina;
            empleados << rosa << empleadoCocina(u"e-beto"_s, u"Beto"_s, UserRole::cocinero);
        }
        // The fakes are shared by the cases, so the sizes are noted here and only the growth is
        // compared.
        const qsizetype antesCocina = cocina.documents().size(), antesBarra = barra.documents().size();
        imprimir(venta({linea(u"d1"_s, kTaco, 2)}));
        // Lets events still queued be handled before counting, so a late document is not missed.
        QCoreApplication::processEvents();
        EXPECT_EQ(cocina.documents().size() - antesCocina, c.docsCocina);
        EXPECT_EQ(barra.documents().size() - antesBarra, c.docsBarra);
        EXPECT_EQ(mensaje(), c.mensaje);
        if (c.docsBarra == 1) EXPECT_TRUE(texto(barra.documents().last()).contains(u"2x Taco al pastor"_s));
    }
}

TEST_F(KitchenRouting, StoredPrinterCopyResolvesToTheLiveOne) {
    // Needed for the case where a stored Bluetooth printer belongs to this very device; "otro"
    // stands for a different one.
    const QString yo = printers->deviceId();
    PrinterConfig viva;
    viva.id = u"r1"_s;
    viva.name = u"Cocina"_s;
    viva.type = PrinterType::network;
    viva.address = u"10.0.0.5"_s;
    // Belongs to another device and is stamped with cook e-rosa, so it is found through the
    // employee and not through the stored copy, whose id, address and name never match it.
    PrinterConfig bt;
    bt.id = u"b1"_s;
    bt.name = u"Movil"_s;
    bt.type = PrinterType::bluetooth;
    bt.address = u"AA:BB"_s;
    bt.deviceId = u"otro"_s;
    bt.idEmpleadoCocina = u"e-rosa"_s;
    agregar(viva);
    agregar(bt);
    // Builds the copy an employee might have stored. An "x" or an empty address is filler that
    // must not match, leaving one field to decide the case.
    const auto copia = [](QString id, QString nombre, QString direccion, PrinterType tipo,
                          std::optional<QString> dispositivo) {
        PrinterConfig p;
        p.id = id;
        p.name = nombre;
        p.address = direccion;
        p.type = tipo;
        p.deviceId = dispositivo;
        return p;
    };
    struct Case {
        const char* name;
        std::optional<PrinterConfig> guardada;
        std::optional<QString> idEmpleado;
        std::optional<QString> esperado;  // id, none for no printer
    } cases[] = {
        {"same id", copia(u"r1"_s, u"x"_s, u"x"_s, PrinterType::network, {}), {}, u"r1"_s},
        {"gone id, same address", copia(u"viejo"_s, u"x"_s, u"10.0.0.5"_s, PrinterType::network, {}), {}, u"r1"_s},
        {"gone id, same name any case", copia(u"viejo"_s, u"COCINA"_s, u""_s, PrinterType::usb, {}), {}, u"r1"_s},
        {"deleted network printer: its stored copy", copia(u"viejo"_s, u"Otra"_s, u"10.9.9.9"_s, PrinterType::network, {}),
         u"e-rosa"_s, u"viejo"_s},
        {"this device's Bluetooth: its stored copy", copia(u"bt2"_s, u"Otra"_s, u"CC"_s, PrinterType::bluetooth, yo),
         u"e-rosa"_s, u"bt2"_s},
        {"other device's Bluetooth: the cook's stamped printer",
         copia(u"bt3"_s, u"Otra"_s, u"CC"_s, PrinterType::bluetooth, u"otro"_s), u"e-rosa"_s, u"b1"_s},
        {"other device's Bluetooth, nobody stamped: the copy",
         copia(u"bt3"_s, u"Otra"_s, u"CC"_s, PrinterType::bluetooth, u"otro"_s), u"e-luis"_s, u"bt3"_s},
        {"nothing stored: the cook's stamped printer", {}, u"e-rosa"_s, u"b1"_s},
        {"nothing stored, no employee", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A registered printer wins when id, address or name matches; the name match ignores case
        // and works even though the copy says usb and the live one network. Without a match, a
        // network copy or this device's Bluetooth copy is returned as stored, even though e-rosa
        // has b1 stamped. Only another device's Bluetooth, or no copy at all, leads to the stamped
        // printer.
        const std::optional<PrinterConfig> r = printers->resolverImpresoraViva(c.guardada, c.idEmpleado);
        // Compares ids only, with no printer mapped to nullopt, so the last case passes only when
        // nothing is returned.
        EXPECT_EQ(r ? std::optional<QString>(r->id) : std::nullopt, c.esperado);
    }
}

TEST(KitchenFilter, ProductsListWinsOverCategories) {
    DraftsPorDetalle drafts;
    // Drafts are keyed by the sale line's id, which is how a line finds its category here.
    const auto draft = [&drafts](const QString& id, const QString& productoCocina, const QString& categoria) {
        DetalleVentaDraft d;
        d.idDetalle = id;
        d.idProducto = productoCocina;
        d.idCategoria = categoria;
        drafts.insert(id, d);
    };
    draft(u"d1"_s, kTaco.id, u"c-tacos"_s);
    draft(u"d2"_s, kGringa.id, u"c-tacos"_s);
    draft(u"d3"_s, kRefresco.id, u"c-bebidas"_s);
    // Only draft d2 can say that this line is a gringa; a filter reading the line alone would drop
    // it from the product case.
    DetalleVenta sinProducto = linea(u"d2"_s, kGringa, 1);
    sinProducto.idProducto.reset();  // taken from the draft
    const QList<DetalleVenta> lineas = {linea(u"d1"_s, kTaco, 1), sinProducto, linea(u"d3"_s, kRefresco, 1)};
    struct Case {
        const char* name;
        std::optional<QJsonObject> filtro;
        QStringList esperado;
    } cases[] = {
        {"no filter: everything", {}, {u"d1"_s, u"d2"_s, u"d3"_s}},
        {"empty lists: everything", filtro({}, {}), {u"d1"_s, u"d2"_s, u"d3"_s}},
        {"other keys only: everything", QJsonObject{{u"mesaId"_s, u"m1"_s}}, {u"d1"_s, u"d2"_s, u"d3"_s}},
        {"categories", filtro({u"c-tacos"_s}, {}), {u"d1"_s, u"d2"_s}},
        {"products decide, the category is not consulted", filtro({u"c-tacos"_s}, {kRefresco.id}), {u"d3"_s}},
        {"product id from the draft", filtro({}, {kGringa.id}), {u"d2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (const DetalleVenta& l : PrintersProvider::filtrarParaEstacion(lineas, c.filtro, drafts)) ids << l.idDetalle;
        // List equality also checks order, so the filter must keep the lines in the order of the
        // sale.
        EXPECT_EQ(ids, c.esperado);
    }
    // A "productos" value that is a string instead of an array is an error; it is not treated as
    // an empty filter, which would let everything through.
    EXPECT_THROW(PrintersProvider::filtrarParaEstacion(lineas, QJsonObject{{u"productos"_s, u"p1"_s}}, drafts),
                 std::runtime_error);
}

TEST_F(KitchenRouting, CookFilterAndSkippedStations) {
    const PrinterConfig pCocina = red(u"r-cocina"_s, u"Cocina"_s, cocina);
    const PrinterConfig pBarra = red(u"r-barra"_s, u"Barra"_s, barra);
    agregar(pCocina);
    agregar(pBarra);
    Empleado rosa = empleadoCocina(u"e-rosa"_s, u"Rosa"_s, UserRole::cocinero);
    rosa.impresoraCocina = pCocina;
    // Rosa takes tacos and Beto drinks, so the three lines below split into two on cocina and one
    // on barra.
    rosa.filtroKds = filtro({u"c-tacos"_s}, {});
    Empleado beto = empleadoCocina(u"e-beto"_s, u"Beto"_s, UserRole::cocinero);
    beto.impresoraCocina = pBarra;
    beto.filtroKds = filtro({u"c-bebidas"_s}, {});
    empleados = {*activo, rosa, beto};

    imprimir(venta({linea(u"d1"_s, kTaco, 1), linea(u"d2"_s, kGringa, 1), linea(u"d3"_s, kRefresco, 1)}));
    // ASSERT stops the test here, because first() on an empty list would be invalid.
    ASSERT_EQ(cocina.documents().size(), 1);
    ASSERT_EQ(barra.documents().size(), 1);
    const QString tacos = texto(cocina.documents().first());
    EXPECT_TRUE(tacos.contains(u"COMANDA COCINA"_s)) << tacos.toStdString();
    EXPECT_TRUE(tacos.contains(u"1x Taco al pastor"_s) && tacos.contains(u"1x Gringa"_s)) << tacos.toStdString();
    EXPECT_FALSE(tacos.contains(u"Refresco"_s)) << tacos.toStdString();
    EXPECT_TRUE(texto(barra.documents().first()).contains(u"1x Refresco"_s));
    EXPECT_EQ(mensaje(), u"Comandas enviadas exitosamente a 2 estaciones."_s);

    // Nothing for any station.
    rosa.filtroKds = filtro({}, {u"p-nada"_s});
    // The employee list holds copies, so changing rosa and beto has no effect until empleados is
    // assigned again. Neither new filter matches the taco sold next.
    beto.filtroKds = filtro({u"c-postres"_s}, {});
    empleados = {*activo, rosa, beto};
    imprimir(venta({linea(u"d1"_s, kTaco, 1)}));
    // Still 1 from the first print: the second one added nothing.
    EXPECT_EQ(cocina.documents().size(), 1);
    EXPECT_EQ(barra.documents().size(), 1);
    EXPECT_EQ(mensaje(), u"Este pedido no contiene productos para las estaciones de cocina configuradas."_s);
}

TEST_F(KitchenRouting, OneOfTwoStationsUnreachableIsNamedWithItsAddress) {
    FakeNetworkPrinter caida;
    PrinterConfig pCaida = red(u"r-caida"_s, u"Parrilla"_s, caida);
    // Refuses connections only after the configuration has taken the port, so the printer looks
    // valid until the ticket is sent.
    caida.refuse();
    const PrinterConfig pCocina = red(u"r-cocina"_s, u"Cocina"_s, cocina);
    agregar(pCaida);
    agregar(pCocina);
    Empleado rosa = empleadoCocina(u"e-rosa"_s, u"Rosa"_s, UserRole::cocinero);
    rosa.impresoraCocina = pCaida;
    Empleado beto = empleadoCocina(u"e-beto"_s, u"Beto"_s, UserRole::cocinero);
    beto.impresoraCocina = pCocina;
    empleados = {rosa, beto};
    imprimir(venta({linea(u"d1"_s, kTaco, 1)}));
    // Beto's ticket arrives although Rosa's printer, first in the list, failed: one unreachable
    // station does not stop the others.
    EXPECT_EQ(cocina.documents().size(), 1);
    EXPECT_EQ(mensaje(), u"No se pudo conectar a la(s) impresora(s): Parrilla (127.0.0.1). Verifica la red local y "
                         u"que estén encendidas."_s);
}

// An edited order: 1 taco and 1 gringa became 3 tacos.
TEST_F(KitchenRouting, EditedOrderPrintsTheCancellationThenTheExtras) {
    const PrinterConfig pCocina = red(u"r-cocina"_s, u"Cocina"_s, cocina);
    const PrinterConfig pBarra = red(u"r-barra"_s, u"Barra"_s, barra);
    agregar(pCocina);
    agregar(pBarra);
    Empleado rosa = empleadoCocina(u"e-rosa"_s, u"Rosa"_s, UserRole::cocinero);
    rosa.impresoraCocina = pCocina;
    Empleado beto = empleadoCocina(u"e-beto"_s, u"Beto"_s, UserRole::cocinero);
    beto.impresoraCocina = pBarra;
    // Beto sees drinks only, so neither the cancelled gringa nor the extra tacos concern his
    // station.
    beto.filtroKds = filtro({u"c-bebidas"_s}, {});
    empleados = {*activo, rosa, beto};

    // Comparing the carts gives tacos 1 to 3, so 2 extra, and gringa 1 to 0, so 1 cancelled.
    const QList<CartItem> original = {carrito(u"ci-taco"_s, kTaco, 1), carrito(u"ci-gringa"_s, kGringa, 1)};
    const QList<CartItem> actual = {carrito(u"ci-taco"_s, kTaco, 3)};
    imprimir(venta({linea(u"d1"_s, kTaco, 3)}), true, original, actual);

    // One edit gives two separate documents on the same printer, the cancellation first and the
    // extras second.
    ASSERT_EQ(cocina.documents().size(), 2);
    const QString anulacion = texto(cocina.documents().at(0));
    EXPECT_TRUE(anulacion.contains(u"*** ANULADO / CANCELADO ***"_s)) << anulacion.toStdString();
    EXPECT_TRUE(anulacion.contains(u"CANCELAR: 1x Gringa"_s)) << anulacion.toStdString();
    const QString extras = texto(cocina.documents().at(1));
    EXPECT_TRUE(extras.contains(u"*** COOP / EXTRA ***"_s)) << extras.toStdString();
    EXPECT_TRUE(extras.contains(u"2x Taco al pastor"_s)) << extras.toStdString();
    // The sale line says 3, but the cook already has 1, so the ticket must show the difference and
    // not the new total.
    EXPECT_FALSE(extras.contains(u"3x"_s)) << extras.toStdString();
    EXPECT_TRUE(barra.documents().isEmpty());  // skipped: neither line is a drink
    EXPECT_EQ(mensaje(), u"Comanda de cocina enviada correctamente."_s);

    // The same dish over two sale lines: each line takes at most its own quantity.
    imprimir(venta({linea(u"d1"_s, kTaco, 1), linea(u"d2"_s, kTaco, 2)}), true, {{carrito(u"ci-taco"_s, kTaco, 1)}},
             {{carrito(u"ci-taco"_s, kTaco, 3)}});
    ASSERT_EQ(cocina.documents().size(), 3);
    const QString repartido = texto(cocina.documents().at(2));
    // The carts differ by 2 tacos. Line d1 holds 1 and takes 1; the remaining 1 goes to d2,
    // although that line holds 2. The ticket therefore has two "1x" lines and no "2x".
    EXPECT_EQ(repartido.count(u"1x Taco al pastor"_s), 2) << repartido.toStdString();
    EXPECT_FALSE(repartido.contains(u"2x"_s)) << repartido.toStdString();

    // No change at all.
    imprimir(venta({linea(u"d1"_s, kTaco, 3)}), true, actual, actual);
    // The same cart was passed as before and after, so the count stays at 3 and the user gets a
    // message instead of an empty ticket.
    EXPECT_EQ(cocina.documents().size(), 3);
    EXPECT_EQ(mensaje(), u"No hay modificaciones para imprimir en cocina."_s);
}

TEST_F(KitchenRouting, NoShownScreenPrintsNothing) {
    agregar(red(u"r-cocina"_s, u"Cocina"_s, cocina));
    empleados = {*activo};
    // The setup would otherwise print: with no cook, the only network printer serves as the
    // general station. Hiding the screen is what stops it.
    screen.hide();
    imprimir(venta({linea(u"d1"_s, kTaco, 1)}));
    EXPECT_TRUE(cocina.documents().isEmpty());
}
