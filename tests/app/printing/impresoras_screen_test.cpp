// The printer settings screen of a signed-in administrator against the local
// back end: adding and testing a network printer on the fake printer, the form's
// rules (types, paper, scans, typed names), sharing with a second device, the
// ticket design tab and its logo, and screenshots of both tabs and the form.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/line_printer_channel.h"
#include "core/startup/app_startup.h"
#include "core/startup/startup_objects.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/impresoras/diseno_ticket_tab.h"
#include "presentation/screens/impresoras/dispositivos_tab.h"
#include "presentation/screens/impresoras/impresora_card.h"
#include "presentation/screens/impresoras/impresora_form_sheet.h"
#include "presentation/screens/impresoras/impresoras_screen.h"
#include "presentation/screens/impresoras/modo_cocina_card.h"
#include "presentation/screens/impresoras/ticket_preview_widget.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/toggle_switch.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// One signed-in app, one plugin registrar and one USB folder serve the whole suite, while each
// test gets a new window, navigator view and screen. What the shared providers hold therefore
// carries over from test to test: SetUp removes the printers, and a test that changes the ticket
// settings or the kitchen mode puts them back itself.
class ImpresorasScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        app_ = new ui_test::LiveApp();
        auto& perfil = app_->container().get<ProfileProvider>();
        // Fetched before the sign-in, with the result dropped: the call is made only for its
        // effect on the container.
        app_->container().get<PrintersProvider>();
        app_->signIn(ui_test::kDemoAdmin);
        // The profile has to be loaded before any test runs, because negocio() dereferences its
        // active business id.
        waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20));
        auto& negocio = app_->container().get<NegocioProvider>();
        waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20));
        // The registrar and the channel below are given the same messenger, which is what joins
        // the plugin to the provider's calls.
        registrar_ = new PluginRegistrar(u"LinePrinterPlugin"_s, &app_->messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(registrar_);
        usbDir_ = new QTemporaryDir;
        // USB scans look in this temporary folder instead of at the machine's devices, so a test
        // can plant a printer by creating a file in it.
        app_->container().get<PrintersProvider>().setPrinterBackend(
            std::make_shared<LinePrinterChannel>(&app_->messenger(), usbDir_->path()));
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
        delete registrar_;
        delete usbDir_;
    }
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window_.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(window_.get());
        col->addWidget(view);
        // The navigator is shared by all tests. It must be attached to this test's view before
        // replaceAll() puts the screen there.
        Navigator::navigatorKey()->attach(view);
        screen_ = new ImpresorasScreen(app_->container());
        Navigator::navigatorKey()->replaceAll(screen_);
        FloatingMessages::setHost(window_.get());
        window_->resize(390, 844);
        window_->show();
        QCoreApplication::processEvents();
        // No printer left by an earlier case.
        PrintersProvider& p = printers();
        for (const PrinterConfig& c : p.printers()) await(p.removePrinter(c.id));
        // Comes after the removals, so a test starts with mensaje() empty and a text it sees later
        // is its own.
        FloatingMessages::hideAll();
    }
    void TearDown() override {
        // The pages are popped and pending events run while the view is still attached. Only then
        // are the navigator and the message host let go, so neither keeps a pointer to the window
        // that is destroyed next.
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        window_.reset();
        // Qt holds deleteLater() objects back until an event loop gets to them; asking for the
        // DeferredDelete events by type destroys them now, before the next test builds its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static PrintersProvider& printers() { return app_->container().get<PrintersProvider>(); }
    // Dereferences the optional without a check, so it may only be called once the profile is
    // loaded.
    static QString negocio() { return *app_->container().get<ProfileProvider>().idNegocioActivo(); }

    // Takes the same way as a user, through the add button, and lets the queued events run before
    // asking the tab for its open form. Callers check the pointer for null.
    ImpresoraFormSheet* abrirNueva() {
        ui_test::click(screen_->dispositivosTab()->addButton());
        QCoreApplication::processEvents();
        return screen_->dispositivosTab()->openForm();
    }
    // Asks visible() first, so the text of a message that has already gone reads as empty.
    QString mensaje() const { return FloatingMessages::visible().isEmpty() ? QString() : FloatingMessages::lastText(); }

    static ui_test::LiveApp* app_;
    static PluginRegistrar* registrar_;
    static QTemporaryDir* usbDir_;
    std::unique_ptr<QWidget> window_;
    ImpresorasScreen* screen_ = nullptr;
};
ui_test::LiveApp* ImpresorasScreenTest::app_ = nullptr;
PluginRegistrar* ImpresorasScreenTest::registrar_ = nullptr;
QTemporaryDir* ImpresorasScreenTest::usbDir_ = nullptr;

}  // namespace

TEST_F(ImpresorasScreenTest, AddTestAndShareANetworkPrinter) {
    // Listens on a port of this machine and keeps each document it receives, so the printed bytes
    // can be decoded and checked.
    FakeNetworkPrinter fake;
    ui_test::screenshot(window_.get(), {390, 844}, u"impresoras_dispositivos_vacio_390"_s);
    EXPECT_TRUE(ui_test::showsText(window_.get(), u"No hay impresoras configuradas"_s));

    ImpresoraFormSheet* form = abrirNueva();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(ui_test::showsText(form, u"NUEVA IMPRESORA"_s));
    EXPECT_EQ(form->type(), PrinterType::network);
    EXPECT_EQ(form->paperWidth(), u"80mm"_s);
    // Required fields.
    ui_test::click(form->saveButton());
    EXPECT_TRUE(ui_test::showsText(form, u"Ingresa un nombre"_s));
    EXPECT_TRUE(ui_test::showsText(form, u"Ingresa una IP"_s));

    ui_test::typeText(form->nameField(), u"Caja"_s);
    ui_test::typeText(form->ipField(), u"127.0.0.1"_s);
    // Cleared first, so the typed port does not mix with what the field already holds.
    form->portField()->clear();
    ui_test::typeText(form->portField(), QString::number(fake.port()));
    ui_test::screenshot(window_.get(), {390, 844}, u"impresora_form_red_390"_s);
    ui_test::screenshot(window_.get(), {1280, 800}, u"impresora_form_red_1280"_s);

    // The print test runs on the values typed so far; nothing has been saved yet.
    ui_test::click(form->testButton());
    ASSERT_TRUE(waitUntil([&] { return fake.documents().size() == 1; }, std::chrono::seconds(15)));
    // The printer can have the whole page before the form learns that sending ended, so the result
    // gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return form->resultado().has_value(); }));
    EXPECT_EQ(*form->resultado(), u"¡Prueba de impresión enviada exitosamente!"_s);
    EXPECT_EQ(mensaje(), u"Prueba de impresión enviada exitosamente"_s);
    const QByteArray pagina = fake.documents().first();
    const QStringList lineas = EscPosDecoder::lines(pagina);
    const QString todo = lineas.join(u"\n"_s);
    EXPECT_TRUE(lineas.contains(u"PRUEBA DE CONEXION"_s)) << todo.toStdString();
    EXPECT_TRUE(lineas.contains(u"Impresora: Caja"_s)) << todo.toStdString();
    EXPECT_TRUE(lineas.contains(u"Tipo: NETWORK | Formato: 80MM"_s)) << todo.toStdString();
    EXPECT_TRUE(lineas.contains(u"Rol: MIXTA"_s)) << todo.toStdString();
    EXPECT_TRUE(lineas.contains(u"Direccion: 127.0.0.1:"_s + QString::number(fake.port()))) << todo.toStdString();
    EXPECT_TRUE(lineas.contains(u"COCINA GENERAL: Todos los productos"_s)) << todo.toStdString();
    // The record found here also gives the byte offset from which the paper feed is looked for
    // below.
    const EscPosRecord fecha = EscPosDecoder::findText(pagina, u"Fecha: "_s);
    EXPECT_TRUE(fecha.fontB) << EscPosDecoder::describe(pagina).toStdString();
    // After the date: two feed lines, then the cut.
    const QList<EscPosRecord> records = EscPosDecoder::decode(pagina);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().kind, EscPosRecord::Kind::cut);
    // Takes the first feed whose offset lies behind the date, so feeds between the earlier lines
    // of the page do not count.
    const auto avance = std::find_if(records.begin(), records.end(), [&fecha](const EscPosRecord& r) {
        return r.offset > fecha.offset && r.kind == EscPosRecord::Kind::feed;
    });
    ASSERT_NE(avance, records.end()) << EscPosDecoder::describe(pagina).toStdString();
    EXPECT_EQ(avance->n, 2);
    EXPECT_TRUE(printers().printers().isEmpty());  // the test stored nothing

    ui_test::click(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openSheets().isEmpty(); }));
    EXPECT_EQ(mensaje(), u"Impresora agregada exitosamente"_s);
    ASSERT_EQ(printers().printers().size(), 1);
    // A copy, on purpose: it is compared with the second device's list and used to open the edit
    // form later, independent of what happens to the stored entry.
    const PrinterConfig guardada = printers().printers().first();
    EXPECT_EQ(guardada.name, u"Caja"_s);
    EXPECT_EQ(guardada.role, PrinterRole::mixta);  // a new printer is always mixed
    EXPECT_EQ(guardada.port, fake.port());
    // A network printer is tied to no single device and can be shared; the USB printer in the next
    // test is saved with this device's id instead.
    EXPECT_FALSE(guardada.deviceId.has_value());
    // The card is built from the provider's list and may follow it a little later, so it is waited
    // for before it is used.
    ASSERT_TRUE(waitUntil([&] { return window_->findChildren<ImpresoraCard*>().size() == 1; }));
    EXPECT_TRUE(ui_test::showsText(window_.get(), u"Tickets y Comandas"_s));
    ui_test::screenshot(window_.get(), {390, 844}, u"impresoras_dispositivos_390"_s);
    ui_test::screenshot(window_.get(), {1280, 800}, u"impresoras_dispositivos_1280"_s);

    // "Probar" on the card prints the same page.
    ui_test::click(window_->findChildren<ImpresoraCard*>().first()->probarButton());
    ASSERT_TRUE(waitUntil([&] { return fake.documents().size() == 2; }, std::chrono::seconds(15)));
    // Takes the last document because the first is still the page printed from the form.
    EXPECT_TRUE(EscPosDecoder::lines(fake.documents().last()).contains(u"PRUEBA DE CONEXION"_s));

    // Another device of the business sees the shared printer.
    QTemporaryDir otro;
    DevicePreferences prefs(otro.filePath(u"preferences.json"_s));
    // A second provider with its own preferences file, and so its own device id, on the same
    // realtime database. Its callback returns no business; the business comes in through
    // initPrintServer() below.
    PrintersProvider segundo(prefs, app_->startup().objects().realtimeDb, [] { return std::optional<QString>(); });
    EXPECT_NE(segundo.deviceId(), printers().deviceId());
    segundo.initPrintServer(nullptr, negocio());
    ASSERT_TRUE(waitUntil([&] {
        // The list is copied first, so begin() and end() belong to the same container.
        const QList<PrinterConfig> l = segundo.printers();
        return std::any_of(l.begin(), l.end(), [&](const PrinterConfig& c) {
            return c.id == guardada.id && c.name == u"Caja"_s && c.port == fake.port();
        });
    }, std::chrono::seconds(15)));

    // Edit: the role stays; delete at once.
    screen_->dispositivosTab()->_abrirFormularioImpresora(guardada);
    QCoreApplication::processEvents();
    ImpresoraFormSheet* editar = screen_->dispositivosTab()->openForm();
    ASSERT_NE(editar, nullptr);
    EXPECT_TRUE(ui_test::showsText(editar, u"EDITAR IMPRESORA"_s));
    // Deletes straight from the form with no second question; the waits below follow the removal
    // from the own list to the message and on to the other device.
    ui_test::click(editar->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return printers().printers().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return ui_test::showsText(window_.get(), u"Impresora eliminada exitosamente"_s); }));
    // Nobody tells the second provider directly, so the entry can only vanish there through the
    // shared database.
    EXPECT_TRUE(waitUntil([&] { return segundo.printers().isEmpty(); }, std::chrono::seconds(15)));
}

TEST_F(ImpresorasScreenTest, FormTypesPaperScansAndTypedNames) {
    const QString fifo = usbDir_->filePath(u"lp0"_s);
    // A named pipe plays the USB printer: what is written to it can be read back here, and its
    // file name is what the scan reports as both name and address.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader side keeps the device open like a printer would.
    const int lector = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the open returns at once although nobody writes yet; a blocking one would
    // wait for a writer. It also keeps the reads further down from hanging when the pipe is empty.
    ASSERT_GE(lector, 0);

    ImpresoraFormSheet* form = abrirNueva();
    ASSERT_NE(form, nullptr);
    // A new printer: Bluetooth takes 58 mm, network 80 mm back; USB keeps it.
    ui_test::click(form->typeButton(PrinterType::bluetooth));
    EXPECT_EQ(form->paperWidth(), u"58mm"_s);
    EXPECT_TRUE(ui_test::showsText(form, u"Bluetooth no disponible en este equipo."_s));
    EXPECT_TRUE(ui_test::showsText(form, u"Haz tap en Escanear para buscar impresoras."_s));
    ui_test::click(form->scanButton());
    // Without Bluetooth on the machine the scan has nothing to wait for, so it must be over well
    // before the 8 s a USB scan takes.
    EXPECT_TRUE(waitUntil([&] { return !printers().isScanning(); }, std::chrono::seconds(3)));  // ends at once
    ui_test::click(form->typeButton(PrinterType::network));
    EXPECT_EQ(form->paperWidth(), u"80mm"_s);
    ui_test::click(form->typeButton(PrinterType::usb));
    EXPECT_EQ(form->paperWidth(), u"80mm"_s);
    EXPECT_TRUE(ui_test::showsText(form, u"Haz tap en Buscar para listar impresoras USB."_s));

    // Typed before the scan, so that picking a device has a name it could wrongly replace.
    ui_test::typeText(form->nameField(), u"Mostrador"_s);
    ui_test::click(form->scanButton());
    EXPECT_TRUE(printers().isScanning());
    ASSERT_TRUE(waitUntil([&] { return form->deviceList()->count() == 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(printers().discoveredDevices().first().name, u"lp0"_s);
    // The device is already listed while the button still says it is searching: finds appear
    // during the scan, which goes on until its limit or a stop.
    EXPECT_EQ(form->scanButton()->text(), u"Buscando..."_s);
    form->pickDevice(0);
    EXPECT_EQ(form->address(), u"lp0"_s);
    EXPECT_EQ(form->nameField()->text(), u"Mostrador"_s);  // the typed name stays
    ui_test::screenshot(window_.get(), {390, 844}, u"impresora_form_usb_390"_s);
    ui_test::screenshot(window_.get(), {1280, 800}, u"impresora_form_usb_1280"_s);
    // Switching type stops the scan but keeps what it found.
    ui_test::click(form->typeButton(PrinterType::bluetooth));
    EXPECT_FALSE(printers().isScanning());
    EXPECT_EQ(printers().discoveredDevices().size(), 1);
    // Keeps the 58 mm of the Bluetooth type just left. The paper width goes 80, 58, 80, 80, 58, 58
    // over the switches of this test, and the printed page must show the last value.
    ui_test::click(form->typeButton(PrinterType::usb));

    // A name left empty takes the device's.
    form->nameField()->clear();
    // Needs no new scan, since the device found earlier is still in the list.
    form->pickDevice(0);
    EXPECT_EQ(form->nameField()->text(), u"lp0"_s);
    form->nameField()->setText(u"Mostrador"_s);

    ui_test::click(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return printers().printers().size() == 1; }));
    const PrinterConfig usb = printers().printers().first();
    EXPECT_EQ(usb.type, PrinterType::usb);
    EXPECT_EQ(usb.address, u"lp0"_s);
    // The pipe hangs on this machine only, so the saved printer carries the id of the device that
    // can reach it.
    EXPECT_EQ(usb.deviceId, printers().deviceId());

    // The page reaches the device.
    await(printers().sendTestPrint(usb), std::chrono::seconds(10));
    QByteArray leido;
    // The page may arrive in pieces: each round reads until the pipe is empty, adds to what came
    // before and decodes the whole again. The result of the wait is dropped because the check
    // after it fails with the decoded lines in its message.
    waitUntil([&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(lector, buf, sizeof buf)) > 0) leido.append(buf, n);
        return EscPosDecoder::lines(leido).contains(u"Tipo: USB | Formato: 58MM"_s);
    }, std::chrono::seconds(5));
    // The second switch to Bluetooth set 58 mm; USB left it.
    EXPECT_TRUE(EscPosDecoder::lines(leido).contains(u"Tipo: USB | Formato: 58MM"_s))
        << EscPosDecoder::lines(leido).join(u"|"_s).toStdString();
    ::close(lector);
    QFile::remove(fifo);
}

// A stopped scan's time limit never ends a later scan.
TEST_F(ImpresorasScreenTest, StoppedScanLimitDoesNotEndTheNextScan) {
    PrintersProvider& p = printers();
    p.startUsbScan();
    // Uses up 5 of the first scan's 8 s, so its limit would still fall inside the second scan if
    // stopping left it running.
    testing_support::pump(std::chrono::seconds(5));
    p.stopUsbScan();
    QElapsedTimer segundo;
    segundo.start();
    p.startUsbScan();
    // The first scan's 8 s end 3 s from here; the second scan runs its own 8 s.
    ASSERT_TRUE(waitUntil([&] { return !p.isScanning(); }, std::chrono::seconds(12)));
    // A leftover first limit would end the second scan after about 3 s, its own after about 8 s.
    // The bound of 6 s tells the two apart and leaves room for coarse timers.
    EXPECT_GT(segundo.elapsed(), 6000);
}

TEST_F(ImpresorasScreenTest, KitchenModeCardSavesTheMode) {
    ModulosProvider& modulos = app_->container().get<ModulosProvider>();
    // The card's mode comes from the modules' configuration, so the test waits until that has left
    // its initial state.
    ASSERT_TRUE(waitUntil([&] { return modulos.status() != ModulosStatus::initial; }, std::chrono::seconds(10)));
    ModoCocinaCard* card = screen_->dispositivosTab()->modoCocinaCard();
    ASSERT_TRUE(card->isVisible());
    // Kept to put the mode back at the end, since the modules provider is shared with the other
    // tests.
    const QString antes = modulos.config().modoKds;
    ui_test::click(card->tile(u"impresora"_s));
    // Waits on the provider, not on the card, so a tile that only looks marked does not pass.
    ASSERT_TRUE(waitUntil([&] { return modulos.config().modoKds == u"impresora"_s; }));
    EXPECT_EQ(card->modo(), u"impresora"_s);
    ui_test::click(card->tile(antes));
    EXPECT_TRUE(waitUntil([&] { return modulos.config().modoKds == antes; }));
}

// The stored mode shows marked from the first frame; only a tap animates.
TEST(ModoCocinaCardPaint, OpensMarkedAndAnimatesOnlyAChange) {
    ModoCocinaCard card(u"mixto"_s, {});
    card.resize(390, 420);
    card.show();
    QCoreApplication::processEvents();
    // Grabbed as soon as the card is shown. An animation on opening would still be running here,
    // and the picture taken 300 ms later would differ.
    const QImage primero = card.tile(u"mixto"_s)->grab().toImage();
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(card.tile(u"mixto"_s)->grab().toImage(), primero);

    const QImage antes = card.tile(u"digital"_s)->grab().toImage();
    card.setModo(u"digital"_s);
    // 60 ms lies inside the animation and the 300 ms after it reach past its end. The middle
    // picture must differ from both others, which rules out a jump straight to the new state.
    testing_support::pump(std::chrono::milliseconds(60));
    const QImage aMedias = card.tile(u"digital"_s)->grab().toImage();
    testing_support::pump(std::chrono::milliseconds(300));
    const QImage despues = card.tile(u"digital"_s)->grab().toImage();
    EXPECT_NE(aMedias, antes);
    EXPECT_NE(aMedias, despues);

    // The animation ends where a card opened on that mode starts.
    ModoCocinaCard otra(u"digital"_s, {});
    // The same size as the first card, because the tiles are compared pixel by pixel.
    otra.resize(390, 420);
    otra.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(otra.tile(u"digital"_s)->grab().toImage(), despues);
}

TEST_F(ImpresorasScreenTest, DesignTabFollowsTheSwitchesAndTheLogo) {
    screen_->tabs()->setCurrentIndex(1);
    DisenoTicketTab* tab = screen_->disenoTab();
    PrintersProvider& p = printers();
    // The settings live in the shared provider, so the test starts from the defaults and returns
    // to them on its last line.
    await(p.saveSettings(PrinterSettings()));

    // 720 wide or narrower: the preview below; 721: beside.
    {
        // A tab of its own, given only the printers, can be resized freely without the window's
        // layout having a say.
        DisenoTicketTab::Fuentes f;
        f.printers = &p;
        DisenoTicketTab solo(f);
        // 720 and 721 sit on either side of the limit. The 390 at the end reuses the same widget,
        // so it also checks the way back from beside to below.
        for (const auto& [ancho, lado] : {std::pair{720, false}, std::pair{721, true}, std::pair{390, false}}) {
            solo.resize(ancho, 800);
            solo.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(solo.sideBySide(), lado) << ancho;
        }
    }

    EXPECT_TRUE(waitUntil([&] { return tab->preview()->lineas().contains(u"1x | Hamburguesa Clásica | $120.00"_s); }));
    ui_test::screenshot(window_.get(), {390, 844}, u"impresoras_diseno_390"_s);
    // With the quantity on, the sample line reads "1x | Hamburguesa Clásica | $120.00"; with it
    // off, the first part goes and the rest stays.
    ui_test::click(tab->toggle(u"showQuantity"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.settings().showQuantity; }));
    EXPECT_TRUE(tab->preview()->lineas().contains(u"Hamburguesa Clásica | $120.00"_s));
    EXPECT_FALSE(tab->toggle(u"showQuantity"_s)->isOn());
    // Read straight from the preferences under the business's key, which shows that the switch was
    // stored and not just changed in memory.
    const std::optional<QString> guardado = app_->prefs().getString(PrintersProvider::settingsKey(negocio()));
    ASSERT_TRUE(guardado.has_value());
    EXPECT_TRUE(guardado->contains(u"\"showQuantity\":false"_s)) << guardado->toStdString();
    ui_test::click(tab->toggle(u"showServer"_s));
    ASSERT_TRUE(waitUntil([&] { return !p.settings().showServer; }));
    for (const QString& l : tab->preview()->lineas()) EXPECT_FALSE(l.startsWith(u"Le atendió"_s));

    // Logo: chosen, prepared and written to the documents folder.
    QTemporaryDir docs;
    // Wider than the 384 pixels expected of the prepared logo, so the tab has to scale it down:
    // 800 becomes 384.
    QImage imagen(800, 400, QImage::Format_ARGB32);
    imagen.fill(Qt::red);
    const QString origen = docs.filePath(u"mi_logo.png"_s);
    ASSERT_TRUE(imagen.save(origen));
    // This folder does not exist yet, so saving the logo has to create it.
    tab->setDocumentsFolder(docs.filePath(u"Documentos"_s));
    // Takes the place of the file dialog, which would wait for a user: the coroutine returns the
    // picture's path at once.
    tab->setImageChooser([origen]() -> QCoro::Task<std::optional<QString>> { co_return origen; });
    EXPECT_TRUE(tab->preview()->lineas().contains(u"[logo: icono]"_s));
    ui_test::click(tab->chooseLogoButton());
    ASSERT_TRUE(waitUntil([&] { return p.settings().logoLocalPath.has_value(); }));
    const QString ruta = *p.settings().logoLocalPath;
    EXPECT_TRUE(QFileInfo(ruta).fileName().startsWith(u"ticket_logo_"_s)) << ruta.toStdString();
    EXPECT_TRUE(ruta.endsWith(u".png"_s));
    EXPECT_EQ(QFileInfo(ruta).absolutePath(), QDir(docs.filePath(u"Documentos"_s)).absolutePath());
    EXPECT_EQ(QImage(ruta).width(), 384);
    EXPECT_TRUE(p.settings().showLogo);
    EXPECT_EQ(mensaje(), u"Logotipo guardado y listo para imprimir"_s);
    // "[logo]" stands for a picture of its own, "[logo: icono]" for the built-in icon shown while
    // no path is set.
    EXPECT_TRUE(tab->preview()->lineas().contains(u"[logo]"_s));
    EXPECT_TRUE(tab->removeLogoButton()->isVisible());
    ui_test::screenshot(window_.get(), {1280, 800}, u"impresoras_diseno_1280"_s);

    ui_test::click(tab->removeLogoButton());
    ASSERT_TRUE(waitUntil([&] { return !p.settings().logoLocalPath.has_value(); }));
    EXPECT_FALSE(p.settings().showLogo);
    EXPECT_TRUE(QFile::exists(ruta));  // the file stays
    // Removing cleared the path and turned the logo off. Turning it on again without a picture
    // must fall back to the icon, though the old file is still on disk.
    ui_test::click(tab->toggle(u"showLogo"_s));
    ASSERT_TRUE(waitUntil([&] { return p.settings().showLogo; }));
    EXPECT_TRUE(tab->preview()->lineas().contains(u"[logo: icono]"_s));
    // Back to the defaults, so the tests that follow do not inherit this one's switches.
    await(p.saveSettings(PrinterSettings()));
}

TEST_F(ImpresorasScreenTest, SyncShowsItsMessage) {
    // SetUp cleared the messages, so the text awaited below belongs to this tap.
    ui_test::click(screen_->syncButton());
    EXPECT_TRUE(waitUntil([&] { return mensaje() == u"Catálogo de impresoras sincronizado"_s; }));
}

// A save that cannot be stored keeps the sheet open and says why.
TEST_F(ImpresorasScreenTest, FailedSaveKeepsTheSheetAndShowsTheError) {
    QTemporaryDir dir;
    // A plain file sits where the preferences path needs a folder, so nothing can be written below
    // it. This fails even for a user whom folder permissions would not stop.
    QFile bloqueo(dir.filePath(u"no_es_carpeta"_s));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    DevicePreferences prefs(dir.filePath(u"no_es_carpeta/preferences.json"_s));
    // A provider of its own without a realtime database, so the failed save leaves the shared
    // app's printers alone.
    PrintersProvider local(prefs, nullptr, [] { return std::optional<QString>(u"n-prueba"_s); });
    ImpresoraFormSheet form(local, std::nullopt);
    form.resize(390, 700);
    form.show();
    // The network type would stop at the missing IP; with USB a name is enough for the form to go
    // on to the save that is to fail.
    ui_test::click(form.typeButton(PrinterType::usb));
    ui_test::typeText(form.nameField(), u"Barra"_s);
    ui_test::click(form.saveButton());
    ASSERT_TRUE(waitUntil([&] { return mensaje().startsWith(u"Error al guardar impresora: "_s); }));
    // The sheet must stay usable after the error: not closed, the button enabled again and the
    // typed name kept, so the user can try once more.
    EXPECT_FALSE(form.isDone());
    EXPECT_TRUE(form.saveButton()->isEnabled());
    EXPECT_EQ(form.nameField()->text(), u"Barra"_s);
}

// The printer list reloads on a drag down that starts at its top; a short drag,
// or one that starts with the list scrolled down, reloads nothing.
TEST_F(ImpresorasScreenTest, PullDownAtTheTopOfTheListReloads) {
    // The distance is the length of the drag in pixels, desplazada starts it with the list
    // scrolled to its end, and recarga is the expected outcome.
    struct Case {
        const char* name;
        int distancia;
        bool desplazada;
        bool recarga;
    };
    const Case cases[] = {
        {"long pull at the top", 200, false, true},
        {"short pull", 60, false, false},
        {"pull from scrolled down", 200, true, false},
    };
    auto& be = testing_support::BackendFixture::instance();
    // The demo row is shared with other tests and is renamed in each case below, so its present
    // name is read first.
    const QString antes = be.queryOne(u"select nombre_pos from empleados_negocio where id = 'demo-mesero' and "
                                      "id_negocio = $1::uuid"_s,
                                      {negocio()})
                              .value(u"nombre_pos"_s)
                              .toString();
    // Puts the name back in the destructor, which also runs when an ASSERT leaves the test early.
    struct Restaurar {
        QString nombre, idNegocio;
        ~Restaurar() {
            testing_support::BackendFixture::instance().exec(
                u"update empleados_negocio set nombre_pos = $2 where id = 'demo-mesero' and id_negocio = $1::uuid"_s,
                {idNegocio, nombre});
        }
    } restaurar{antes, negocio()};
    EmpleadosProvider& empleados = app_->container().get<EmpleadosProvider>();
    // Reads the name from the provider's loaded list, not from the database; empty while the row
    // is not loaded.
    auto nombreCargado = [&] {
        for (const Empleado& e : empleados.empleados())
            if (e.id == ui_test::kDemoMesero) return e.nombre;
        return QString();
    };
    // A lower window than in the other tests, since the case that starts scrolled down needs a
    // scroll range above zero, checked below.
    window_->resize(390, 480);  // the list is taller than the window
    testing_support::pump(std::chrono::milliseconds(50));
    auto* scroll = screen_->dispositivosTab()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    PullToRefresh* pull = screen_->dispositivosTab()->pullToRefresh();
    ASSERT_NE(pull, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);

    // A new name can also reach the list through the live changes without a pull, so this count of
    // the signal is what tells whether a pull reloaded.
    int recargas = 0;
    QObject::connect(pull, &PullToRefresh::refrescado, window_.get(), [&] { ++recargas; });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A different name in each case, so one left from the case before cannot satisfy the wait.
        const QString nombre = u"Luis %1"_s.arg(++n);
        be.exec(u"update empleados_negocio set nombre_pos = $2 where id = 'demo-mesero' and id_negocio = $1::uuid"_s,
                {negocio(), nombre});
        scroll->verticalScrollBar()->setValue(c.desplazada ? scroll->verticalScrollBar()->maximum() : 0);
        QWidget* viewport = scroll->viewport();
        // Pressed on whatever is under the finger near the top, as a user would.
        const QPoint inicio(viewport->width() / 2, 30);
        QWidget* bajo = viewport->childAt(inicio);
        QWidget* destino = bajo ? bajo : viewport;
        // Mouse events take positions in the receiving widget's own coordinates, so the point is
        // mapped from the viewport at the moment of each call. It stays right if the widget moves
        // meanwhile.
        const auto en = [&](int dy) { return destino->mapFrom(viewport, inicio + QPoint(0, dy)); };
        QTest::mousePress(destino, Qt::LeftButton, {}, en(0));
        // Steps of 20 end exactly on the distance: ten moves for 200, three for 60.
        for (int dy = 20; dy <= c.distancia; dy += 20) QTest::mouseMove(destino, en(dy));
        if (c.recarga) {
            // Checked before the release, while the button is still held: the long pull has
            // reached the threshold and the indicator shows.
            EXPECT_EQ(pull->arrastre(), PullToRefresh::kUmbral);
            EXPECT_TRUE(pull->isVisible());
            testing_support::grabToPng(window_.get(), u"impresoras_pull_390"_s);
        }
        // Taken before the release because the reload starts there; the checks then look at this
        // case's own signals only.
        const int hechas = recargas;
        QTest::mouseRelease(destino, Qt::LeftButton, {}, en(c.distancia));
        if (c.recarga) {
            EXPECT_TRUE(pull->refrescando());
            // Comes before the wait for the indicator, so the new name has to be in the list
            // within 10 s of letting go.
            EXPECT_TRUE(waitUntil([&] { return nombreCargado() == nombre; }, std::chrono::seconds(10)));
            EXPECT_TRUE(waitUntil([&] { return !pull->refrescando(); }));
            EXPECT_EQ(recargas, hechas + 1);
        } else {
            EXPECT_FALSE(pull->refrescando());
            // Gives a reload that should not happen 300 ms to show itself in the count.
            testing_support::pump(std::chrono::milliseconds(300));
            EXPECT_EQ(recargas, hechas);
        }
        EXPECT_FALSE(pull->isVisible());
        EXPECT_TRUE(mensaje().isEmpty()) << mensaje().toStdString();  // no message for a pull
    }
}
