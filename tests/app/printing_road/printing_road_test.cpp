// A sale's papers end to end: with printed kitchen orders and the cook's
// kitchen printer set to the shared "Caja", a sale charged through the charge
// holder prints her order (tacos only) and the receipt; editing it through the
// cart prints the cancellation then the extras; a USB printer added on this
// device takes the next receipt instead of the network one.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/platform/line_printer_channel.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "data/models/printer_config_model.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/pos/dialogo_reembolso_pedido.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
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
QString productoGringa() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000302"_s); }
QString productoRefresco() { return ui_test::negocioDelProceso().delDemo(u"d0000000-0000-4000-8000-000000000304"_s); }


bool esperar(QCoro::Task<> tarea, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    auto hecho = std::make_shared<bool>(false);
    auto correr = [](QCoro::Task<> t, std::shared_ptr<bool> h) -> QCoro::Task<> {
        co_await std::move(t);
        *h = true;
    };
    (void)correr(std::move(tarea), hecho);
    return waitUntil([&] { return *hecho; }, timeout);
}

// Polls the navigator's open dialogs until one of type T is visible, so it can be called before
// the dialog appears. If several match, the last in the list wins. A timeout gives null, which
// callers must check before using the result.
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

QString texto(const QByteArray& doc) { return EscPosDecoder::lines(doc).join(u"\n"_s); }

// Decodes the whole document rather than searching for bytes, so a command's code that happens to
// appear inside image or QR data is not taken for the command.
bool tiene(const QByteArray& doc, EscPosRecord::Kind kind) {
    for (const EscPosRecord& r : EscPosDecoder::decode(doc))
        if (r.kind == kind) return true;
    return false;
}

// The documents the fake printer received, by their first title.
QByteArray documentoCon(const FakeNetworkPrinter& fake, const QString& titulo, int desde = 0) {
    // Searching by title keeps the checks on the first sale free of the order in which its two
    // papers arrive. An empty array means that no document from index desde on has the title.
    for (int i = desde; i < fake.documents().size(); ++i)
        if (EscPosDecoder::lines(fake.documents().at(i)).join(u"\n"_s).contains(titulo)) return fake.documents().at(i);
    return {};
}

// Runs the real providers against the test backend, with a fake network printer on one side and a
// temporary directory in place of the USB devices on the other.
class PrintingRoad : public ::testing::Test {
protected:
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        auto& be = BackendFixture::instance();
        // Closes whatever cash session an earlier run left open for this business, because SetUp
        // opens its own at the end.
        be.exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                "where id_negocio = $1::uuid and estado = 'abierta'"_s,
                {ui_test::negocioDelProceso().id});
        // The test later types an administrator's PIN, so attempts recorded by earlier runs are
        // removed first.
        be.exec(u"delete from interno.intentos_pin where clave like $1"_s, {u"negocio:"_s + ui_test::negocioDelProceso().id + u":%"_s});
        // Every run sells this product, so its stock is topped up to keep repeated runs from using
        // it up.
        be.exec(u"update productos set en_stock = 5000 where id = $1::uuid"_s, {productoRefresco()});
        // The || operator merges into the stored JSON, so the business's other settings stay as
        // they were. This has to happen before the modules are loaded further down.
        be.exec(u"update negocios set configuracion_modulos = configuracion_modulos || '{\"modo_kds\": \"impresora\"}'::jsonb "
                "where id = $1::uuid"_s,
                {ui_test::negocioDelProceso().id});

        // The plugin and the channel must share the app's messenger, or the channel's calls would
        // not reach the plugin. The temporary directory given to the channel is where a USB
        // address such as "lp0" is looked up.
        registrar = std::make_unique<PluginRegistrar>(u"LinePrinterPlugin"_s, &app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(registrar.get());
        printers().setPrinterBackend(std::make_shared<LinePrinterChannel>(&app.messenger(), usbDir.path()));
        auto& perfil = app.container().get<ProfileProvider>();
        auto& catalogo = app.container().get<CatalogoProvider>();
        // The result is not used here; the call is made so that the provider is already there when
        // the session starts, as with the profile and catalogue above.
        app.container().get<CartProvider>();
        app.container().get<CortesCajaProvider>();
        app.signIn(ui_test::negocioDelProceso().cajero);
        ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
        auto& negocio = app.container().get<NegocioProvider>();
        ASSERT_TRUE(waitUntil([&] { return negocio.negocio().has_value(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(waitUntil([&] { return catalogo.status() == CatalogoStatus::loaded && !catalogo.productos().isEmpty(); },
                              std::chrono::seconds(20)));

        // Dialogs and floating messages need a real window: the test finds dialogs through the
        // navigator attached here and reads the last message from this host.
        window = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(window.get());
        col->setContentsMargins(0, 0, 0, 0);
        auto* view = new NavigatorView(window.get());
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        page = new QWidget;
        Navigator::navigatorKey()->replaceAll(page);
        FloatingMessages::setHost(window.get());
        window->resize(1280, 800);
        window->show();
        printers().initPrintServer(page, ui_test::negocioDelProceso().id);
        // Printers left over from an earlier run could take papers meant for the fake one, and the
        // test later expects a count of exactly two.
        for (const PrinterConfig& c : printers().printers()) await(printers().removePrinter(c.id));

        // "Caja" on the network, shared by the business; the cook's kitchen printer in her row.
        caja.id = BackendFixture::newUuid();
        caja.name = u"Caja"_s;
        caja.type = PrinterType::network;
        caja.address = u"127.0.0.1"_s;
        // Points at the fake printer listening on this machine, so what is printed ends up in
        // fake.documents().
        caja.port = fake.port();
        caja.role = PrinterRole::mixta;
        await(printers().addPrinter(caja));
        // Stores the same printer under "cocina" in the cook's row. This SQL goes round the
        // providers, so the modules and employees are loaded just after it; loading them earlier
        // would leave the old settings in memory.
        be.exec(u"update empleados_negocio set impresora = $2::jsonb where id = $3 and id_negocio = $1::uuid"_s,
                {ui_test::negocioDelProceso().id,
                 QString::fromUtf8(QJsonDocument(QJsonObject{{u"cocina"_s, PrinterConfigModel::toJson(caja)}})
                                       .toJson(QJsonDocument::Compact)),
                 ui_test::negocioDelProceso().cocinero});
        await(app.container().get<ModulosProvider>().cargar(ui_test::negocioDelProceso().id));
        await(app.container().get<EmpleadosProvider>().cargarEmpleados(ui_test::negocioDelProceso().id));

        auto& cortes = app.container().get<CortesCajaProvider>();
        // Opening must wait until the provider knows whether a session exists; either answer will
        // do, since both mean that loading has finished.
        ASSERT_TRUE(ui_test::waitForState(cortes, [](const CortesCajaState& s) {
            return s.status == CortesCajaStatus::sinCaja || s.status == CortesCajaStatus::abierta;
        }));
        ASSERT_TRUE(await(cortes.abrir(ui_test::negocioDelProceso().id, ui_test::negocioDelProceso().cajero, false, 500)).has_value());
    }
    // The order matters. Printers are removed while the user is still signed in, and the navigator
    // and message host let go of the window before it is destroyed. The last line runs pending
    // deletions now, while the app member still exists.
    void TearDown() override {
        for (const PrinterConfig& c : printers().printers()) await(printers().removePrinter(c.id));
        Navigator::navigatorKey()->popToFirst();
        QCoreApplication::processEvents();
        Navigator::navigatorKey()->attach(nullptr);
        FloatingMessages::hideAll();
        FloatingMessages::setHost(nullptr);
        app.signOut();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PrintersProvider& printers() { return app.container().get<PrintersProvider>(); }
    CartProvider& cart() { return app.container().get<CartProvider>(); }
    // A copy: the catalogue replaces its lists when stock changes.
    Producto producto(const QString& id) {
        // An unknown id marks the test as failed but still returns an empty product, because a
        // function with a return value cannot stop the test with ASSERT.
        for (const Producto& p : app.container().get<CatalogoProvider>().productos())
            if (p.id == id) return p;
        ADD_FAILURE() << "no product " << id.toStdString();
        return {};
    }

    // The cart charged in cash through the charge holder and its real services; the sale.
    std::optional<Venta> cobrarCarrito(bool comanda) {
        // Follows the path of a cash sale: the cart becomes a draft, the draft opens a new charge,
        // the printing choices are saved, and confirming charges and prints through the real
        // services. An empty result means that no draft could be built or no sale came out, so
        // callers check it before going on.
        AccionesVentaPos acciones(app.container(), VariantePos::amplia, page);
        const std::optional<VentaDraft> draft = acciones.buildDraft();
        if (!draft) return std::nullopt;
        AperturaCobro a;
        a.draft = *draft;
        CobroState s(CobroState::Frente::dialogo, a);
        s.abrirConVenta(std::nullopt);
        // The receipt is wanted in both sales, while the kitchen order follows the parameter. Both
        // choices must be in place before confirmar, which is where the papers are sent.
        await(s.saveTicketPref(true));
        await(s.saveComandaPref(comanda));
        s.setMetodo(MetodoPago::efectivo);
        // The cash received equals the total, so no change is due.
        s.setRecibido(s.totalBase());
        const CobroState::Resultado r =
            await(s.confirmar(app.container().get<VentasProvider>(), app.container().get<CortesCajaProvider>(),
                              &app.container().get<CatalogoProvider>(), &cart(), CobroSeams::servicios(app.container(), page)),
                  std::chrono::seconds(30));
        EXPECT_EQ(r.aviso, CobroState::Aviso::exito) << r.mensaje.toStdString();
        return s.ventaActual();
    }

    // Members are destroyed in reverse order, so app, declared first, outlives the registrar that
    // points to its messenger.
    ui_test::LiveApp app;
    std::unique_ptr<PluginRegistrar> registrar;
    QTemporaryDir usbDir;
    FakeNetworkPrinter fake;
    PrinterConfig caja;
    std::unique_ptr<QWidget> window;
    QWidget* page = nullptr;
};

}  // namespace

// One test with three stages that share state: charge a sale, edit it, then add a USB printer and
// sell again. The fake printer's documents pile up across the stages, so the expected counts run
// 2, 4 and still 4.
TEST_F(PrintingRoad, ChargedSaleEditedOrderAndLocalPrinterFirst) {
    // A taco, a gringa and a drink, charged.
    const Producto gringa = producto(productoGringa());
    // first() must not be called on an empty list, so the test stops here if the product has no
    // variants.
    ASSERT_FALSE(gringa.variantes.isEmpty());
    cart().clear();
    cart().addConfiguracion(producto(productoTaco()), {}, 1);
    cart().addConfiguracion(gringa, {}, 1, gringa.variantes.first());
    cart().addConfiguracion(producto(productoRefresco()), {}, 1);
    const std::optional<Venta> venta = cobrarCarrito(true);
    ASSERT_TRUE(venta.has_value());
    // Exactly two papers are expected, the kitchen order and the receipt.
    ASSERT_TRUE(waitUntil([&] { return fake.documents().size() == 2; }, std::chrono::seconds(15)))
        << fake.documents().size();

    const QByteArray comanda = documentoCon(fake, u"COMANDA COCINA"_s);
    const QString c = texto(comanda);
    EXPECT_TRUE(c.contains(u"Folio: #"_s + venta->folio)) << c.toStdString();
    EXPECT_TRUE(c.contains(u"1x Taco al pastor"_s)) << c.toStdString();
    EXPECT_TRUE(c.contains(u"1x Gringa ("_s + gringa.variantes.first().nombre + u")"_s)) << c.toStdString();
    EXPECT_FALSE(c.contains(u"Refresco"_s)) << c.toStdString();  // not in the cook's categories

    const QByteArray recibo = documentoCon(fake, u"TICKET DE VENTA"_s);
    const QString t = texto(recibo);
    ASSERT_FALSE(recibo.isEmpty()) << texto(fake.documents().value(0)).toStdString();
    EXPECT_TRUE(t.contains(venta->folio)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"Refresco"_s)) << t.toStdString();
    const QString total = u"$"_s + QString::number(venta->total, 'f', 2);
    EXPECT_TRUE(t.contains(u"TOTAL"_s) && t.contains(total)) << total.toStdString() << "\n" << t.toStdString();
    // Looks for the raw Latin-1 byte A1, the opening exclamation mark, to show that it was not
    // replaced on the way to the printer. The hex escape ends by itself at "G", which is not a hex
    // digit.
    EXPECT_TRUE(recibo.contains("\xA1Gracias")) << t.toStdString();
    EXPECT_FALSE(tiene(recibo, EscPosRecord::Kind::codePage));
    EXPECT_FALSE(tiene(recibo, EscPosRecord::Kind::drawerKick));
    EXPECT_TRUE(printers().esTicketImpreso(venta->idVenta));

    // Edited: three tacos, no gringa. The cashier needs an administrator to remove it.
    CartProvider::CargaVenta carga;
    QString lineaTaco, lineaGringa;
    // Rebuilds the cart from the saved sale. Each item takes its sale line's id, which ties the
    // edited cart to what was already sold, and the ids of the taco and gringa lines are kept
    // because the cart is changed by line and not by product.
    for (const DetalleVenta& d : venta->detalles) {
        CartItem it;
        it.id = d.idDetalle;
        it.producto = producto(d.idProducto.value_or(QString()));
        if (d.idVariante)
            for (const ProductoVariante& v : it.producto.variantes)
                if (v.idVariante == *d.idVariante) it.variante = v;
        it.qty = d.cantidad;
        carga.items << it;
        if (d.idProducto == productoTaco()) lineaTaco = d.idDetalle;
        if (d.idProducto == productoGringa()) lineaGringa = d.idDetalle;
    }
    carga.idVenta = venta->idVenta;
    carga.folio = venta->folio;
    carga.modality = OrderModality::local;
    cart().cargarDesdeVenta(carga);
    // One taco plus two makes three, so the kitchen should be told about just two more.
    ASSERT_TRUE(cart().incrByKey(lineaTaco));
    ASSERT_TRUE(cart().incrByKey(lineaTaco));
    cart().remove(lineaGringa);

    AccionesVentaPos acciones(app.container(), VariantePos::amplia, page);
    bool fin = false;
    // The save stops at dialogs that the test has to answer, so it is started without waiting and
    // reports its end through the flag. The lambda takes pointers as parameters instead of
    // capturing: parameters are copied into the coroutine, while captures would vanish with the
    // temporary lambda. acciones and fin must stay alive until the flag is set.
    auto guardar = [](AccionesVentaPos* a, QWidget* pos, bool* f) -> QCoro::Task<> {
        co_await a->onSaveEdit(pos);
        *f = true;
    };
    (void)guardar(&acciones, page, &fin);
    // The dialogs come one after the other, authorisation first and refund second, and the save
    // does not move on until each is answered.
    auto* autorizacion = dialogoAbierto<DialogoAutorizacionAdmin>();
    ASSERT_NE(autorizacion, nullptr);
    ui_test::typeText(autorizacion->campoPin(), u"222222"_s);
    ASSERT_TRUE(ui_test::clickButton(autorizacion, u"Autorizar"_s));
    // A paid order that got cheaper gives money back.
    auto* reembolso = dialogoAbierto<DialogoReembolsoPedido>();
    ASSERT_NE(reembolso, nullptr);
    QTest::mouseClick(reembolso->confirmar(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fin; }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitUntil([&] { return fake.documents().size() == 4; }, std::chrono::seconds(15)))
        << fake.documents().size();

    // Here the position counts: the cancellation must reach the printer before the extras, so the
    // documents are read by index and not searched by title.
    const QString anulacion = texto(fake.documents().at(2));
    EXPECT_TRUE(anulacion.contains(u"*** ANULADO / CANCELADO ***"_s)) << anulacion.toStdString();
    EXPECT_TRUE(anulacion.contains(u"CANCELAR: 1x Gringa"_s)) << anulacion.toStdString();
    EXPECT_FALSE(anulacion.contains(u"Taco"_s)) << anulacion.toStdString();
    const QString extras = texto(fake.documents().at(3));
    EXPECT_TRUE(extras.contains(u"*** COOP / EXTRA ***"_s)) << extras.toStdString();
    // The extras carry the difference, 3 - 1 = 2, and not the new quantity, or the kitchen would
    // cook the first taco again.
    EXPECT_TRUE(extras.contains(u"2x Taco al pastor"_s)) << extras.toStdString();
    EXPECT_FALSE(extras.contains(u"Gringa"_s) || extras.contains(u"3x"_s)) << extras.toStdString();

    // A USB printer on this device: the next receipt goes to it, not to the network.
    const QString fifo = usbDir.filePath(u"lp0"_s);
    // A named pipe stands in for the printer's device file; its name must equal the USB printer's
    // address below.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reading end is opened before anything is printed. Without O_NONBLOCK this call would
    // hang until a writer turned up, and a writer that opens without blocking would fail if nobody
    // were reading.
    const int lector = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lector, 0);
    PrinterConfig usb;
    usb.id = BackendFixture::newUuid();
    usb.name = u"Mostrador"_s;
    usb.type = PrinterType::usb;
    usb.address = u"lp0"_s;
    usb.role = PrinterRole::mixta;
    // Ties the printer to this device, which the shared "Caja" is not.
    usb.deviceId = printers().deviceId();
    await(printers().addPrinter(usb));
    ASSERT_EQ(printers().printers().size(), 2);
    EXPECT_EQ(printers().printers().first().name, u"Caja"_s);  // network listed first, still local wins

    cart().clear();
    // This sale asks for no kitchen order, so its receipt is the one paper expected.
    cart().addConfiguracion(producto(productoRefresco()), {}, 2);
    const std::optional<Venta> segunda = cobrarCarrito(false);
    ASSERT_TRUE(segunda.has_value());
    QByteArray leido;
    // Empties the pipe on every pass, because it holds a limited amount and a full one would hold
    // up the writer. read returns 0 or -1 when nothing is waiting, which ends the inner loop until
    // the next pass. The closing "Gracias" shows that the body of the receipt has arrived; on a
    // timeout the checks below fail and print what was read.
    waitUntil([&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(lector, buf, sizeof buf)) > 0) leido.append(buf, n);
        return texto(leido).contains(u"Gracias"_s);
    }, std::chrono::seconds(10));
    ::close(lector);
    const QString enUsb = texto(leido);
    EXPECT_TRUE(enUsb.contains(u"TICKET DE VENTA"_s)) << enUsb.toStdString();
    EXPECT_TRUE(enUsb.contains(segunda->folio)) << enUsb.toStdString();
    // Gives a receipt sent to the network by mistake time to arrive; counting at once could pass
    // too early.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(fake.documents().size(), 4);
    // The message names the printer used, which confirms the choice from the user's side as well.
    EXPECT_EQ(FloatingMessages::lastText(), u"Ticket de caja impreso correctamente en Mostrador."_s);
    QFile::remove(fifo);
}
