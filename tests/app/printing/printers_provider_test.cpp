// The printer registry: this device's printers in its preferences, the business's
// network printers shared through the realtime tree, employee assignment and the
// business binding.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "presentation/providers/printing/printers_provider.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// The address follows the type: a network printer gets an IP address, any other the device name
// lp0. The remaining fields keep their defaults, among them the device id, which the registry has
// to fill in.
PrinterConfig impresoraDe(const QString& id, PrinterType tipo, const QString& nombre = u"Caja"_s) {
    PrinterConfig p;
    p.id = id;
    p.name = nombre;
    p.type = tipo;
    p.address = tipo == PrinterType::network ? u"192.168.1.50"_s : u"lp0"_s;
    return p;
}

// Keeps the order of the list, so a comparison checks the order of the printers as well.
QStringList idsDe(const QList<PrinterConfig>& lista) {
    QStringList out;
    for (const PrinterConfig& p : lista) out << p.id;
    return out;
}

// Stands for one device through its stored preferences: two providers over the same one act like a
// restart, two of these like two devices. The folder comes first because the path of prefs is
// built from it, and it is removed only after prefs is gone.
struct Dispositivo {
    QTemporaryDir dir;
    DevicePreferences prefs{dir.filePath(u"preferences.json"_s)};
};

}  // namespace

TEST(PrintersProvider, DeviceIdIsMadeOnceAndTheOldListDisappears) {
    Dispositivo d;
    await(d.prefs.setString(QString::fromLatin1(PrintersProvider::kLegacyConfigsKey), u"[{\"id\":\"viejo\"}]"_s));
    QString primero;
    {
        // The callback names the current business, and the null pointer leaves out the realtime
        // database, so this runs on preferences alone.
        PrintersProvider p(d.prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
        primero = p.deviceId();
        EXPECT_FALSE(primero.isEmpty());
        // The printer "viejo" from the old list must not be carried over.
        EXPECT_TRUE(p.printers().isEmpty());
        // The id can be used at once but reaches the preferences later. Without this wait the
        // second provider might find none and make another.
        ASSERT_TRUE(waitUntil([&] { return d.prefs.getString(QString::fromLatin1(PrintersProvider::kDeviceIdKey)).has_value(); }));
        EXPECT_FALSE(d.prefs.containsKey(QString::fromLatin1(PrintersProvider::kLegacyConfigsKey)));
    }
    // No business is given here: the id belongs to the device and must be found without one.
    PrintersProvider otra(d.prefs, nullptr, {});
    EXPECT_EQ(otra.deviceId(), primero);
}

TEST(PrintersProvider, StoredListIsSplitByKindAndACorruptOneLoadsNothing) {
    Dispositivo d;
    // The type " USB " has spaces and capitals on purpose; it must still be read as a USB printer
    // and land in the local list.
    const QJsonArray guardadas{QJsonObject{{"id", "u1"}, {"type", " USB "}, {"address", "lp0"}},
                               QJsonObject{{"id", "r1"}, {"type", "network"}, {"address", "10.0.0.9"}}};
    await(d.prefs.setString(PrintersProvider::configsKey(u"n1"_s), QString::fromUtf8(QJsonDocument(guardadas).toJson())));
    await(d.prefs.setString(PrintersProvider::configsKey(u"n2"_s), u"{no es json"_s));
    await(d.prefs.setString(PrintersProvider::settingsKey(u"n1"_s), u"{\"showLogo\": false}"_s));
    PrintersProvider p(d.prefs, nullptr, {});
    // The provider was built without a business callback, so it is this call that binds it to n1
    // and loads that business's list and settings.
    p.initPrintServer(nullptr, u"n1"_s);
    EXPECT_EQ(idsDe(p.state().localPrinters), QStringList{u"u1"_s});
    EXPECT_EQ(idsDe(p.state().networkPrinters), QStringList{u"r1"_s});
    EXPECT_EQ(idsDe(p.printers()), (QStringList{u"r1"_s, u"u1"_s}));  // network first
    EXPECT_FALSE(p.settings().showLogo);
    // Another business: the first one's printers and switches never show under it.
    p.initPrintServer(nullptr, u"n2"_s);
    EXPECT_TRUE(p.printers().isEmpty());
    // Nothing is stored as settings for n2, so showLogo must be back at its default, true, and not
    // keep the false of n1.
    EXPECT_TRUE(p.settings().showLogo);
    // The unreadable text must still be there unchanged: loading may ignore it but must not
    // overwrite it.
    EXPECT_EQ(d.prefs.getString(PrintersProvider::configsKey(u"n2"_s)), std::optional<QString>(u"{no es json"_s));
}

// An employee holds a printer for each role, and a new assignment replaces the former one. "cook"
// starts on a, then gets b for both roles, so a must lose its kitchen employee; passing nullopt
// twice then frees b as well.
TEST(PrintersProvider, LocalPrintersAreStampedAndAssignmentMovesAnEmployee) {
    Dispositivo d;
    PrintersProvider p(d.prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
    await(p.addPrinter(impresoraDe(u"a"_s, PrinterType::usb, u"Cocina A"_s)));
    await(p.addPrinter(impresoraDe(u"b"_s, PrinterType::usb, u"Cocina B"_s)));
    ASSERT_EQ(p.printers().size(), 2);
    EXPECT_EQ(p.printers().first().deviceId, std::optional<QString>(p.deviceId()));

    await(p.asociarImpresorasAEmpleado(u"cook"_s, std::nullopt, u"a"_s));
    await(p.asociarImpresorasAEmpleado(u"cook"_s, u"b"_s, u"b"_s));
    // Asks the provider again at each call and returns a copy, so every check sees the state after
    // the latest assignment.
    const auto porId = [&p](const QString& id) {
        for (const PrinterConfig& x : p.printers())
            if (x.id == id) return x;
        return PrinterConfig();
    };
    EXPECT_EQ(porId(u"a"_s).idEmpleadoCocina, std::nullopt);
    EXPECT_EQ(porId(u"b"_s).idEmpleadoCocina, std::optional<QString>(u"cook"_s));
    EXPECT_EQ(porId(u"b"_s).idEmpleadoCajero, std::optional<QString>(u"cook"_s));
    await(p.asociarImpresorasAEmpleado(u"cook"_s, std::nullopt, std::nullopt));
    EXPECT_EQ(porId(u"b"_s).idEmpleadoCocina, std::nullopt);
    EXPECT_EQ(porId(u"b"_s).idEmpleadoCajero, std::nullopt);

    // Stored for the business and read back by the next start.
    PrintersProvider despues(d.prefs, nullptr, [] { return std::optional<QString>(u"n1"_s); });
    EXPECT_EQ(idsDe(despues.printers()), (QStringList{u"a"_s, u"b"_s}));
    // Signing out empties the list in memory and drops the business binding.
    despues.limpiarPorCierreSesion();
    EXPECT_TRUE(despues.printers().isEmpty());
    EXPECT_EQ(despues.state().idNegocio, std::nullopt);
}

// Two devices of the demo business: a network printer added on one reaches the
// other through the shared node; a USB printer stays on its device.
TEST(PrintersProviderLive, NetworkPrintersAreSharedBetweenDevicesOfTheBusiness) {
    // The sign-in comes before the database is used, and both providers share that one database,
    // so only their preferences set the two devices apart.
    ui_test::LiveApp app;
    app.signIn(ui_test::kDemoAdmin);
    RealtimeDatabase db(&app.messenger());
    Dispositivo uno, dos;
    PrintersProvider a(uno.prefs, &db, {});
    PrintersProvider b(dos.prefs, &db, {});
    a.initPrintServer(nullptr, ui_test::kDemoNegocio);
    b.initPrintServer(nullptr, ui_test::kDemoNegocio);
    // The subscription has to be marked as active as soon as initPrintServer returns.
    ASSERT_TRUE(a.state().suscrito);

    // Random ids keep runs apart in the shared tree. It may hold other printers too, so the checks
    // look for these ids and never compare whole lists.
    const QString idRed = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString idUsb = QUuid::createUuid().toString(QUuid::WithoutBraces);
    await(a.addPrinter(impresoraDe(idRed, PrinterType::network, u"Barra"_s)));
    await(a.addPrinter(impresoraDe(idUsb, PrinterType::usb)));
    ASSERT_TRUE(waitUntil([&] { return idsDe(b.printers()).contains(idRed); }));
    EXPECT_FALSE(idsDe(b.printers()).contains(idUsb));
    EXPECT_TRUE(idsDe(a.printers()).contains(idUsb));
    // The other device keeps its copy of the shared printers.
    EXPECT_TRUE(dos.prefs.getString(PrintersProvider::configsKey(ui_test::kDemoNegocio)).value_or(QString()).contains(idRed));

    // Removing it on one device must reach the other, and it also takes this run's printer out of
    // the shared tree.
    await(a.removePrinter(idRed));
    // EXPECT and not ASSERT, so the providers are still disposed and the session closed when the
    // wait fails.
    EXPECT_TRUE(waitUntil([&] { return !idsDe(b.printers()).contains(idRed); }));
    a.dispose();
    b.dispose();
    app.signOut();
}
