// The vehicle selector on a signed-in device: assigning a saved vehicle, a
// vehicle for a ticket without customer (never stored), editing, validation and
// the mats rules; the identification dialog's vehicle list keeps its mats stepper
// inside a phone-wide dialog. Screenshots of the list and the form.

#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/widgets/pos/identificar_cliente/modal_vehiculo_selector_section.h"
#include "presentation/widgets/pos/selector_vehiculo_modal.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// A signed-in register for one test, with a page to hang dialogs on. Members are destroyed in
// reverse order, so pagina goes before app. A modal from abrir is a child of pagina and also held
// by a unique_ptr: keep that pointer in a variable declared after the Caja, so it is destroyed
// first and leaves pagina's children. The other way round it would be deleted twice.
class Caja {
public:
    Caja() {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        // The results are dropped on purpose: the calls only make sure these providers have been
        // requested from the container before signIn runs.
        app.container().get<ProfileProvider>();
        app.container().get<ActiveEmpleadoProvider>();
        app.container().get<CartProvider>();
        app.signIn(ui_test::kDemoCajero);
        // A constructor cannot use ASSERT_*, so the outcome of the wait is kept in listo and each
        // test that builds a Caja asserts it first.
        listo = waitUntil([&] { return app.container().get<NegocioProvider>().negocio().has_value(); },
                          std::chrono::seconds(20));
        // Starts from an empty cart, and the destructor empties it again, so a vehicle or mats
        // count set by one test is not found by the next.
        cart().clear();
    }
    ~Caja() { cart().clear(); }
    CartProvider& cart() { return app.container().get<CartProvider>(); }

    // The modal's parent, pagina, stays hidden until captura shows it, and a plain child of a
    // hidden widget is not visible either. Qt::Window makes the modal a window of its own, which
    // the isVisible checks and the clicks need. It returns after waiting for the provider's
    // cargando flag to drop, so callers can read the loaded list.
    std::unique_ptr<SelectorVehiculoModal> abrir(std::optional<QString> idCliente, std::optional<QString> telefono) {
        auto m = std::make_unique<SelectorVehiculoModal>(app.container(), *app.client(), idCliente, telefono, &pagina);
        m->setWindowFlag(Qt::Window);
        m->QWidget::show();
        waitUntil([&] { return !m->provider().state().cargando; });
        return m;
    }
    void captura(SelectorVehiculoModal* m, QSize size, const QString& nombre) {
        pagina.resize(size);
        pagina.setProperty("page", true);
        pagina.show();
        // Width stops at 560 and height leaves 40 px of the page free: on 390x844 the modal is 390
        // wide and at most 804 high, on 1280x800 it is 560 wide and at most 760 high.
        m->resize(std::min(560, size.width()), std::min(m->sizeHint().height(), size.height() - 40));
        testing_support::pump(std::chrono::milliseconds(150));
        ui_test::screenshotWithDialogs(&pagina, {m}, nombre);
    }

    ui_test::LiveApp app;
    QWidget pagina;
    bool listo = false;
};

QString cliente() {
    const QString id = BackendFixture::newUuid();
    // The phone is "44" plus a random number from 10000000 up to, but not including, 99999999.
    // That is always eight digits, so the whole is ten long, and repeated runs rarely meet the
    // same one.
    be().exec(u"insert into public.clientes(id, id_negocio, nombre_completo, telefono) values ($1::uuid, $2::uuid, 'Iván', $3)"_s,
              {id, ui_test::kDemoNegocio, u"44"_s + QString::number(QRandomGenerator::global()->bounded(10000000, 99999999))});
    return id;
}

// Writes the row straight to the database. hace is interval text taken off now(), so "3 years"
// backdates creado_en by three years and lets a test fix the age order. Without foto an invalid
// QVariant is bound for foto_url.
QString vehiculo(const QString& idCliente, const QString& marca, int tapetes, const QString& hace,
                 const QVariant& foto = QVariant()) {
    const QString id = BackendFixture::newUuid();
    be().exec(u"insert into public.cliente_vehiculos(id, id_cliente, marca_modelo, color, placa, tipo_tamano, "
              u"numero_tapetes_default, foto_url, creado_en) values ($1::uuid, $2::uuid, $3, 'Blanco', 'ABC-123', 'suv_chica', "
              u"$4, $5, now() - $6::interval)"_s,
              {id, idCliente, marca, tapetes, foto, hace});
    return id;
}

// ASSERT_NE leaves only this helper: a missing widget is recorded as a failure and the click is
// skipped, but the calling test goes on.
void clic(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

// Selecting everything first makes the first key replace the old text instead of adding to it.
// Real key events are sent, so the field reacts as it does to a user's typing.
void escribir(QLineEdit* campo, const QString& texto) {
    ASSERT_NE(campo, nullptr);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

TEST(SelectorVehiculoModalUi, TappingASavedVehicleAssignsItWithItsMats) {
    Caja c;
    ASSERT_TRUE(c.listo);
    const QString id = cliente();
    vehiculo(id, u"Honda CR-V"_s, 4, u"3 years"_s);
    const QString tiguan = vehiculo(id, u"VW Tiguan"_s, 2, u"1 day"_s);
    // 6 differs from both saved counts, 4 and 2, so a 2 in the cart at the end can only have come
    // with the tapped vehicle.
    c.cart().setNumeroTapetes(6);
    auto m = c.abrir(id, u"4412345678"_s);
    EXPECT_EQ(m->findChild<QLabel*>(u"titulo"_s)->text(), u"Vehículos del Cliente"_s);
    ASSERT_EQ(m->provider().state().vehiculos.size(), 2);
    EXPECT_EQ(m->provider().state().vehiculos.first().marcaModelo, u"Honda CR-V"_s);
    c.captura(m.get(), {390, 844}, u"selector_vehiculo_lista_390"_s);
    c.captura(m.get(), {1280, 800}, u"selector_vehiculo_lista_1280"_s);

    // Row buttons are named with a prefix plus the vehicle's id, so the lookup does not depend on
    // the row's position.
    clic(m->findChild<QPushButton*>(u"vehiculo_"_s + tiguan));
    // Checked without a wait: assigning a saved vehicle has to finish within the click itself,
    // unlike the form's save, which the other tests wait for.
    EXPECT_TRUE(m->isFinished());
    ASSERT_TRUE(c.cart().state().vehiculo);
    EXPECT_EQ(c.cart().state().vehiculo->id, tiguan);
    EXPECT_EQ(c.cart().state().numeroTapetes, 2);
}

TEST(SelectorVehiculoModalUi, WithoutACustomerTheFormAssignsAVehicleThatIsNeverStored) {
    Caja c;
    ASSERT_TRUE(c.listo);
    // Zero mats and a reception note are put in the cart before opening, because the form takes
    // its starting values from there: "sinTapetes" comes up checked, the plus button is hidden and
    // the note is filled in.
    c.cart().setNumeroTapetes(0);
    c.cart().setObservacionesRecepcion(u"Rayón en la puerta"_s);
    auto m = c.abrir(std::nullopt, std::nullopt);
    EXPECT_EQ(m->findChild<QLabel*>(u"titulo"_s)->text(), u"Registrar Vehículo"_s);
    EXPECT_FALSE(m->findChild<QPushButton*>(u"verLista"_s)->isVisible());
    EXPECT_TRUE(m->findChild<QPushButton*>(u"sinTapetes"_s)->isChecked());
    EXPECT_FALSE(m->findChild<QPushButton*>(u"masTapetes"_s)->isVisible());
    EXPECT_EQ(m->findChild<QPlainTextEdit*>(u"notas"_s)->toPlainText(), u"Rayón en la puerta"_s);

    // Saving with both fields blank has to show both messages at once, leave the cart without a
    // vehicle and keep the form open for the typing below.
    clic(m->findChild<QPushButton*>(u"guardarVehiculo"_s));
    EXPECT_EQ(m->findChild<QLabel*>(u"errorMarca"_s)->text(), u"Ingresa la marca y modelo"_s);
    EXPECT_EQ(m->findChild<QLabel*>(u"errorColor"_s)->text(), u"Requerido"_s);
    EXPECT_FALSE(c.cart().state().vehiculo);

    escribir(m->findChild<QLineEdit*>(u"marcaModelo"_s), u"Mazda 3"_s);
    escribir(m->findChild<QLineEdit*>(u"color"_s), u"Azul"_s);
    // Clearing the prefilled note must reach the cart as no note at all, which the last check
    // reads as an empty optional.
    m->findChild<QPlainTextEdit*>(u"notas"_s)->clear();
    c.captura(m.get(), {390, 844}, u"selector_vehiculo_formulario_390"_s);
    c.captura(m.get(), {1280, 800}, u"selector_vehiculo_formulario_1280"_s);
    clic(m->findChild<QPushButton*>(u"guardarVehiculo"_s));
    ASSERT_TRUE(waitUntil([&] { return m->isFinished(); }));
    ASSERT_TRUE(c.cart().state().vehiculo);
    // An empty id is what marks a vehicle that has no row in the database.
    EXPECT_TRUE(c.cart().state().vehiculo->id.isEmpty());
    EXPECT_EQ(c.cart().state().numeroTapetes, 0);
    EXPECT_FALSE(c.cart().state().observacionesRecepcion);
}

TEST(SelectorVehiculoModalUi, EditingStoresTheChangesAndKeepsTheStoredPhoto) {
    Caja c;
    ASSERT_TRUE(c.listo);
    const QString id = cliente();
    const QString v = vehiculo(id, u"Kia Rio"_s, 15, u"1 day"_s, u"https://img.example/veh.jpg"_s);
    auto m = c.abrir(id, std::nullopt);
    clic(m->findChild<QPushButton*>(u"editar_"_s + v));
    EXPECT_EQ(m->findChild<QLabel*>(u"titulo"_s)->text(), u"Editar Vehículo"_s);
    EXPECT_EQ(m->findChild<QLineEdit*>(u"marcaModelo"_s)->text(), u"Kia Rio"_s);
    // 15 is shown as stored; only the minus button is left.
    EXPECT_EQ(m->findChild<QLabel*>(u"numeroTapetes"_s)->text(), u"15"_s);
    EXPECT_FALSE(m->findChild<QPushButton*>(u"masTapetes"_s)->isEnabled());
    EXPECT_TRUE(m->findChild<QPushButton*>(u"menosTapetes"_s)->isEnabled());
    // One step down from the stored 15 gives 14, and the same 14 is expected in the cart after
    // saving.
    clic(m->findChild<QPushButton*>(u"menosTapetes"_s));
    EXPECT_EQ(m->findChild<QLabel*>(u"numeroTapetes"_s)->text(), u"14"_s);
    escribir(m->findChild<QLineEdit*>(u"color"_s), u"Negro"_s);
    clic(m->findChild<QPushButton*>(u"guardarVehiculo"_s));
    ASSERT_TRUE(waitUntil([&] { return m->isFinished(); }));
    // Read back from the table rather than from the provider, so the check covers what was really
    // stored.
    const QJsonObject fila =
        be().queryOne(u"select color, foto_url from public.cliente_vehiculos where id = $1::uuid"_s, {v});
    EXPECT_EQ(fila.value(u"color"_s).toString(), u"Negro"_s);
    EXPECT_EQ(c.cart().state().numeroTapetes, 14);
    // The form was saved without touching the photo, so the update must not blank foto_url.
    EXPECT_EQ(fila.value(u"foto_url"_s).toString(), u"https://img.example/veh.jpg"_s);
    EXPECT_EQ(c.cart().state().vehiculo->color, u"Negro"_s);
}


// A phone's dialog leaves the section about 318 px: the mats text wraps and the
// stepper beside it is inside the section, not past its right edge.
TEST(SelectorVehiculoSeccion, ElContadorDeTapetesCabeEnUnTelefono) {
    // No sign-in is needed here: the section draws whatever state render is given, so a hand-built
    // one with a selected vehicle is enough.
    AppTheme::install(*qApp, AppTheme::light());
    ModalVehiculoSelectorSection seccion;
    ClienteVehiculo v;
    v.id = u"veh-1"_s;
    v.marcaModelo = u"Nissan Sentra"_s;
    v.color = u"Rojo"_s;
    IdentificarClienteState s;
    s.vehiculosCliente = {v};
    s.vehiculoSeleccionado = v;
    s.mostrarFormularioVehiculo = false;
    s.numeroTapetes = 4;
    seccion.render(s);
    // heightForWidth gives -1 when a widget's height does not depend on its width; 600 is used
    // then.
    seccion.resize(318, seccion.heightForWidth(318) > 0 ? seccion.heightForWidth(318) : 600);
    seccion.show();
    QCoreApplication::processEvents();
    EXPECT_LE(seccion.minimumSizeHint().width(), 318);
    QPushButton* mas = nullptr;
    // The name may belong to more than one button, so the one visible inside the section is
    // picked.
    for (QPushButton* b : seccion.findChildren<QPushButton*>(u"masTapetes"_s))
        if (b->isVisibleTo(&seccion)) mas = b;
    ASSERT_NE(mas, nullptr);
    // QRect::right() is x + width - 1, so a button ending flush with the 318 px edge reports 317.
    const QRect enSeccion(mas->mapTo(&seccion, QPoint(0, 0)), mas->size());
    EXPECT_LE(enSeccion.right(), seccion.width()) << enSeccion.right();
    ui_test::screenshot(&seccion, {318, seccion.height()}, u"vehiculo_lista_tapetes_318"_s);
}

}  // namespace
