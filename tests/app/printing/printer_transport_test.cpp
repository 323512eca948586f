// The roads to a printer: the exact bytes over TCP to the fake printer, its
// refusals and cut connections; USB devices of a device folder (only printer
// devices inside it, never created); the Bluetooth and USB messages over a
// scripted raw-printer facility.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/line_printer_channel.h"
#include "data/services/printer_transport.h"
#include "data/services/raw_printer_backend.h"
#include "data/services/spooler_maintenance.h"
#include "engine/binary_messenger.h"
#include "engine/event_channel.h"
#include "engine/plugin_registrar.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Turns the outcome of a task into text that can be compared: a task that ends normally gives an
// empty string, one that throws a std::exception gives its what() read as UTF-8. The tests
// therefore read an empty result as success. The limit handed to await is 15 seconds.
QString messageOf(QCoro::Task<> task) {
    try {
        await(std::move(task), std::chrono::seconds(15));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A raw-printer facility that answers as scripted and records the calls.
class ScriptedBackend : public RawPrinterBackend {
public:
    // Both roads succeed unless a test clears one of these flags before the call.
    bool connectOk = true, sendOk = true;
    QStringList installed;
    QStringList calls;
    // The call is noted before the answer is chosen, so a refused connection still shows up in
    // calls. The 7 is an arbitrary handle: send and disconnect ignore the handle they get, so
    // these tests don't check that it is passed on.
    QCoro::Task<std::optional<int>> connect(RawPrinterKind kind, QString target) override {
        calls << (kind == RawPrinterKind::usb ? u"connect usb "_s : u"connect bt "_s) + target;
        co_return connectOk ? std::optional<int>(7) : std::nullopt;
    }
    QCoro::Task<bool> send(int, QByteArray bytes) override {
        // Only the size is kept, so "abc" becomes "send 3"; the content of the bytes is compared
        // in the tests with the real channel.
        calls << u"send "_s + QString::number(bytes.size());
        co_return sendOk;
    }
    QCoro::Task<> disconnect(int) override {
        calls << u"disconnect"_s;
        co_return;
    }
    QCoro::Task<> sendNetwork(QString, int, QByteArray) override { co_return; }
    QCoro::Task<QStringList> installedUsbPrinters() override { co_return installed; }
    bool bluetoothAvailable() const override { return true; }
    std::unique_ptr<EventSubscription> discover(RawPrinterKind) override { return nullptr; }
};

// One row: how the facility answers, the error text expected (empty for success) and the exact
// calls in order.
struct BtCase {
    bool connectOk, sendOk;
    const char* message;
    QStringList calls;
};

// The order of calls matters as much as the text. A refused connection must lead to neither a send
// nor a disconnect, while a failed send must still be followed by the disconnect, or the printer
// would stay held.
TEST(BluetoothRoad, MessagesAndDisconnect) {
    const BtCase cases[] = {
        {true, true, "", {u"connect bt AA:BB"_s, u"send 3"_s, u"disconnect"_s}},
        {false, true, "No se pudo conectar a la impresora Bluetooth en la dirección AA:BB", {u"connect bt AA:BB"_s}},
        {true, false, "Error al transmitir datos a la impresora Bluetooth",
         {u"connect bt AA:BB"_s, u"send 3"_s, u"disconnect"_s}},
    };
    for (const BtCase& c : cases) {
        SCOPED_TRACE(c.message);
        // Made anew for each row, so calls starts empty and the whole list can be compared.
        ScriptedBackend backend;
        SpoolerMaintenance spooler;
        backend.connectOk = c.connectOk;
        backend.sendOk = c.sendOk;
        PrinterTransport transport(backend, spooler);
        EXPECT_EQ(messageOf(transport.sendToBluetoothPrinter(u"AA:BB"_s, "abc")), QString::fromUtf8(c.message));
        EXPECT_EQ(backend.calls, c.calls);
    }
}

// One row: the address and name given, the printers installed, and the target that the transport
// should end up connecting to.
struct UsbCase {
    const char* address;
    const char* name;
    QStringList installed;
    const char* connected;
};

// The chosen target is read from the error text. Each connection is refused, and the message ends
// with the name that was tried: address "POS-80" with "POS-80 Termica" installed must give "No se
// pudo conectar a la impresora USB: POS-80 Termica".
TEST(UsbRoad, TargetResolution) {
    const QStringList dos{u"lp0"_s, u"POS-80 Termica"_s};
    const UsbCase cases[] = {
        {"", "lp0", dos, "lp0"},                // empty address: the name
        {"LP0", "x", dos, "lp0"},               // same name ignoring case
        {"POS-80", "", dos, "POS-80 Termica"},  // first word of the installed name
        // No match: the first printer that is none of OneNote, PDF, XPS or fax.
        {"Barra", "", dos, "lp0"},
        {"Barra", "", {u"Microsoft Print to PDF"_s, u"OneNote (Desktop)"_s, u"Fax"_s, u"XPS Writer"_s, u"Caja 2"_s},
         "Caja 2"},
        {"Barra", "", {u"Microsoft Print to PDF"_s, u"Fax"_s}, "Barra"},
        // No printer at all: the target as it was.
        {"Barra", "", {}, "Barra"},
    };
    for (const UsbCase& c : cases) {
        SCOPED_TRACE(c.address);
        ScriptedBackend backend;
        SpoolerMaintenance spooler;
        backend.installed = c.installed;
        // Without this refusal the message would be empty and would not reveal the target.
        backend.connectOk = false;
        PrinterTransport transport(backend, spooler);
        EXPECT_EQ(messageOf(transport.sendToUsbPrinter(QString::fromUtf8(c.address), QString::fromUtf8(c.name), "x")),
                  u"No se pudo conectar a la impresora USB: "_s + QString::fromUtf8(c.connected));
    }
    // Outside the table, the connection is accepted and the send fails, so the text no longer
    // names a printer and the last call has to be the disconnect.
    ScriptedBackend backend;
    SpoolerMaintenance spooler;
    backend.installed = dos;
    backend.sendOk = false;
    PrinterTransport transport(backend, spooler);
    EXPECT_EQ(messageOf(transport.sendToUsbPrinter(u"lp0"_s, {}, "xy")), u"Error al transmitir datos a la impresora USB"_s);
    EXPECT_EQ(backend.calls.last(), u"disconnect"_s);
}

// The real channel over a messenger with the plug-in registered.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registrar holds the same messenger that the channel gets below, which is how the
        // channel's calls reach the plug-in.
        LinePrinterPluginRegisterWithRegistrar(&registrar);
        // A subfolder rather than the temporary folder itself, so that a test can place a device
        // next to it, outside the allowed folder.
        folder = QDir(dir.path()).filePath(u"usb"_s);
        QDir().mkpath(folder);
        channel = std::make_unique<LinePrinterChannel>(&messenger, folder);
        transport = std::make_unique<PrinterTransport>(*channel, spooler);
    }
    // Makes a named pipe that stands for a printer device: it is no regular file, yet needs no
    // hardware and lets the test read what was written.
    QString fifo(const QString& name) {
        const QString path = QDir(folder).filePath(name);
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        return path;
    }
    // The order of these members counts. The registrar takes the messenger's address, and
    // destruction runs backwards, so the transport goes before the channel and spooler it was
    // built from, and the channel before the messenger.
    BinaryMessenger messenger;
    PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
    QTemporaryDir dir;
    QString folder;
    SpoolerMaintenance spooler;
    std::unique_ptr<LinePrinterChannel> channel;
    std::unique_ptr<PrinterTransport> transport;
};

// One fake printer goes through three states in turn: accepting, cutting the connection, refusing
// it.
TEST_F(ChannelTest, NetworkExactBytesRefusedAndCut) {
    FakeNetworkPrinter printer;
    QByteArray doc;
    // All 256 byte values once, including 0 and those above 127, so that a text conversion or a
    // stop at the first zero byte would show.
    for (int i = 0; i < 256; ++i) doc.append(char(i));
    EXPECT_EQ(messageOf(transport->sendToNetworkPrinter(u"127.0.0.1"_s, printer.port(), doc)), QString());
    // The send may finish before the fake printer has stored the document, hence the wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return printer.documents().size() == 1; }));
    EXPECT_EQ(printer.documents().first(), doc);

    // Cut after 1000 bytes of a document far larger than the socket buffers.
    printer.closeAfter(1000);
    // 33,554,432 bytes. A document that fitted into the buffers could count as sent before the cut
    // was noticed.
    const QByteArray grande(32 * 1024 * 1024, 'x');
    EXPECT_FALSE(messageOf(transport->sendToNetworkPrinter(u"127.0.0.1"_s, printer.port(), grande)).isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return printer.documents().size() == 2; }));
    EXPECT_EQ(printer.documents().at(1).size(), 1000);

    // Read before refuse(), so the last send aims at the port that was listening until now.
    const quint16 port = printer.port();
    printer.refuse();
    EXPECT_FALSE(messageOf(transport->sendToNetworkPrinter(u"127.0.0.1"_s, port, doc)).isEmpty());
}

TEST_F(ChannelTest, UsbDeviceInsideTheFolderOnly) {
    // The reader below is opened with O_NONBLOCK because a plain read-only open of a FIFO would
    // block until a writer came.
    const QString lp0 = fifo(u"lp0"_s);
    // A reader keeps the FIFO open, like the printer driver would.
    const int reader = ::open(QFile::encodeName(lp0).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QByteArray leido;
    // The notifier collects the bytes while the event loop runs, in the same thread as the send; a
    // blocking read here would stall both.
    QSocketNotifier notifier(reader, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) leido.append(buf, n);
    });
    EXPECT_EQ(messageOf(transport->sendToUsbPrinter(u"lp0"_s, u"Caja"_s, "\x1b@hola")), QString());
    // Six bytes: the escape character, "@" and the four letters of "hola". The address is set, so
    // the name "Caja" plays no part.
    ASSERT_TRUE(testing_support::waitUntil([&] { return leido.size() == 6; }));
    EXPECT_EQ(leido, QByteArray("\x1b@hola"));
    ::close(reader);

    // A regular file inside, a link out of the folder, a missing device, a path.
    QFile regular(QDir(folder).filePath(u"lp1"_s));
    // Opened and closed at once to leave an empty file; its size is checked at the end to prove
    // that nothing was written to it.
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // A real FIFO, so only its place outside the folder can rule it out, both through the link lp2
    // and through the relative path.
    const QString afuera = QDir(dir.path()).filePath(u"afuera"_s);
    ::mkfifo(QFile::encodeName(afuera).constData(), 0600);
    QFile::link(afuera, QDir(folder).filePath(u"lp2"_s));
    for (const QString& target : {u"lp1"_s, u"lp2"_s, u"lp9"_s, u"../afuera"_s}) {
        SCOPED_TRACE(target.toStdString());
        // An unknown name may resolve to another installed queue first; none is opened outside the folder.
        const QString mensaje = messageOf(transport->sendToUsbPrinter(target, {}, "x"));
        EXPECT_TRUE(mensaje.startsWith(u"No se pudo conectar a la impresora USB: "_s)) << mensaje.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"lp9"_s)));  // never created
    EXPECT_EQ(QFileInfo(QDir(folder).filePath(u"lp1"_s)).size(), 0);
    // The listing applies the same rule as the sending: the regular file lp1 and the link lp2 are
    // left out.
    EXPECT_EQ(await(channel->installedUsbPrinters()), QStringList{u"lp0"_s});
}

TEST_F(ChannelTest, BluetoothUnavailableAndUsbDiscoveryWatchesTheFolder) {
    EXPECT_EQ(messageOf(transport->sendToBluetoothPrinter(u"00:11"_s, "x")),
              u"No se pudo conectar a la impresora Bluetooth en la dirección 00:11"_s);
    // The done signal is connected after discover() returns, so the test relies on the end of the
    // scan being reported later, through the event loop.
    auto bt = channel->discover(RawPrinterKind::bluetooth);
    bool terminado = false;
    QObject::connect(bt.get(), &EventSubscription::done, [&] { terminado = true; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return terminado; }));

    fifo(u"lp0"_s);
    auto usb = channel->discover(RawPrinterKind::usb);
    QStringList vistos;
    QObject::connect(usb.get(), &EventSubscription::event,
                     [&](const QVariant& v) { vistos << v.toMap().value(u"name"_s).toString(); });
    // Waiting for lp0 before lp1 is created fixes the order of the names, which the final
    // comparison depends on.
    ASSERT_TRUE(testing_support::waitUntil([&] { return vistos.size() == 1; }));
    fifo(u"lp1"_s);  // plugged in while the scan runs
    ASSERT_TRUE(testing_support::waitUntil([&] { return vistos.size() == 2; }));
    EXPECT_EQ(vistos, (QStringList{u"lp0"_s, u"lp1"_s}));
}

}  // namespace
