// The counter kiosk's customer ticket through the real printer state on fake
// network printers: the folio says "printed" only when a printer took it.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include "core/platform/line_printer_channel.h"
#include "core/storage/device_preferences.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/autoservicio/autoservicio_cart_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Each test gets its own bus, storage folder, printer state and window. The order of the members
// matters: the registrar takes the messenger's address and prefs takes a path inside dir, so
// messenger and dir must stay declared before them.
class TicketCliente : public ::testing::Test {
protected:
    // The plugin is registered on the messenger before the channel on that same messenger is
    // handed to the printer state. The business id "n1" is given twice here and again in venta(),
    // so the three must change together.
    void SetUp() override {
        LinePrinterPluginRegisterWithRegistrar(&registrar);
        channel = std::make_shared<LinePrinterChannel>(&messenger, dir.path());
        printers = std::make_unique<PrintersProvider>(prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
        printers->initPrintServer(nullptr, u"n1"_s);
        printers->setPrinterBackend(channel);
        kiosko.id = u"kiosko-1"_s;
        kiosko.nombre = u"Kiosko"_s;
        kiosko.rol = UserRole::autoservicio;
        PrintersNeighbours n;
        // The neighbours are read when called, not copied here, so a test that edits kiosko
        // changes who is active from then on.
        n.empleadoActivo = [this] { return std::optional<Empleado>(kiosko); };
        n.perfil = [] { return std::optional<UserProfile>(); };
        n.empleados = [this] { return QList<Empleado>{kiosko}; };
        n.negocio = [] { return std::optional<Negocio>(); };
        n.productos = [] { return QList<Producto>(); };
        printers->setNeighbours(std::move(n));
        screen.resize(390, 844);
        screen.show();
        FloatingMessages::setHost(&screen);
    }
    // Runs before the members are destroyed, so the messages let go of screen while it still
    // exists.
    void TearDown() override {
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
    }
    PrinterConfig red(const QString& id, quint16 port) {
        PrinterConfig p;
        p.id = id;
        p.name = u"Kiosko "_s + id;
        p.type = PrinterType::network;
        p.role = PrinterRole::cajero;
        p.address = u"127.0.0.1"_s;
        p.port = port;
        // Ties the printer to the same employee that empleadoActivo returns.
        p.idEmpleadoCajero = kiosko.id;
        return p;
    }
    Venta venta(const QString& id) {
        Venta v;
        v.idVenta = id;
        v.folio = u"K-"_s + id;
        v.idNegocio = u"n1"_s;
        v.subtotal = v.total = 28;
        v.creadoEn = QDateTime(QDate(2026, 12, 15), QTime(13, 5));
        DetalleVenta d;
        d.idDetalle = u"d1"_s;
        d.idProducto = u"p1"_s;
        d.cantidad = 1;
        d.precioUnitario = d.subtotal = 28;
        v.detalles = {d};
        return v;
    }

    BinaryMessenger messenger;
    PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
    QTemporaryDir dir;
    std::shared_ptr<LinePrinterChannel> channel;
    DevicePreferences prefs{dir.filePath(u"preferences.json"_s)};
    std::unique_ptr<PrintersProvider> printers;
    Empleado kiosko;
    QWidget screen;
};

TEST_F(TicketCliente, ImpresoSoloCuandoUnaImpresoraLoTomo) {
    FakeNetworkPrinter viva, caida;
    // The port is read before refuse(), so the configuration below can name the address of a
    // printer that takes nothing.
    const quint16 puertoCaido = caida.port();
    caida.refuse();
    // Made while no printer is configured. The size of 1 below therefore shows that it follows the
    // printer state and holds no list from this moment.
    const AutoservicioCartSheet::Impresion imp = AutoservicioCartSheet::Impresion::de(*printers);

    await(printers->addPrinter(red(u"caida"_s, puertoCaido)));
    ASSERT_EQ(imp.impresoras().size(), 1);
    EXPECT_FALSE(await(imp.ticketCliente(&screen, venta(u"v1"_s)), std::chrono::seconds(20)));

    // The dead printer stays configured, so a true result here means that one printer taking the
    // ticket is enough.
    await(printers->addPrinter(red(u"viva"_s, viva.port())));
    EXPECT_TRUE(await(imp.ticketCliente(&screen, venta(u"v2"_s)), std::chrono::seconds(20)));
    // The fake may record the document after the ticket reports success, so the count is waited
    // for and not read once.
    EXPECT_TRUE(waitUntil([&] { return viva.documents().size() == 1; }));
}

}  // namespace
