// The table, customer and pick-up rows and the vehicle badge over the real
// cart of a signed-in cashier (and a waiter for the debt chip).

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "cart_phone_world.h"
#include "core/di/app_container.h"
#include "domain/repositories/vehiculos_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/boton_submodalidad.h"
#include "presentation/screens/cart/cart_secciones.h"
#include "presentation/screens/cart/cliente_llevar_row.h"
#include "presentation/screens/cart/cliente_row.h"
#include "presentation/screens/cart/mesa_local_row.h"
#include "presentation/screens/cart/tablet_cliente_llevar_row.h"
#include "presentation/screens/cart/tablet_cliente_row.h"
#include "presentation/screens/cart/tablet_mesa_local_row.h"
#include "presentation/screens/cart/vehiculo_cart_badge.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Records the vehicle updates the badge sends.
class VehiculosRecorder : public VehiculosRepository {
public:
    QCoro::Task<QList<ClienteVehiculo>> getVehiculosByCliente(QString) override { co_return QList<ClienteVehiculo>{}; }
    QCoro::Task<ClienteVehiculo> crearVehiculo(ClienteVehiculo v) override { co_return v; }
    // The vehicle is noted before it is returned unchanged, so a test can count the saves and
    // compare what was sent, and the badge sees a save that succeeded.
    QCoro::Task<ClienteVehiculo> actualizarVehiculo(ClienteVehiculo v) override {
        updates << v;
        co_return v;
    }
    QList<ClienteVehiculo> updates;
};

// Adding this product gives the cart a car-wash line. The vehicle tests rely on it:
// hasAutolavado() is expected to hold after the add.
Producto lavadoDeFila() {
    Producto p = cart_phone::pieza(u"lav-1"_s, u"Lavado completo"_s, 150);
    p.modalidadServicio = u"autolavado"_s;
    return p;
}

// Model and body type are fixed ("sedan"), so tests vary just what the rows react to: an empty id
// stands for a vehicle that is not stored, an empty colour or a missing plate changes the detail
// text.
ClienteVehiculo vehiculo(const QString& id, const QString& color, std::optional<QString> placa) {
    ClienteVehiculo v;
    v.id = id;
    v.marcaModelo = u"Nissan Versa"_s;
    v.color = color;
    v.placa = std::move(placa);
    v.tipoTamano = u"sedan"_s;
    return v;
}

class CartRows : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    // Tests begin from a reset world in the eat-in modality. A test that needs another modality
    // sets it itself before it builds its row.
    void SetUp() override {
        world_->reset();
        world_->cart().setModality(OrderModality::local);
    }

    // Builds the context from the real container and then replaces three dialogs with coroutines
    // that record the call and finish at once, so a click never waits for a person. The lambdas
    // capture the fixture, so a row that uses them must not be clicked after the test ends.
    CartRowsContext ctx() {
        CartRowsContext c = CartSecciones::contexto(world_->app.container(), world_->ctx(), nullptr);
        // The address flag is noted first, then the optional hook changes the cart, and then the
        // coroutine ends. The row therefore finds the cart already updated when its wait is over,
        // as after a real choice.
        c.dialogos.identificarCliente = [this](QWidget*, bool pedir) -> QCoro::Task<> {
            identificaciones << pedir;
            if (identificar) identificar();
            co_return;
        };
        c.dialogos.selectorCliente = [this](QWidget*) -> QCoro::Task<> {
            ++selectores;
            if (seleccionar) seleccionar();
            co_return;
        };
        // This one counts and assigns nothing. Tests that need a vehicle call setVehiculo on the
        // cart themselves.
        c.dialogos.selectorVehiculo = [this](QWidget*, std::optional<QString>, std::optional<QString>) -> QCoro::Task<> {
            ++selectoresVehiculo;
            co_return;
        };
        return c;
    }

    // One entry per opening of the identification dialog, in order; the value tells whether the
    // address was asked for.
    QList<bool> identificaciones;
    // Left empty, the hook means the dialog closed without a choice. Tests fill it with lambdas
    // that capture their locals by reference; that works because googletest makes a new fixture
    // object for each test.
    std::function<void()> identificar;
    int selectores = 0;
    std::function<void()> seleccionar;
    int selectoresVehiculo = 0;
};

template <class W>
QList<W*> direct(QWidget* box) {
    // The search stops at direct children, so a widget nested inside one of the rows does not
    // raise the count. Subclasses of W match too.
    return box->findChildren<W*>(QString(), Qt::FindDirectChildrenOnly);
}

TEST_F(CartRows, RowsFollowTheModality) {
    struct Case {
        std::optional<OrderModality> m;
        int mesas, clientes, llevar;
        bool delivery;
    };
    // Columns are table rows, customer rows, take-away rows and whether the customer row is the
    // delivery one. Without a modality the customer row is still there, as for agendar, but the
    // table row is not.
    const Case cases[] = {{OrderModality::local, 1, 1, 0, false},
                          {OrderModality::domicilio, 0, 1, 0, true},
                          {OrderModality::llevar, 0, 0, 1, false},
                          {OrderModality::agendar, 0, 1, 0, false},
                          {std::nullopt, 0, 1, 0, false}};
    const CartRowsContext c = ctx();
    for (const Case& k : cases) {
        // The modality is an argument here while the cart stays on local through the loop, so the
        // rows have to follow the argument. The box has no parent, hence the unique_ptr.
        std::unique_ptr<QWidget> box(CartSecciones::filasModalidad(c, k.m, nullptr));
        const QString name = k.m ? OrderModalities::name(*k.m) : u"none"_s;
        EXPECT_EQ(direct<MesaLocalRow>(box.get()).size(), k.mesas) << name.toStdString();
        EXPECT_EQ(direct<ClienteRow>(box.get()).size(), k.clientes) << name.toStdString();
        EXPECT_EQ(direct<ClienteLlevarRow>(box.get()).size(), k.llevar) << name.toStdString();
        if (k.clientes == 1) {
            ClienteRow* row = direct<ClienteRow>(box.get()).first();
            EXPECT_EQ(row->titulo(), k.delivery ? u"Selecciona cliente"_s : u"Identificar cliente (opcional)"_s) << name.toStdString();
        }
    }
}

TEST_F(CartRows, TableRowShowsTheTableAndPassesToTheCounter) {
    CartProvider& cart = world_->cart();
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    auto* row = new MesaLocalRow(ctx(), &host);
    auto* wide = new TabletMesaLocalRow(ctx(), &host);
    col->addWidget(row);
    col->addWidget(wide);
    host.resize(390, 200);
    // isVisible() is also false while a parent is hidden. The host is shown first so that a false
    // result below comes from the row itself.
    host.show();
    EXPECT_FALSE(row->isVisible());
    // The first argument is the name shown ("5" gives "Mesa 5"), the second the table's id. No
    // call is made on the rows: both have to react to the cart's change.
    cart.setMesa(u"5"_s, u"mesa-5"_s);
    EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(wide->isVisible());
    EXPECT_EQ(row->titulo(), u"Mesa 5"_s);
    EXPECT_EQ(row->pasarAMostrador()->text(), u"Pasar a Mostrador"_s);
    // Just the narrow row's button is clicked, yet the wide row must hide as well, since both
    // follow the same cart.
    QTest::mouseClick(row->pasarAMostrador(), Qt::LeftButton);
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(wide->isVisible());
    EXPECT_EQ(cart.state().mesa, std::nullopt);
    EXPECT_EQ(cart.state().mesaId, std::nullopt);
    // The counter is local without a table, so the modality must survive when the table's name and
    // id are cleared.
    EXPECT_EQ(cart.state().modality, OrderModality::local);
}

// One case of the customer row's texts. setup changes the cart before the row is built, so these
// cases check the first rendering; later changes are covered by the debt chip test. The expected
// texts hold accents and are read as UTF-8.
struct ClienteCase {
    const char* name;
    bool delivery;
    bool wide;
    std::function<void(CartProvider&)> setup;
    const char* avatar;
    const char* titulo;
    const char* subtitulo;
};

class ClienteTexts : public CartRows, public ::testing::WithParamInterface<ClienteCase> {};

TEST_P(ClienteTexts, TitleSubtitleAndInitials) {
    const ClienteCase& k = GetParam();
    k.setup(world_->cart());
    // The wide row is used through the base pointer, so its different wording ("Seleccionar
    // cliente" for "Selecciona cliente") must come out of the same accessors.
    std::unique_ptr<ClienteRow> row(k.wide ? new TabletClienteRow(ctx(), k.delivery) : new ClienteRow(ctx(), k.delivery));
    EXPECT_EQ(row->avatar(), QString::fromUtf8(k.avatar)) << k.name;
    EXPECT_EQ(row->titulo(), QString::fromUtf8(k.titulo)) << k.name;
    EXPECT_EQ(row->subtitulo(), QString::fromUtf8(k.subtitulo)) << k.name;
}

// The cases fix the order of fallbacks. The title is the name, else the phone, else "Cliente"; the
// subtitle is the address, else the phone, else a text for delivery or for the table. A customer
// without a name gets "?", while "+" and "MR" mean no customer at all, which includes a name of
// blanks alone.
INSTANTIATE_TEST_SUITE_P(Cases, ClienteTexts, ::testing::Values(
    ClienteCase{"none, eat-in", false, false, [](CartProvider&) {}, "+", "Identificar cliente (opcional)",
                "Nombre de comensal o ticket en app"},
    ClienteCase{"none, delivery", true, false, [](CartProvider&) {}, "MR", "Selecciona cliente", "Necesario para envío a domicilio"},
    ClienteCase{"none, delivery, wide", true, true, [](CartProvider&) {}, "MR", "Seleccionar cliente", "Necesario para envío"},
    ClienteCase{"blank counter name is no customer", false, false,
                [](CartProvider& c) { c.setClienteYDireccion(std::nullopt, u"   "_s, std::nullopt, std::nullopt, std::nullopt); },
                "+", "Identificar cliente (opcional)", "Nombre de comensal o ticket en app"},
    ClienteCase{"counter name", false, false, [](CartProvider& c) { c.setClienteNombreManual(u"Laura"_s); }, "LA", "Laura",
                "Cliente en mesa / local"},
    ClienteCase{"customer with address", true, false,
                [](CartProvider& c) {
                    // Arguments are customer id, name, phone, address id and address text. With
                    // both phone and address present the subtitle shows the address.
                    c.setClienteYDireccion(u"c1"_s, u"José Álvarez"_s, u"5512345678"_s, u"d1"_s, u"Calle 5 #12"_s);
                },
                "JÁ", "José Álvarez", "Calle 5 #12"},
    ClienteCase{"phone only", false, false,
                [](CartProvider& c) { c.setClienteYDireccion(u"c2"_s, std::nullopt, u"5598765432"_s, std::nullopt, std::nullopt); },
                "?", "5598765432", "5598765432"},
    ClienteCase{"id only, delivery", true, true,
                [](CartProvider& c) { c.setClienteYDireccion(u"c3"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt); },
                "?", "Cliente", "Envío a domicilio"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

// The initials come from the first and the last word, so "ana maría lópez" gives "AL". Blank text
// gives "?", and surrounding spaces do not count.
TEST(ClienteIniciales, ByUserPerceivedCharacters) {
    // A family emoji is several code points joined into one visible character, and "e" plus a
    // combining accent is two. Taking a single QChar or code point would cut them apart. The
    // accented result stays in its decomposed form, "E" followed by the accent.
    const std::pair<const char*, const char*> cases[] = {
        {"ana maría lópez", "AL"}, {"  émile  ", "ÉM"},  {"ñ", "Ñ"},          {"", "?"},
        {"   ", "?"},              {"😀 feliz", "😀F"}, {"👩‍👩‍👧 x", "👩‍👩‍👧X"}, {"e\u0301lan vital", "E\u0301V"}};
    for (const auto& [text, out] : cases)
        EXPECT_EQ(ClienteRow::iniciales(QString::fromUtf8(text)), QString::fromUtf8(out)) << text;
}

TEST_F(CartRows, DebtChipForStaffAndRemoveDropsTheCustomer) {
    CartProvider& cart = world_->cart();
    // The row is built before there is a customer, so the checks below depend on it following the
    // cart's signals.
    ClienteRow row(ctx(), false);
    row.show();
    cart.setClienteYDireccion(u"c1"_s, u"Juan Pérez"_s, u"5512345678"_s, std::nullopt, std::nullopt);
    EXPECT_EQ(row.deuda(), QString());
    ResumenDeudaCliente deuda;
    // The chip shows whole pesos: 150.40 becomes "$150".
    deuda.totalDeuda = 150.40;
    cart.setDeudaCliente(deuda);
    EXPECT_EQ(row.deuda(), u"Deuda: $150"_s);
    // A rest of one cent counts as no debt, so the chip goes away again.
    deuda.totalDeuda = 0.01;
    cart.setDeudaCliente(deuda);
    EXPECT_EQ(row.deuda(), QString());
    // isVisibleTo asks whether the button is hidden within the row, whatever the state of the
    // window.
    ASSERT_TRUE(row.quitar()->isVisibleTo(&row));
    EXPECT_EQ(row.quitar()->toolTip(), u"Quitar cliente"_s);
    QTest::mouseClick(row.quitar(), Qt::LeftButton);
    EXPECT_EQ(cart.state().clienteId, std::nullopt);
    EXPECT_FALSE(row.quitar()->isVisibleTo(&row));
    EXPECT_EQ(row.titulo(), u"Identificar cliente (opcional)"_s);
}

TEST_F(CartRows, CardTapOpensIdentificationAskingTheAddressOnlyForDelivery) {
    ClienteRow local(ctx(), false);
    local.show();
    QTest::mouseClick(local.tarjeta(), Qt::LeftButton);
    ClienteRow envio(ctx(), true);
    envio.show();
    QTest::mouseClick(envio.tarjeta(), Qt::LeftButton);
    // One entry per tap: false from the eat-in row, true from the delivery row.
    EXPECT_EQ(identificaciones, (QList<bool>{false, true}));
}

TEST_F(CartRows, EnvioClosedWithoutAddressReturnsToTheChoicesAndKeepsTheCustomer) {
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::llevar);
    ClienteLlevarRow row(ctx());
    row.show();
    ASSERT_TRUE(row.eligiendo());
    EXPECT_EQ(row.envio()->titulo(), u"Envío"_s);
    EXPECT_EQ(row.retiro()->subtitulo(), u"Pasa a recoger"_s);
    // The picker assigns a customer without an address.
    seleccionar = [&] { cart.setClienteYDireccion(u"c9"_s, u"Marta"_s, u"5511112222"_s, std::nullopt, std::nullopt); };
    QTest::mouseClick(row.envio(), Qt::LeftButton);
    // The click starts a coroutine. Running the event loop lets the row finish what it does after
    // the picker closes, before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(selectores, 1);
    EXPECT_TRUE(row.eligiendo());
    // A delivery needs an address, so the choice is undone and the delivery type stays unset, but
    // the customer chosen on the way is kept.
    EXPECT_EQ(cart.state().subTipoEntrega, std::nullopt);
    EXPECT_EQ(cart.state().clienteNombre, u"Marta"_s);
    // With the customer kept, "Retiro" chooses pick-up at once.
    QTest::mouseClick(row.retiro(), Qt::LeftButton);
    EXPECT_TRUE(identificaciones.isEmpty());
    EXPECT_EQ(cart.state().subTipoEntrega, u"pasa"_s);
    EXPECT_EQ(row.titulo(), u"Marta"_s);
    EXPECT_EQ(row.subtitulo(), u"Pasa a recoger en tienda"_s);
}

TEST_F(CartRows, RetiroWithoutCustomerIdentifiesThenDeliveryCardSwitchesBack) {
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::llevar);
    ClienteLlevarRow row(ctx());
    row.show();
    // The hook does what a completed identification leaves behind: a name and the pick-up type,
    // both in the cart. The row must leave the two choices because of that state.
    identificar = [&] {
        cart.setClienteNombreManual(u"Rosa"_s);
        cart.setSubModalityLlevar(u"pasa"_s);
    };
    QTest::mouseClick(row.retiro(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Pick-up asks for the customer without the address, hence false.
    EXPECT_EQ(identificaciones, (QList<bool>{false}));
    ASSERT_FALSE(row.eligiendo());
    EXPECT_FALSE(row.esEnvio());
    EXPECT_EQ(row.titulo(), u"Rosa"_s);
    EXPECT_EQ(row.subtitulo(), u"Pasa a recoger en tienda"_s);

    // A delivery with an address, then back to the two choices: the address goes.
    seleccionar = [&] { cart.setClienteYDireccion(u"c8"_s, std::nullopt, u"5533334444"_s, u"d8"_s, u"Av. Juárez 20"_s); };
    QTest::mouseClick(row.cambiar(), Qt::LeftButton);
    ASSERT_TRUE(row.eligiendo());
    QTest::mouseClick(row.envio(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(row.eligiendo());
    EXPECT_TRUE(row.esEnvio());
    // The picker gave no name, so the title falls back to the phone.
    EXPECT_EQ(row.titulo(), u"5533334444"_s);
    EXPECT_EQ(row.subtitulo(), u"Av. Juárez 20"_s);
    EXPECT_EQ(row.cambiar()->toolTip(), u"Cambiar entre envío y retiro"_s);
    QTest::mouseClick(row.cambiar(), Qt::LeftButton);
    EXPECT_TRUE(row.eligiendo());
    EXPECT_EQ(cart.state().direccionId, std::nullopt);
    EXPECT_EQ(cart.state().direccionResumen, std::nullopt);
}

TEST_F(CartRows, TakeAwayFeeComesFromTheBusinessElseTheDevice) {
    CartProvider& cart = world_->cart();
    auto& settings = world_->app.container().get<SettingsProvider>();
    // Kept so that the last line can put the device's fee back after the test.
    const double antes = settings.tarifaEnvioLlevar();
    testing_support::await(settings.setTarifaEnvioLlevar(25));
    ASSERT_EQ(settings.tarifaEnvioLlevar(), 25);
    cart.setModality(OrderModality::llevar);
    // Whatever the container's own rules set from the settings (deferred), then
    // a fee of our own that only the row could change.
    testing_support::pump(std::chrono::milliseconds(200));
    // 7 differs from both the business's 0 and the device's 25, so a write by the row cannot pass
    // unnoticed.
    cart.setDeliveryTakeawayFee(7);
    // The demo business's own fee is 0: nothing is set, the device's fee is not used.
    ASSERT_TRUE(world_->app.container().get<NegocioProvider>().negocio().has_value());
    CartRowsContext conNegocio = ctx();
    EXPECT_EQ(conNegocio.tarifaEnvioLlevar(), 0);
    ClienteLlevarRow row(conNegocio);
    row.show();
    QTest::mouseClick(row.envio(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(cart.state().deliveryTakeawayFee, 7);
    // Without the business record the device's fee is set.
    CartRowsContext sinNegocio = ctx();
    // A null business makes the context fall back to the settings. The picker hook is empty here,
    // so the fee is set even though no customer is chosen.
    sinNegocio.negocio = nullptr;
    ClienteLlevarRow row2(sinNegocio);
    row2.show();
    QTest::mouseClick(row2.envio(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(cart.state().deliveryTakeawayFee, 25);
    testing_support::await(settings.setTarifaEnvioLlevar(antes));
}

TEST_F(CartRows, WideCustomerRowCarriesTheCarWashVehicle) {
    CartProvider& cart = world_->cart();
    TabletClienteRow row(ctx(), false);
    row.show();
    EXPECT_FALSE(row.asignarVehiculo()->isVisibleTo(&row));
    cart.addConfiguracion(lavadoDeFila(), {}, 1);
    ASSERT_TRUE(cart.hasAutolavado());
    ASSERT_TRUE(row.asignarVehiculo()->isVisibleTo(&row));
    // Just the end of the trimmed text is compared, so what stands before the label does not
    // matter.
    EXPECT_EQ(row.asignarVehiculo()->text().trimmed().endsWith(u"Asignar vehículo requerido"_s), true);
    QTest::mouseClick(row.asignarVehiculo(), Qt::LeftButton);
    EXPECT_EQ(selectoresVehiculo, 1);
    // The picker assigned nothing, so the vehicle is set here. Without a plate the detail holds
    // colour and mats: "Rojo · 4 tapetes".
    cart.setVehiculo(vehiculo(u"v1"_s, u"Rojo"_s, std::nullopt), 4);
    EXPECT_FALSE(row.asignarVehiculo()->isVisibleTo(&row));
    EXPECT_EQ(row.tamanoTexto(), u"Sedán"_s);
    EXPECT_EQ(row.detalleVehiculo(), u"Rojo · 4 tapetes"_s);
    QTest::mouseClick(row.quitarVehiculo(), Qt::LeftButton);
    EXPECT_FALSE(cart.state().vehiculo.has_value());
    // Removing the vehicle leaves the car-wash line in the cart, so the row asks for a vehicle
    // again.
    EXPECT_TRUE(row.asignarVehiculo()->isVisibleTo(&row));
}

TEST_F(CartRows, VehicleBadgeTextsMatsAndBodyType) {
    CartProvider& cart = world_->cart();
    CartRowsContext c = ctx();
    auto recorder = std::make_shared<VehiculosRecorder>();
    // The recorder is put into the context before the badge is built, so the badge's saves go to
    // it.
    c.vehiculos = recorder;
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    auto* badge = new VehiculoCartBadge(c, &host);
    col->addWidget(badge);
    host.show();
    // A vehicle without a car-wash line: no badge.
    cart.setVehiculo(vehiculo(u"v1"_s, u"Rojo"_s, u"ABC123"_s), 0);
    EXPECT_FALSE(badge->isVisible());
    cart.addConfiguracion(lavadoDeFila(), {}, 1);
    cart.setVehiculo(vehiculo(u"v1"_s, u"Rojo"_s, u"ABC123"_s), 0);
    ASSERT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->tamano(), u"Sedán"_s);
    EXPECT_EQ(badge->detalle(), u"Rojo · ABC123"_s);
    EXPECT_EQ(badge->tipo()->toolTip(), u"Cambiar tamaño / tipo de auto"_s);
    EXPECT_EQ(badge->editar()->toolTip(), u"Cambiar auto"_s);
    EXPECT_EQ(badge->quitar()->toolTip(), u"Quitar vehículo"_s);
    // Mats: 0 shows "Sin tapetes" with minus disabled; the cart caps at 20.
    EXPECT_EQ(badge->tapetes(), u"Sin tapetes"_s);
    EXPECT_FALSE(badge->menos()->isEnabled());
    QTest::mouseClick(badge->mas(), Qt::LeftButton);
    EXPECT_EQ(badge->tapetes(), u"1"_s);
    EXPECT_TRUE(badge->menos()->isEnabled());
    // At 20 a click on plus changes nothing. The minus click that follows gives 19, which shows
    // that no surplus was counted behind the cap.
    cart.setNumeroTapetes(20);
    QTest::mouseClick(badge->mas(), Qt::LeftButton);
    EXPECT_EQ(cart.state().numeroTapetes, 20);
    QTest::mouseClick(badge->menos(), Qt::LeftButton);
    EXPECT_EQ(badge->tapetes(), u"19"_s);

    // The menu: eight body types, only the current one bold with a check.
    QMenu* menu = badge->menuTipos();
    ASSERT_EQ(menu->actions().size(), 8);
    int bold = 0;
    for (QAction* a : menu->actions()) {
        // The action's data holds the code of the body type ("sedan"), which is what the cart
        // stores; the badge shows its label, "Sedán".
        if (a->font().bold()) {
            ++bold;
            EXPECT_EQ(a->data().toString(), u"sedan"_s);
        }
    }
    EXPECT_EQ(bold, 1);
    // A stored vehicle: the ticket takes the body type and one update is sent.
    for (QAction* a : menu->actions())
        if (a->data().toString() == u"suv_grande"_s) a->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(cart.state().vehiculo->tipoTamano, u"suv_grande"_s);
    EXPECT_EQ(badge->tamano(), u"SUV Grande"_s);
    ASSERT_EQ(recorder->updates.size(), 1);
    EXPECT_EQ(recorder->updates[0].id, u"v1"_s);
    EXPECT_EQ(recorder->updates[0].tipoTamano, u"suv_grande"_s);
    // The plate was not touched, so finding it here shows that the update carries the whole
    // vehicle and not just the new type.
    EXPECT_EQ(recorder->updates[0].placa, u"ABC123"_s);

    // A vehicle typed in for this ticket has no id: nothing is saved.
    cart.setVehiculo(vehiculo(QString(), QString(), u"XYZ9"_s), 4);
    // The separator stays when the colour is empty and there is a plate; with neither, the detail
    // is empty.
    EXPECT_EQ(badge->detalle(), u" · XYZ9"_s);
    badge->elegirTipo(u"van"_s);
    EXPECT_EQ(cart.state().vehiculo->tipoTamano, u"van"_s);
    EXPECT_EQ(recorder->updates.size(), 1);
    cart.setVehiculo(vehiculo(QString(), QString(), std::nullopt), 4);
    EXPECT_EQ(badge->detalle(), QString());
    QTest::mouseClick(badge->quitar(), Qt::LeftButton);
    EXPECT_FALSE(badge->isVisible());
}

// The debt chip is not shown to a waiter.
class CartRowsMesero : public cart_phone::WorldSuite<ui_test::kDemoMesero> {
protected:
};

TEST_F(CartRowsMesero, NoDebtChip) {
    // Without this check an empty chip could come from a wrong sign-in instead of the waiter's
    // role.
    ASSERT_TRUE(world_->ctx().esMesero());
    CartProvider& cart = world_->cart();
    CartRowsContext c = CartSecciones::contexto(world_->app.container(), world_->ctx(), nullptr);
    ClienteRow row(c, false);
    cart.setClienteYDireccion(u"c1"_s, u"Juan Pérez"_s, std::nullopt, std::nullopt, std::nullopt);
    ResumenDeudaCliente deuda;
    // The same debt that shows "Deuda: $150" to the cashier.
    deuda.totalDeuda = 150.40;
    cart.setDeudaCliente(deuda);
    EXPECT_EQ(row.titulo(), u"Juan Pérez"_s);
    EXPECT_EQ(row.deuda(), QString());
}

}  // namespace
