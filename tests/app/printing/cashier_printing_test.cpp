// Cashier printing: which printers take a user's documents, the receipt and
// pre-bill on the fake network printer with their messages, the printed marks,
// the logo sources, and the cash-cut and tip-payout tickets.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <backendkit/http_client.h>

#include "core/platform/line_printer_channel.h"
#include "core/storage/device_preferences.h"
#include "data/services/raw_printer_backend.h"
#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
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

// Runs PrintersProvider against temporary preferences and scripted or loopback printers, then
// judges it by the bytes that arrive, the last floating message and the printed marks. Caja owns
// the provider and feeds it the acting employee, profile, business and products through callbacks,
// so a test can change those fields at any moment before a call. Canal supplies the real printing
// channel for the receipt tests, while ScriptedBackend merely records which road was taken. Many
// expectations rest on how a printer is built from its id: "r2" gets the name "Imp r2" and the
// address "dir-r2". Printers have to be added before the call that should find them.
PrinterConfig impresora(const QString& id, PrinterType tipo, PrinterRole rol = PrinterRole::cajero,
                        std::optional<QString> cajero = std::nullopt, std::optional<QString> dispositivo = std::nullopt) {
    PrinterConfig p;
    p.id = id;
    p.name = u"Imp "_s + id;
    p.type = tipo;
    p.address = u"dir-"_s + id;
    p.role = rol;
    p.idEmpleadoCajero = cajero;
    p.deviceId = dispositivo;
    return p;
}

// The caja printer is a configuration held by the employee, separate from the provider's own list,
// so the two can disagree. The resolution cases use this to assign a printer that the list no
// longer holds.
Empleado empleado(const QString& id, const QString& nombre, std::optional<PrinterConfig> caja = std::nullopt) {
    Empleado e;
    e.id = id;
    e.nombre = nombre;
    e.impresoraCaja = caja;
    return e;
}

// Keeps the order of the list, so comparing the result also checks which printer comes first.
QStringList ids(const QList<PrinterConfig>& lista) {
    QStringList out;
    for (const PrinterConfig& p : lista) out << p.id;
    return out;
}

// The printer state of one device with the neighbours a test sets.
struct Caja {
    // Declared before prefs, whose initialiser takes its path from it. Members are destroyed in
    // reverse order, so the directory also outlives the preferences stored in it.
    QTemporaryDir dir;
    DevicePreferences prefs{dir.filePath(u"preferences.json"_s)};
    std::unique_ptr<PrintersProvider> printers;
    // This and the fields below are read through callbacks when the provider asks, so assigning
    // them after construction takes effect without setting the neighbours again.
    std::optional<Empleado> activo;
    std::optional<UserProfile> perfil;
    QList<Empleado> empleados;
    std::optional<Negocio> negocio;
    QList<Producto> productos;

    Caja() { reabrir(); }
    // Acts as an app restart: a new provider is built over the same preferences, so only what was
    // stored survives. A backend, a signal connection or an extra neighbour that a test had set on
    // the old provider is gone afterwards and has to be set again.
    void reabrir() {
        printers = std::make_unique<PrintersProvider>(prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
        printers->initPrintServer(nullptr, u"n1"_s);
        PrintersNeighbours n;
        // These callbacks capture this, so a Caja must stay at the same address for as long as its
        // provider is in use.
        n.empleadoActivo = [this] { return activo; };
        n.perfil = [this] { return perfil; };
        n.empleados = [this] { return empleados; };
        n.negocio = [this] { return negocio; };
        n.productos = [this] { return productos; };
        printers->setNeighbours(std::move(n));
    }
    // Each addition is awaited before the next, so the provider receives the printers in list
    // order. Several resolution cases depend on that order.
    void agregar(const QList<PrinterConfig>& lista) {
        for (const PrinterConfig& p : lista) await(printers->addPrinter(p));
    }
};

// The real line-printer channel over its plug-in.
struct Canal {
    // Comes first because the registrar and the channel are both given its address, and being
    // declared first it is also destroyed last.
    BinaryMessenger messenger;
    PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
    QTemporaryDir dir;
    std::shared_ptr<LinePrinterChannel> channel;
    // Registers the plug-in on the messenger before a channel over that messenger exists, so there
    // is a handler when the first call is made.
    Canal() {
        LinePrinterPluginRegisterWithRegistrar(&registrar);
        channel = std::make_shared<LinePrinterChannel>(&messenger, dir.path());
    }
};

// The figures agree with each other: 2 × 25 = 50 plus 35 makes the total of 85, and 100 received
// leaves 15 in change. Its lines refer to products p1 and p2, which the receipt fixture puts in
// the catalogue, and its business is the provider's own, n1.
Venta ventaPagada(const QString& id) {
    Venta v;
    v.idVenta = id;
    v.folio = u"F-1001"_s;
    v.idNegocio = u"n1"_s;
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::efectivo;
    v.subtotal = v.total = 85;
    v.montoRecibido = 100;
    v.cambio = 15;
    v.creadoEn = QDateTime(QDate(2026, 12, 15), QTime(13, 5));
    DetalleVenta a;
    a.idDetalle = u"d1"_s;
    a.idProducto = u"p1"_s;
    a.cantidad = 2;
    a.precioUnitario = 25;
    a.subtotal = 50;
    DetalleVenta b;
    b.idDetalle = u"d2"_s;
    b.idProducto = u"p2"_s;
    b.cantidad = 1;
    b.precioUnitario = 35;
    b.subtotal = 35;
    v.detalles = {a, b};
    return v;
}

Producto producto(const QString& id, const QString& nombre) {
    Producto p;
    p.id = id;
    p.nombre = nombre;
    return p;
}

// Returns the message of the exception, or an empty string when the task ends normally, so an
// expected error left empty means that sending must succeed. The text is read as UTF-8 because the
// messages hold accented letters.
QString exceptionText(QCoro::Task<> task) {
    try {
        await(std::move(task), std::chrono::seconds(15));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- resolution

struct ResolCase {
    // Goes to SCOPED_TRACE, so a failing row is identified by its description.
    const char* name;
    QList<PrinterConfig> printers;
    std::optional<QString> activo;         // active employee's id
    std::optional<QString> perfil;         // signed-in profile's id
    std::optional<QString> target;
    // Given to e1 in the employee list and also to whoever is acting, so both places hold the same
    // assignment.
    std::optional<PrinterConfig> asignada; // cashier printer of the employee "e1"
    QStringList expected;
};

TEST(CashierPrinters, ResolutionRules) {
    // Its id, "vieja", is in none of the lists, so a match by id fails. Its address "dir-vieja"
    // and name "Imp vieja" match nothing either, which leaves the provider with only the assigned
    // configuration itself.
    PrinterConfig perdida = impresora(u"vieja"_s, PrinterType::network);
    PrinterConfig porDireccion = perdida;
    // Still has the missing id, but now shares its address with r2, so r2 can only be found by
    // address.
    porDireccion.address = u"dir-r2"_s;
    PrinterConfig porNombre = perdida;
    // With the address cleared, only the name can match: "IMP U1" against the "Imp u1" of the
    // listed USB printer, which also needs the comparison to ignore case.
    porNombre.address.clear();
    porNombre.name = u"IMP U1"_s;
    const QString otro = u"otro-dispositivo"_s;
    // Each row gives the printers, acting employee, profile, target, assigned printer and expected
    // ids, with {} for none. Together the rows fix a precedence: the assigned printer, then those
    // naming the user as cashier, then a local one, then a network one, and last another device's
    // Bluetooth. For example, with r1 on the network assigned to e9 and b1 on another device's
    // Bluetooth, e1 still gets r1. A Bluetooth printer built without a device id is expected to
    // count as this device's own.
    const ResolCase cases[] = {
        {"no printers at all", {}, u"e1"_s, {}, {}, {}, {}},
        {"assigned printer by id",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"r2"_s, PrinterType::network)},
         u"e1"_s, {}, {}, impresora(u"r2"_s, PrinterType::network), {u"r2"_s}},
        {"assigned id gone, same address as a shared printer",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"r2"_s, PrinterType::network)},
         u"e1"_s, {}, {}, porDireccion, {u"r2"_s}},
        {"assigned id gone, name ignoring case",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"u1"_s, PrinterType::usb)},
         u"e1"_s, {}, {}, porNombre, {u"u1"_s}},
        {"assigned printer unknown: used as it is",
         {impresora(u"r1"_s, PrinterType::network)}, u"e1"_s, {}, {}, perdida, {u"vieja"_s}},
        {"cashier of two printers gets both, in order",
         {impresora(u"r1"_s, PrinterType::network, PrinterRole::cajero, u"e1"_s),
          impresora(u"r2"_s, PrinterType::network), impresora(u"r3"_s, PrinterType::network, PrinterRole::mixta, u"e1"_s)},
         u"e1"_s, {}, {}, {}, {u"r1"_s, u"r3"_s}},
        {"no user, only a kitchen printer", {impresora(u"k1"_s, PrinterType::network, PrinterRole::cocina)},
         {}, {}, {}, {}, {u"k1"_s}},
        {"local before network",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"u1"_s, PrinterType::usb)}, {}, {}, {}, {}, {u"u1"_s}},
        {"Bluetooth of this device counts as local",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"b1"_s, PrinterType::bluetooth)},
         {}, {}, {}, {}, {u"b1"_s}},
        {"other device's Bluetooth after a network printer assigned to someone else",
         {impresora(u"r1"_s, PrinterType::network, PrinterRole::cajero, u"e9"_s),
          impresora(u"b1"_s, PrinterType::bluetooth, PrinterRole::cajero, {}, otro)},
         u"e1"_s, {}, {}, {}, {u"r1"_s}},
        {"other device's Bluetooth: the unassigned one first",
         {impresora(u"b1"_s, PrinterType::bluetooth, PrinterRole::cajero, u"e9"_s, otro),
          impresora(u"b2"_s, PrinterType::bluetooth, PrinterRole::cajero, {}, otro)},
         u"e1"_s, {}, {}, {}, {u"b2"_s}},
        {"other device's Bluetooth, all assigned: the first cashier printer",
         {impresora(u"k1"_s, PrinterType::network, PrinterRole::cocina),
          impresora(u"b1"_s, PrinterType::bluetooth, PrinterRole::cajero, u"e9"_s, otro),
          impresora(u"b2"_s, PrinterType::bluetooth, PrinterRole::mixta, u"e8"_s, otro)},
         u"e1"_s, {}, {}, {}, {u"b1"_s}},
        {"profile id when no employee is acting",
         {impresora(u"r1"_s, PrinterType::network), impresora(u"r2"_s, PrinterType::network, PrinterRole::cajero, u"u7"_s)},
         {}, u"u7"_s, {}, {}, {u"r2"_s}},
        {"target user wins over the acting employee",
         {impresora(u"r1"_s, PrinterType::network, PrinterRole::cajero, u"e1"_s),
          impresora(u"r2"_s, PrinterType::network, PrinterRole::cajero, u"e2"_s)},
         u"e1"_s, {}, u"e2"_s, {}, {u"r2"_s}},
    };
    for (const ResolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Caja for each row keeps the printers and preferences of one case out of the next.
        Caja caja;
        caja.agregar(c.printers);
        // e2 has no printer of its own, so in the target row only the idEmpleadoCajero on r2 can
        // lead to the expected result.
        caja.empleados = {empleado(u"e1"_s, u"Ana"_s, c.asignada), empleado(u"e2"_s, u"Luis"_s)};
        if (c.activo) caja.activo = empleado(*c.activo, u"Activo"_s, c.asignada);
        if (c.perfil) {
            UserProfile p;
            p.id = *c.perfil;
            caja.perfil = p;
        }
        // The result is compared as an ordered list, so an extra printer or a swapped pair fails
        // the row as well.
        EXPECT_EQ(ids(caja.printers->resolveCashierPrinters(nullptr, c.target)), c.expected);
    }
}

TEST(CashierPrinters, TargetOutsideTheListFallsBackToTheActiveEmployeesPrinter) {
    Caja caja;
    caja.agregar({impresora(u"r1"_s, PrinterType::network), impresora(u"r2"_s, PrinterType::network)});
    // r1 is first in the list, so getting r2 shows that the acting employee's assignment decided
    // the result and not the list order.
    caja.activo = empleado(u"e1"_s, u"Ana"_s, impresora(u"r2"_s, PrinterType::network));
    caja.empleados = {*caja.activo};
    EXPECT_EQ(ids(caja.printers->resolveCashierPrinters(nullptr, u"desconocido"_s)), QStringList{u"r2"_s});
}

// ---------------------------------------------------------------- roads

class ScriptedBackend : public RawPrinterBackend {
public:
    // Holds the road and the address of each connection, so a test can check where a document went
    // and also that nothing was contacted.
    QStringList calls;
    QCoro::Task<std::optional<int>> connect(RawPrinterKind kind, QString target) override {
        calls << (kind == RawPrinterKind::usb ? u"usb "_s : u"bt "_s) + target;
        // A fixed handle is enough because send and disconnect below ignore the one they are
        // given.
        co_return std::optional<int>(1);
    }
    QCoro::Task<bool> send(int, QByteArray) override { co_return true; }
    QCoro::Task<> disconnect(int) override { co_return; }
    QCoro::Task<> sendNetwork(QString host, int port, QByteArray) override {
        calls << u"tcp "_s + host + u":"_s + QString::number(port);
        co_return;
    }
    // This is the address that impresora gives to "u1", so the USB case refers to a printer that
    // is reported as installed.
    QCoro::Task<QStringList> installedUsbPrinters() override { co_return QStringList{u"dir-u1"_s}; }
    bool bluetoothAvailable() const override { return true; }
    std::unique_ptr<EventSubscription> discover(RawPrinterKind) override { return nullptr; }
};

TEST(CashierPrinters, SendChoosesTheRoadAndRefusesAnotherDevicesBluetooth) {
    Caja caja;
    auto backend = std::make_shared<ScriptedBackend>();
    caja.printers->setPrinterBackend(backend);
    // The provider's own device id, so that b1 counts as paired with this device.
    const QString yo = caja.printers->deviceId();
    // A row expects either an error or a call. A foreign device id blocks Bluetooth only: u1
    // carries "otro" and is still sent over USB. For b3 the device id is present but empty, which
    // is refused like any other id that is not this device's. The port 9100 for r1 comes from the
    // configuration's default, since impresora sets none.
    struct Case {
        PrinterConfig printer;
        QString error;
        QString call;
    } cases[] = {
        {impresora(u"r1"_s, PrinterType::network), {}, u"tcp dir-r1:9100"_s},
        {impresora(u"u1"_s, PrinterType::usb, PrinterRole::cajero, {}, u"otro"_s), {}, u"usb dir-u1"_s},
        {impresora(u"b1"_s, PrinterType::bluetooth, PrinterRole::cajero, {}, yo), {}, u"bt dir-b1"_s},
        {impresora(u"b2"_s, PrinterType::bluetooth, PrinterRole::cajero, {}, u"otro"_s),
         u"La impresora \"Imp b2\" está vinculada a otro dispositivo (otro). Para usarla aquí, agrégala localmente."_s, {}},
        {impresora(u"b3"_s, PrinterType::bluetooth, PrinterRole::cajero, {}, QString()),
         u"La impresora \"Imp b3\" está vinculada a otro dispositivo (). Para usarla aquí, agrégala localmente."_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer.id.toStdString());
        // One backend serves all the rows, so calls from the previous row would otherwise be
        // compared with this one's.
        backend->calls.clear();
        EXPECT_EQ(exceptionText(caja.printers->_sendBytes(c.printer, "\x1b@")), c.error);
        // For a refused printer the list must be empty, which shows that the refusal comes before
        // any connection attempt.
        EXPECT_EQ(backend->calls, c.call.isEmpty() ? QStringList{} : QStringList{c.call});
    }
}

// ---------------------------------------------------------------- receipts

class CashierReceipt : public ::testing::Test {
protected:
    void SetUp() override {
        // Uses the real channel instead of a script, so the bytes really travel over a local
        // socket to FakeNetworkPrinter.
        caja.printers->setPrinterBackend(canal.channel);
        caja.negocio = Negocio{};
        caja.negocio->nombre = u"Taqueria La Esquina"_s;
        caja.negocio->telefono = u"5551234567"_s;
        caja.productos = {producto(u"p1"_s, u"Taco al pastor"_s), producto(u"p2"_s, u"Gringa"_s)};
        caja.activo = empleado(u"e1"_s, u"Ana"_s);
        caja.empleados = {*caja.activo};
        screen.resize(390, 844);
        // The screen has to be visible, because the provider gives no message for a hidden one, as
        // the pre-bill test checks.
        screen.show();
        FloatingMessages::setHost(&screen);
        // The messages are static state shared between tests, so anything left by an earlier one
        // is cleared before the first check.
        FloatingMessages::hideAll();
    }
    void TearDown() override {
        FloatingMessages::hideAll();
        // TearDown runs before the fixture's members are destroyed, so the host is released while
        // the screen still exists.
        FloatingMessages::setHost(nullptr);
    }
    PrinterConfig red(const QString& id, const QString& nombre, quint16 port, std::optional<QString> cajero = {}) {
        PrinterConfig p = impresora(id, PrinterType::network, PrinterRole::cajero, cajero);
        p.name = nombre;
        p.address = u"127.0.0.1"_s;
        p.port = port;
        return p;
    }
    Caja caja;
    Canal canal;
    QWidget screen;
};

TEST_F(CashierReceipt, PaidSaleOnANetworkPrinter) {
    FakeNetworkPrinter printer;
    caja.agregar({red(u"r1"_s, u"Caja"_s, printer.port())});
    await(caja.printers->printCashierTicket(&screen, ventaPagada(u"v1"_s)), std::chrono::seconds(20));
    // The document is waited for separately from the print task, since the fake printer receives
    // it on its own side of the socket.
    ASSERT_TRUE(waitUntil([&] { return printer.documents().size() == 1; }));
    const QString texto = EscPosDecoder::lines(printer.documents().first()).join(u"\n"_s);
    // The business name is set in mixed case and expected in capitals, while the product names
    // below keep their case.
    EXPECT_TRUE(texto.contains(u"TAQUERIA LA ESQUINA"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Taco al pastor"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Gringa"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Ana"_s)) << texto.toStdString();  // attendant: the acting employee
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v1"_s));
    EXPECT_EQ(FloatingMessages::lastText(), u"Ticket de caja impreso correctamente en Caja."_s);
}

TEST_F(CashierReceipt, OneOfTwoPrintersDownIsNamedAndTheSaleStillMarked) {
    FakeNetworkPrinter vivo, caido;
    // Taken before refuse(), so the configuration still points at the printer that now turns
    // connections away.
    const quint16 puertoCaido = caido.port();
    caido.refuse();
    // Both printers name e1 as their cashier. Without that they would not both be chosen, and the
    // failure of one could not be seen next to the success of the other.
    caja.agregar({red(u"r1"_s, u"Barra"_s, puertoCaido, u"e1"_s), red(u"r2"_s, u"Caja"_s, vivo.port(), u"e1"_s)});
    await(caja.printers->printCashierTicket(&screen, ventaPagada(u"v2"_s)), std::chrono::seconds(20));
    ASSERT_TRUE(waitUntil([&] { return vivo.documents().size() == 1; }));
    // The last message names only the printer that failed and says nothing of the copy printed on
    // Caja.
    EXPECT_EQ(FloatingMessages::lastText(),
              u"No se pudo conectar con la impresora de caja: Barra (127.0.0.1). Verifica que esté encendida y en la red local."_s);
    // One printed copy is enough for the mark, so the sale counts as printed despite the failure
    // on Barra.
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v2"_s));
}

TEST_F(CashierReceipt, PreBillNeverMarksAndAHiddenScreenGetsNoMessage) {
    FakeNetworkPrinter printer;
    caja.agregar({red(u"r1"_s, u"Caja"_s, printer.port())});
    Venta mesa = ventaPagada(u"v3"_s);
    // Pending payment together with a table is what makes this sale a pre-bill. The pending sale
    // without a table in the instalments test prints as a sale awaiting payment.
    mesa.estadoVenta = EstadoVenta::pendientePago;
    mesa.idMesa = u"m1"_s;
    // A table's open sale reads as a pre-bill even when printed as a receipt.
    await(caja.printers->printCashierTicket(&screen, mesa, std::nullopt, true), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Precuenta impreso correctamente en Caja."_s);
    EXPECT_FALSE(caja.printers->esTicketImpreso(u"v3"_s));

    // Removes the pre-bill's message first, so that an empty list further down can only mean that
    // the second print showed nothing.
    FloatingMessages::hideAll();
    screen.hide();
    await(caja.printers->printCashierTicket(&screen, ventaPagada(u"v4"_s)), std::chrono::seconds(20));
    // Two documents in all: the pre-bill from before and the receipt of v4. Hiding the screen
    // silences the message but stops neither the printing nor the mark.
    ASSERT_TRUE(waitUntil([&] { return printer.documents().size() == 2; }));
    EXPECT_TRUE(FloatingMessages::visible().isEmpty());
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v4"_s));
}

TEST_F(CashierReceipt, NoPrinterGivesTheAmberMessageAndNothingIsBuilt) {
    await(caja.printers->printCashierTicket(&screen, ventaPagada(u"v5"_s)));
    EXPECT_EQ(FloatingMessages::lastText(), u"No hay ninguna impresora de caja configurada para esta estación/cajero."_s);
    // With no printer nothing was printed, so the sale must stay unmarked and can still be printed
    // later.
    EXPECT_FALSE(caja.printers->esTicketImpreso(u"v5"_s));
}

// ---------------------------------------------------------------- marks

TEST(CashierPrinters, The501stMarkDropsTheOldestAfterARestart) {
    Caja caja;
    int avisos = 0;
    // Connected to the current provider only. The one that reabrir creates later has no
    // connection, so the count covers just the marks made here.
    QObject::connect(caja.printers.get(), &PrintersProvider::changed, [&] { ++avisos; });
    for (int i = 1; i <= 501; ++i) caja.printers->marcarTicketImpreso(u"v"_s + QString::number(i));
    caja.printers->marcarTicketImpreso(u"v7"_s);  // already there
    // An empty id is ignored, with neither a mark nor a signal.
    caja.printers->marcarTicketImpreso(QString());
    // 503 calls were made, but the repeated v7 and the empty id change nothing, which leaves one
    // signal for each of the 501 new ids.
    EXPECT_EQ(avisos, 501);
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v1"_s));  // the held set is not trimmed
    // Waits until the last write has reached the preferences: 500 entries ending in v501, so v1
    // has been dropped. Reopening earlier could load an older list and make the checks below fail.
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = caja.prefs.getStringList(QString::fromLatin1(PrintersProvider::kTicketsImpresosKey));
        return stored && stored->size() == 500 && stored->last() == u"v501"_s;
    }));
    // The new provider knows only the stored list, so v1 is now forgotten while v2, the oldest one
    // kept, is still marked.
    caja.reabrir();
    EXPECT_FALSE(caja.printers->esTicketImpreso(u"v1"_s));
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v2"_s));
    EXPECT_TRUE(caja.printers->esTicketImpreso(u"v501"_s));
}

// ---------------------------------------------------------------- drafts

TEST(CashierPrinters, DraftsFromTheCatalogue) {
    Producto taco = producto(u"p1"_s, u"Taco"_s);
    taco.idCategoria = u"c1"_s;
    ProductoVariante grande;
    grande.idVariante = u"var1"_s;
    grande.nombre = u"Grande"_s;
    taco.variantes = {grande};
    // Both groups get the same option o1, so that a single chosen option can be found twice.
    GrupoPersonalizacion salsas, extras;
    OpcionPersonalizacion queso;
    queso.id = u"o1"_s;
    queso.nombre = u"Queso"_s;
    queso.precioAdicional = 20;
    salsas.opciones = {queso};
    extras.opciones = {queso};
    taco.gruposPersonalizacion = {salsas, extras};

    Venta v;
    DetalleVenta l1;
    l1.idDetalle = u"d1"_s;
    l1.idProducto = u"p1"_s;
    l1.idVariante = u"var1"_s;
    // Only the first entry can be resolved: "nada" matches no option and the last one has no id.
    // With o1 held by two groups, the line ends up with two options.
    l1.opciones = {QJsonObject{{"id", "o1"}}, QJsonObject{{"id", "nada"}}, QJsonObject{{"nombre", "sin id"}}};
    l1.cantidad = 2;
    l1.notasCocina = u"sin cebolla"_s;
    DetalleVenta l2;
    l2.idDetalle = u"d2"_s;
    // This product is not in the catalogue. The variant and option ids on this line do exist under
    // taco, so the test also shows that they are not looked up in another product.
    l2.idProducto = u"borrado"_s;
    l2.idVariante = u"var1"_s;
    l2.opciones = {QJsonObject{{"id", "o1"}}};
    v.detalles = {l1, l2};

    const DraftsPorDetalle d = PrintersProvider::_resolveDraftsFromCatalogo({taco}, v);
    ASSERT_EQ(d.size(), 2);
    // value() returns a copy, and binding it to a const reference keeps that copy alive until the
    // end of the test.
    const DetalleVentaDraft& a = d.value(u"d1"_s);
    EXPECT_EQ(a.nombreProducto, u"Taco"_s);
    EXPECT_EQ(a.nombreVariante, std::optional<QString>(u"Grande"_s));
    EXPECT_EQ(a.idCategoria, std::optional<QString>(u"c1"_s));
    EXPECT_EQ(a.notas, std::optional<QString>(u"sin cebolla"_s));
    ASSERT_EQ(a.opciones.size(), 2);  // one entry per group holding the option
    EXPECT_EQ(a.opciones.first().value(u"nombre"_s).toString(), u"Queso"_s);
    // The option's precioAdicional of 20 is passed on under the key precioExtra.
    EXPECT_EQ(a.opciones.first().value(u"precioExtra"_s).toDouble(), 20.0);
    const DetalleVentaDraft& b = d.value(u"d2"_s);
    // A line whose product is gone still gets a draft, with a generic name and its original
    // product id, so that it is not lost from the ticket.
    EXPECT_EQ(b.nombreProducto, u"Producto"_s);
    EXPECT_FALSE(b.nombreVariante.has_value());
    EXPECT_TRUE(b.opciones.isEmpty());
    EXPECT_EQ(b.idProducto, u"borrado"_s);
}

// ---------------------------------------------------------------- logo

class ScriptedHttp : public backendkit::HttpClient {
public:
    int status = 404;
    // Keeps each requested address, so its size shows whether a logo came from the network or from
    // the kept copy.
    QList<QUrl> pedidos;
    QCoro::Task<backendkit::HttpResponse> send(backendkit::HttpRequest request) override {
        pedidos << request.url;
        backendkit::HttpResponse r;
        r.status = status;
        // The body is the same for any status, so a 404 has to be rejected by its status and not
        // for lack of data.
        r.body = "PNGDATA";
        co_return r;
    }
};

TEST(CashierPrinters, LogoSources) {
    Caja caja;
    auto http = std::make_shared<ScriptedHttp>();
    // Starts from the current neighbours so that the callbacks set by Caja stay in place and only
    // the HTTP client is added.
    PrintersNeighbours n = caja.printers->neighbours();
    n.http = http;
    caja.printers->setNeighbours(n);
    // The file really exists and can be read, so the empty results below come from the rule on
    // addresses and not from a missing file.
    QFile file(caja.dir.filePath(u"logo.png"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FILEDATA");
    file.close();
    caja.negocio = Negocio{};

    // A business address that is a path is never read.
    caja.negocio->urlLogo = file.fileName();
    EXPECT_FALSE(await(caja.printers->_loadLogoBytes(nullptr)).has_value());
    caja.negocio->urlLogo = u"file://"_s + file.fileName();
    EXPECT_FALSE(await(caja.printers->_loadLogoBytes(nullptr)).has_value());
    EXPECT_TRUE(http->pedidos.isEmpty());

    // 404 gives none and is asked again; 200 is kept.
    caja.negocio->urlLogo = u"https://cdn.example.test/logo.png"_s;
    EXPECT_FALSE(await(caja.printers->_loadLogoBytes(nullptr)).has_value());
    // Same address as before, so getting the image now shows that the earlier 404 was not
    // remembered.
    http->status = 200;
    EXPECT_EQ(await(caja.printers->_loadLogoBytes(nullptr)), std::optional<QByteArray>("PNGDATA"));
    EXPECT_EQ(await(caja.printers->_loadLogoBytes(nullptr)), std::optional<QByteArray>("PNGDATA"));
    // Three loads but two requests: the first got the 404, the second the 200, and the third was
    // served from the kept bytes.
    EXPECT_EQ(http->pedidos.size(), 2);

    // The chosen file wins over the address; the logo switch off gives none.
    PrinterSettings ajustes = caja.printers->settings();
    // The web logo is already kept at this point, so the chosen file has to win over the kept copy
    // as well as over the address.
    ajustes.logoLocalPath = file.fileName();
    await(caja.printers->saveSettings(ajustes));
    EXPECT_EQ(await(caja.printers->_loadLogoBytes(nullptr)), std::optional<QByteArray>("FILEDATA"));
    // The local path is still set, so the empty result shows that the switch is checked ahead of
    // both sources.
    ajustes.showLogo = false;
    await(caja.printers->saveSettings(ajustes));
    EXPECT_FALSE(await(caja.printers->_loadLogoBytes(nullptr)).has_value());
    EXPECT_EQ(http->pedidos.size(), 2);
}

// ---------------------------------------------------------------- cash register

TEST(CashierPrinters, StationName) {
    struct Case {
        QList<PrinterConfig> printers;
        QString expected;
    };
    PrinterConfig sinNombre = impresora(u"r2"_s, PrinterType::network);
    // An empty name on the first cashier printer gives the default name. The search does not go on
    // to r3, although that one has a name.
    sinNombre.name.clear();
    const Case cases[] = {
        {{}, u"Caja Principal"_s},
        {{impresora(u"k1"_s, PrinterType::network, PrinterRole::cocina), impresora(u"r1"_s, PrinterType::network, PrinterRole::mixta)},
         u"Imp r1"_s},
        {{sinNombre, impresora(u"r3"_s, PrinterType::network)}, u"Caja Principal"_s},
    };
    for (const Case& c : cases) {
        // A new provider for each row, since the name depends on which cashier printer comes first
        // in the list.
        Caja caja;
        caja.agregar(c.printers);
        EXPECT_EQ(caja.printers->stationName(), c.expected);
    }
}

TEST_F(CashierReceipt, CashCutTicketOnEachPrinter) {
    CorteCaja corte;
    // The ticket shows the first five characters in capitals after "T-", so "abcdef123" is
    // expected as "T-ABCDE".
    corte.idCorte = u"abcdef123"_s;
    corte.idUsuario = u"e1"_s;
    corte.fechaApertura = QDateTime(QDate(2026, 12, 15), QTime(8, 0));
    corte.fondoInicial = 500;
    corte.estado = CorteCajaEstado::cerrada;

    // No printer: the amber message.
    await(caja.printers->printCorteCajaTicket(&screen, corte, u"Ana"_s, 3, {}, 0, 650, 650, 0, 0, 0, 0, 150, 100, 50));
    EXPECT_EQ(FloatingMessages::lastText(), u"No hay ninguna impresora de caja configurada para este operador/caja."_s);

    FakeNetworkPrinter printer;
    caja.agregar({red(u"r1"_s, u"Mostrador"_s, printer.port())});
    await(caja.printers->printCorteCajaTicket(&screen, corte, u"Ana"_s, 3, {}, -10, 650, 640, 0, 0, 0, 0, 150, 100, 50),
          std::chrono::seconds(20));
    ASSERT_TRUE(waitUntil([&] { return printer.documents().size() == 1; }));
    const QString texto = EscPosDecoder::lines(printer.documents().first()).join(u"\n"_s);
    EXPECT_TRUE(texto.contains(u"CORTE DE CAJA (TURNO)"_s)) << texto.toStdString();
    // The station's name on the ticket is the configured name of the printer, the same one that
    // the success message quotes.
    EXPECT_TRUE(texto.contains(u"Caja: Mostrador"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Turno: T-ABCDE"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"TAQUERIA LA ESQUINA"_s)) << texto.toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Ticket de corte de caja impreso correctamente en Mostrador."_s);

    // The printer stays configured and only its connections fail, so this reaches the connection
    // error and not the message for having no printer.
    printer.refuse();
    await(caja.printers->printCorteCajaTicket(&screen, corte, u"Ana"_s, 3, {}, 0, 650, 650, 0, 0, 0, 0, 150, 100, 50),
          std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(),
              u"No se pudo conectar con la impresora de caja para el corte: Mostrador (127.0.0.1). Verifica la conexión de red."_s);
}

TEST_F(CashierReceipt, TipPayoutPrintsTwoCopiesAndAFailureIsReported) {
    // No printer: nothing shown.
    await(caja.printers->printTipSettlementTicket(&screen, u"Ana"_s, u"Rosa"_s, u"1a2b3c4d"_s, 120));
    // Unlike the receipt and the cash cut, a payout without a printer stays silent. SetUp cleared
    // the messages, so an empty list really means that none was shown.
    EXPECT_TRUE(FloatingMessages::visible().isEmpty());

    FakeNetworkPrinter printer;
    caja.agregar({red(u"r1"_s, u"Caja"_s, printer.port())});
    await(caja.printers->printTipSettlementTicket(&screen, u"Ana"_s, u"Rosa"_s, u"1a2b3c4d"_s, 120),
          std::chrono::seconds(20));
    // A single call to a single printer has to deliver two separate documents.
    ASSERT_TRUE(waitUntil([&] { return printer.documents().size() == 2; }));
    // The copies must differ in their bytes, so sending the same document twice would fail here.
    EXPECT_NE(printer.documents().at(0), printer.documents().at(1));  // copy 1 and copy 2
    EXPECT_TRUE(EscPosDecoder::lines(printer.documents().at(0)).join(u"\n"_s).contains(u"Rosa"_s));
    EXPECT_EQ(FloatingMessages::lastText(), u"Comprobante de propina (2 copias) impreso en Caja."_s);

    printer.refuse();
    await(caja.printers->printTipSettlementTicket(&screen, u"Ana"_s, u"Rosa"_s, u"1a2b3c4d"_s, 120),
          std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Error al imprimir comprobante en: Caja (127.0.0.1). Verifica la conexión."_s);
}

TEST_F(CashierReceipt, ReadyBytesReportEveryOutcome) {
    // The length is given explicitly: ESC, @, the four letters of "vale" and the line feed make 7
    // bytes, without the literal's closing zero.
    const QByteArray doc("\x1b@vale\n", 7);
    EXPECT_FALSE(await(caja.printers->imprimirBytesCustom(&screen, doc, u"Vale"_s)));
    EXPECT_EQ(FloatingMessages::lastText(), u"No hay impresoras de caja activas configuradas."_s);

    FakeNetworkPrinter vivo, caido;
    const quint16 puertoCaido = caido.port();
    caido.refuse();
    // Both printers belong to e1, the acting employee, so one call tries both of them in this
    // order.
    caja.agregar({red(u"r1"_s, u"Barra"_s, puertoCaido, u"e1"_s), red(u"r2"_s, u"Caja"_s, vivo.port(), u"e1"_s)});
    // True as soon as one printer has taken the document, even though Barra refuses it.
    EXPECT_TRUE(await(caja.printers->imprimirBytesCustom(&screen, doc, u"Vale"_s), std::chrono::seconds(20)));
    ASSERT_TRUE(waitUntil([&] { return vivo.documents().size() == 1; }));
    // Ready-made bytes must arrive unchanged, with nothing added before or after them.
    EXPECT_EQ(vivo.documents().first(), doc);
    // The count covers successful printers only, so two were tried and one is reported. The
    // failure of Barra is not mentioned in this message.
    EXPECT_EQ(FloatingMessages::lastText(), u"Vale impreso con éxito (1 impresora(s))."_s);

    // Now both refuse, so the result turns false and the message lists each of them in the order
    // they were added.
    vivo.refuse();
    EXPECT_FALSE(await(caja.printers->imprimirBytesCustom(&screen, doc, u"Vale"_s), std::chrono::seconds(20)));
    EXPECT_EQ(FloatingMessages::lastText(),
              u"Error al imprimir Vale en: Barra (127.0.0.1), Caja (127.0.0.1). Verifica la conexión."_s);
}

// A pending order's instalments come by the sale's id: the receipt of folio 12
// lists its own payments, not those of #123 whose concept also holds "#12".
TEST_F(CashierReceipt, InstalmentsAreThoseOfTheSaleById) {
    FakeNetworkPrinter printer;
    caja.agregar({red(u"r1"_s, u"Caja"_s, printer.port())});
    QStringList pedidas;
    PrintersNeighbours n = caja.printers->neighbours();
    // The ids are taken by value, so they live in the coroutine's own frame while it runs. pedidas
    // is captured by reference and belongs to the test, which awaits the print before reading it.
    n.abonosDeVenta = [&pedidas](QString idNegocio, QString idVenta) -> QCoro::Task<QList<MovimientoCaja>> {
        pedidas << idNegocio + u"/"_s + idVenta;
        MovimientoCaja m;
        m.monto = 40;
        m.metodoPago = u"transferencia"_s;
        m.concepto = u"Abono transferencia · pedido #123"_s;
        // Only v12 has no instalments. Asking with any other id would bring back the payment of 40
        // for #123, and its section would then appear on the ticket.
        co_return idVenta == u"v12"_s ? QList<MovimientoCaja>{} : QList<MovimientoCaja>{m};
    };
    caja.printers->setNeighbours(n);
    Venta v = ventaPagada(u"v12"_s);
    // The folio is what could cause the mix-up: "#12" is also the beginning of "#123", so a search
    // in the concept text would match the wrong order.
    v.folio = u"12"_s;
    v.estadoVenta = EstadoVenta::pendientePago;
    // ventaPagada fills in 100 received and 15 in change, which would not fit an order that has
    // not been paid.
    v.montoRecibido.reset();
    v.cambio.reset();
    v.montoPagado = 0;
    await(caja.printers->printCashierTicket(&screen, v), std::chrono::seconds(20));
    ASSERT_TRUE(waitUntil([&] { return printer.documents().size() == 1; }));
    // Exactly one request, made with the business and the sale's id and not with the folio.
    EXPECT_EQ(pedidas, QStringList{u"n1/v12"_s});
    const QString texto = EscPosDecoder::lines(printer.documents().first()).join(u"\n"_s);
    EXPECT_FALSE(texto.contains(u"ABONOS REGISTRADOS"_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"PENDIENTE DE PAGO"_s)) << texto.toStdString();
}
