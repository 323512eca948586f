// The employee form of the demo owner against the local back end: the field
// messages, a PIN already in use, a new cashier the PIN check then knows, and a
// cook's printers and kitchen filter saved and edited into a self-service tablet.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/platform/line_printer_channel.h"
#include "engine/plugin_registrar.h"
#include "plugins/plugin_registrations.h"
#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "domain/entities/mesa.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/empleados/empleado_impresoras_seccion.h"
#include "presentation/screens/empleados/filtro_kds_editor.h"
#include "presentation/screens/empleados/mesa_autoservicio_card.h"
#include "presentation/screens/empleados/selector_impresora_empleado.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Clearing first leaves only the new text in the field; without it the case loop would append each
// value to the one before.
void escribir(QLineEdit* e, const QString& texto) {
    e->clear();
    ui_test::typeText(e, texto);
}

// Matching the name as well as the phone also removes a Pedro left under another random phone by a
// run that stopped midway. The brackets keep the business condition on both halves of the "or",
// and the name must match exactly, so names that only begin with Pedro stay.
void limpiar(BackendFixture& be, const QString& telefono) {
    be.exec(u"delete from empleados_negocio where id_negocio = $1::uuid and (telefono = $2 or nombre_pos = 'Pedro')"_s,
            {ui_test::kDemoNegocio, telefono});
}

// One sheet stays open through the whole test: the refused saves leave their values in place for
// the next step, and only the accepted save at the end closes it. The steps therefore depend on
// their order.
TEST(EmpleadoFormSheet, ValidaRechazaUnPinUsadoYCreaUnCajero) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& be = BackendFixture::instance();
    // bounded() excludes its limit, so the number runs from 10000000 to 99999998. That is eight
    // digits in every case, ten with the prefix, which is the exact length the form asks for.
    const QString telefono = u"55"_s + QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    // Needed before the run as well as after it: a failed ASSERT returns at once and skips the
    // last line, and a leftover Pedro would still hold PIN 666666 and make the final save fail as
    // a PIN in use.
    limpiar(be, telefono);

    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(ui_test::kDemoDuena);
    // Signing in goes on in the background, so the screens are built only once the profile has
    // loaded.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    // The key gets its view and ShellRoutes its container before the first route is created, so
    // the route has services to draw on and a place to appear.
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    Navigator::navigatorKey()->replaceAll(ShellRoutes::create(u"EmpleadosScreen"_s));
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();

    ShellRoutes::showSheet(u"EmpleadoFormSheet"_s);
    EmpleadoFormSheet* form = nullptr;
    // The sheet may not exist yet when showSheet returns. Each try of the wait looks it up again
    // and leaves the pointer in form for the rest of the test.
    ASSERT_TRUE(waitUntil([&] { return (form = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; }));
    EXPECT_TRUE(ui_test::showsText(form, u"Crear empleado"_s));
    EXPECT_EQ(form->campoRol()->currentText(), u"Mesero"_s);
    EXPECT_LE(form->window()->findChild<QWidget*>(u"empleadoFormSheet"_s)->width(), EmpleadoFormSheet::kAnchoMaximo);

    // Only digits, and no more than the field holds.
    escribir(form->campoTelefono(), u"55-12a3456789012"_s);
    // Fourteen digits were typed among a dash and a letter; the first ten are kept and the rest
    // dropped.
    EXPECT_EQ(form->campoTelefono()->text(), u"5512345678"_s);
    escribir(form->campoPin(), u"12x34567"_s);
    // Without the x the digits are 1234567, and the seventh does not fit.
    EXPECT_EQ(form->campoPin()->text(), u"123456"_s);

    // The pointer to member lets each row name the getter of the field it breaks, so one loop can
    // check all three fields.
    struct Caso {
        QString nombre, telefono, pin;
        QString (EmpleadoFormSheet::*error)() const;
        QString mensaje;
    };
    // Each row breaks one field and keeps the other two valid, so the message can only be about
    // that field. A name of blanks counts as empty, and the phone has two messages: one for no
    // digits, one for too few, here nine.
    const QList<Caso> casos{
        {u"  "_s, telefono, u"666666"_s, &EmpleadoFormSheet::errorNombre, u"Ingresa el nombre"_s},
        {u"Pedro"_s, u""_s, u"666666"_s, &EmpleadoFormSheet::errorTelefono,
         u"Ingresa el número telefónico real (10 dígitos)"_s},
        {u"Pedro"_s, telefono.left(9), u"666666"_s, &EmpleadoFormSheet::errorTelefono,
         u"El teléfono debe tener exactamente 10 dígitos"_s},
        {u"Pedro"_s, telefono, u"66666"_s, &EmpleadoFormSheet::errorPin, u"Ingresa un PIN de 6 dígitos"_s},
    };
    // After the last turn the form holds Pedro, the valid phone and a PIN of five digits, so the
    // next step only has to type a new PIN.
    for (const Caso& c : casos) {
        escribir(form->campoNombre(), c.nombre);
        escribir(form->campoTelefono(), c.telefono);
        escribir(form->campoPin(), c.pin);
        ui_test::click(form->botonGuardar());
        EXPECT_EQ((form->*c.error)(), c.mensaje) << c.mensaje.toStdString();
        // Read straight after the click: a refused form must not even start a save.
        EXPECT_FALSE(form->guardando());
    }
    ui_test::screenshot(&ventana, {390, 844}, u"empleado_form_390"_s);
    auto filas = [&] {
        // Asks the database and not the app. count(*) returns a row even when nothing matches, so
        // zero is a real answer, and going through QVariant reads n whether it arrives as a number
        // or as text.
        return be.queryOne(u"select count(*) as n from empleados_negocio where id_negocio = $1::uuid and telefono = $2"_s,
                           {ui_test::kDemoNegocio, telefono})
            .value(u"n"_s)
            .toVariant()
            .toInt();
    };
    EXPECT_EQ(filas(), 0);

    // Ana's PIN is refused with its own words; the values stay for another try.
    escribir(form->campoPin(), u"333333"_s);
    form->campoRol()->setCurrentIndex(form->campoRol()->findText(u"Cajero"_s));
    ui_test::click(form->botonGuardar());
    // The save waits for the back end, so right after the click it must still be under way, with
    // the button disabled to keep a second click from saving twice.
    EXPECT_TRUE(form->guardando());
    EXPECT_FALSE(form->botonGuardar()->isEnabled());
    // The end of the save is awaited, not the message, because the button and the fields are also
    // checked in their final state.
    ASSERT_TRUE(waitUntil([&] { return !form->guardando(); }, std::chrono::seconds(20)));
    EXPECT_EQ(FloatingMessages::lastText(),
              u"El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único."_s);
    EXPECT_EQ(form->campoNombre()->text(), u"Pedro"_s);
    EXPECT_EQ(form->campoPin()->text(), u"333333"_s);
    EXPECT_TRUE(form->botonGuardar()->isEnabled());
    EXPECT_EQ(filas(), 0);

    // An administrator's role shows the finance block; back to cashier it hides again.
    auto elegir = [&](const QString& rol) {
        const int i = form->campoRol()->findText(rol);
        form->campoRol()->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand to make the form react as it would to a person.
        emit form->campoRol()->activated(i);
    };
    elegir(u"Administrador"_s);
    ui_test::click(form->interruptorErp());
    // isVisibleTo asks whether the field would show if the form did, so its place in the window or
    // under the scroll area does not matter.
    EXPECT_TRUE(form->campoPinErp()->isVisibleTo(form));
    ventana.resize(1280, 800);
    // Gives the event loop time to lay the sheet out at the new size before the picture is taken.
    testing_support::pump(std::chrono::milliseconds(80));
    ui_test::screenshot(&ventana, {1280, 800}, u"empleado_form_1280"_s);
    ui_test::click(form->interruptorErp());
    elegir(u"Cajero"_s);
    EXPECT_FALSE(form->campoPinErp()->isVisibleTo(form));
    EXPECT_EQ(form->campoNombre()->text(), u"Pedro"_s);

    escribir(form->campoPin(), u"666666"_s);
    // An accepted save deletes the sheet and leaves form dangling. The QPointer turns null at that
    // moment, so it can be polled where the raw pointer could not.
    QPointer<EmpleadoFormSheet> abierto(form);
    ui_test::click(form->botonGuardar());
    // A refused save leaves the sheet open and the wait runs out; the last floating message is
    // then printed, as it holds the reason.
    ASSERT_TRUE(waitUntil([&] { return abierto.isNull(); }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Empleado registrado con éxito"_s);
    const QJsonObject fila = be.queryOne(
        u"select nombre_pos, rol from empleados_negocio where id_negocio = $1::uuid and telefono = $2"_s,
        {ui_test::kDemoNegocio, telefono});
    EXPECT_EQ(fila.value(u"nombre_pos"_s).toString(), u"Pedro"_s);
    EXPECT_EQ(fila.value(u"rol"_s).toString(), u"cajero"_s);
    // The query above does not read the PIN. Asking the back end who owns 666666 proves that the
    // new PIN also works where it is used.
    const QJsonObject pin{{u"p_id_negocio"_s, ui_test::kDemoNegocio}, {u"p_pin"_s, u"666666"_s}};
    const QJsonObject quien = testing_support::await(app.client()->rpc(u"fn_verificar_pin_autorizacion"_s, pin).execute()).toObject();
    EXPECT_EQ(quien.value(u"nombre"_s).toString(), u"Pedro"_s) << QJsonDocument(quien).toJson().toStdString();
    limpiar(be, telefono);
}


// The two JSON columns are cast to text, so they arrive as strings that the test parses itself. A
// null column then parses to an empty object.
QJsonObject filaDe(BackendFixture& be, const QString& telefono) {
    return be.queryOne(u"select id, rol, filtro_kds::text as filtro_kds, impresora::text as impresora from empleados_negocio "
                       "where id_negocio = $1::uuid and telefono = $2"_s,
                       {ui_test::kDemoNegocio, telefono});
}

// A single employee goes through two sheets: created as a cook with a printer and a filter, then
// reopened from the provider's list and changed to a tablet. The second half needs the row saved
// by the first.
TEST(EmpleadoFormSheet, ImpresorasRuteoYFiltroDeUnCocinero) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    auto& be = BackendFixture::instance();
    // The prefix 56 keeps this phone apart from those of the test above, which begin with 55.
    const QString telefono = u"56"_s + QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    // From 600000 to 699998, so six digits in every case. It is random because the back end
    // refuses a PIN that another employee of the business already has.
    const QString pin = QString::number(600000 + QRandomGenerator::global()->bounded(99999));
    limpiar(be, telefono);

    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    auto& catalogo = app.container().get<CatalogoProvider>();
    auto& empleados = app.container().get<EmpleadosProvider>();
    auto& printers = app.container().get<PrintersProvider>();
    app.signIn(ui_test::kDemoDuena);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));
    ASSERT_TRUE(waitUntil([&] { return catalogo.status() == CatalogoStatus::loaded && !catalogo.productos().isEmpty(); },
                          std::chrono::seconds(20)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    Navigator::navigatorKey()->replaceAll(ShellRoutes::create(u"EmpleadosScreen"_s));
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();
    // The kitchen filter names the other cooks who make the same product, so the demo cook must be
    // in the list before the sheet opens.
    ASSERT_TRUE(waitUntil([&] {
        for (const Empleado& e : empleados.empleados())
            if (e.id == ui_test::kDemoCocinero) return true;
        return false;
    }, std::chrono::seconds(20)));

    // One shared network printer, "Caja", at the fake printer.
    FakeNetworkPrinter fake;
    // The channel gets an empty temporary directory as its USB path, so the printers plugged into
    // the machine play no part in the result.
    QTemporaryDir usbDir;
    // The plugin and the channel below must share the app's messenger, or their calls would not
    // meet.
    PluginRegistrar registrar(u"LinePrinterPlugin"_s, &app.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&registrar);
    printers.setPrinterBackend(std::make_shared<LinePrinterChannel>(&app.messenger(), usbDir.path()));
    printers.initPrintServer(&ventana, ui_test::kDemoNegocio);
    // Printers already stored go first. With "Caja" the only one left, the sheet's default can
    // fall on nothing else.
    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
    PrinterConfig caja;
    caja.id = BackendFixture::newUuid();
    caja.name = u"Caja"_s;
    caja.address = u"127.0.0.1"_s;
    caja.port = fake.port();
    await(printers.addPrinter(caja));

    // A new sheet opens with the pre-bill printer on and "Caja" chosen.
    ShellRoutes::showSheet(u"EmpleadoFormSheet"_s);
    EmpleadoFormSheet* form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; }));
    EmpleadoImpresorasSeccion* sec = form->seccionImpresoras();
    // Nobody clicks this switch. It comes on when the form matches itself with the printer list,
    // which for a new employee means the first network printer.
    ASSERT_TRUE(waitUntil([&] { return sec->interruptorCaja()->isOn(); }));
    EXPECT_TRUE(ui_test::showsText(form, u"Impresora de precuenta"_s));
    EXPECT_EQ(sec->selectorCaja()->combo()->currentText(), u"Caja"_s);
    EXPECT_FALSE(form->filtroKds()->isVisibleTo(form));

    // The test page reaches the printer with its title.
    escribir(form->campoNombre(), u"Pedro"_s);
    ui_test::click(sec->selectorCaja()->botonPrueba());
    ASSERT_TRUE(waitUntil([&] { return !fake.documents().isEmpty(); }, std::chrono::seconds(10)))
        << FloatingMessages::lastText().toStdString() << " visible " << sec->selectorCaja()->botonPrueba()->isVisible();
    EXPECT_TRUE(EscPosDecoder::lines(fake.documents().last()).join(u"\n"_s).contains(u"PRUEBA IMPRESORA TICKETS"_s));
    // The page can reach the printer before the app knows that it did, so the message is read only
    // once the button is enabled again.
    ASSERT_TRUE(waitUntil([&] { return sec->selectorCaja()->botonPrueba()->isEnabled(); }, std::chrono::seconds(10)));
    EXPECT_EQ(FloatingMessages::lastText(), u"Prueba de impresión enviada exitosamente."_s);

    // As a cook: his kitchen printer, and a filter of one taco (Rosa also makes tacos).
    form->elegirRol(UserRole::cocinero);
    EXPECT_FALSE(sec->interruptorCaja()->isVisibleTo(form));
    // Choosing the cook's role leaves the kitchen printer off, so it takes a click to turn it on.
    ui_test::click(sec->interruptorCocina());
    EXPECT_TRUE(sec->interruptorCocina()->isOn());
    FiltroKdsEditor* filtro = form->filtroKds();
    ASSERT_TRUE(filtro->isVisibleTo(form));
    ui_test::click(filtro->interruptorTodo());
    EXPECT_TRUE(filtro->seleccion().todoElMenu(catalogo.productos()));
    // Lets the event loop turn between two clicks on the same switch, so the editor can finish
    // redrawing.
    testing_support::pump(std::chrono::milliseconds(20));
    ui_test::click(filtro->interruptorTodo());
    // Turning the whole menu off empties both lists, so the single taco chosen below is the entire
    // selection.
    EXPECT_TRUE(filtro->seleccion().productos.isEmpty());
    EXPECT_TRUE(filtro->seleccion().categorias.isEmpty());
    const QString kTacos = u"d0000000-0000-4000-8000-000000000201"_s;
    Producto taco;
    // There is no break, so the last product of the category wins; which taco it is does not
    // matter, as later checks use its id.
    for (const Producto& p : catalogo.productos())
        if (p.idCategoria == kTacos) taco = p;
    ASSERT_FALSE(taco.id.isEmpty());
    testing_support::pump(std::chrono::milliseconds(20));
    // The product's own switch is looked up only after this call on its category.
    filtro->plegar(kTacos, true);
    ASSERT_NE(filtro->interruptorProducto(taco.id), nullptr);
    auto* tambien = filtro->findChild<QLabel*>(u"tambien_"_s + taco.id);
    ASSERT_NE(tambien, nullptr);
    EXPECT_TRUE(tambien->text().startsWith(u"También en: "_s) && tambien->text().contains(u"Rosa"_s))
        << tambien->text().toStdString();
    ui_test::click(filtro->interruptorProducto(taco.id));
    // Other tests may add cooks to the demo business meanwhile: Rosa is one of the names listed.
    EXPECT_TRUE(FloatingMessages::lastText().contains(u"también se preparará/imprimirá en: "_s) &&
                FloatingMessages::lastText().contains(u"Rosa"_s))
        << FloatingMessages::lastText().toStdString();
    // The category was never clicked: choosing a product adds its category to the filter too.
    EXPECT_EQ(filtro->seleccion().categorias, QStringList{kTacos});
    testing_support::pump(std::chrono::milliseconds(50));
    auto* desplazable = form->findChild<QScrollArea*>(u"desplazable"_s);
    ASSERT_NE(desplazable, nullptr);
    desplazable->ensureWidgetVisible(sec, 0, 0);
    ui_test::screenshot(&ventana, {390, 844}, u"empleado_form_cocina_390"_s);
    ventana.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(80));
    ui_test::screenshot(&ventana, {1280, 800}, u"empleado_form_cocina_1280"_s);

    escribir(form->campoTelefono(), telefono);
    escribir(form->campoPin(), pin);
    QPointer<EmpleadoFormSheet> abierto(form);
    ui_test::click(form->botonGuardar());
    ASSERT_TRUE(waitUntil([&] { return abierto.isNull(); }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();
    QJsonObject fila = filaDe(be, telefono);
    const QString id = fila.value(u"id"_s).toString();
    const QJsonObject filtroGuardado = QJsonDocument::fromJson(fila.value(u"filtro_kds"_s).toString().toUtf8()).object();
    // The whole object is compared, so an extra key or a second product would fail as well.
    EXPECT_EQ(filtroGuardado, (QJsonObject{{u"categorias"_s, QJsonArray{kTacos}}, {u"productos"_s, QJsonArray{taco.id}}}));
    const QJsonObject impresora = QJsonDocument::fromJson(fila.value(u"impresora"_s).toString().toUtf8()).object();
    // The sheet opened with the cash printer on, yet a cook's record keeps only the kitchen one.
    EXPECT_FALSE(impresora.contains(u"caja"_s));
    EXPECT_EQ(impresora.value(u"cocina"_s).toObject().value(u"id"_s).toString(), caja.id);
    EXPECT_EQ(impresora.value(u"cocina"_s).toObject().value(u"role"_s).toString(), u"cocina"_s);
    // The printer carries the cook's stamp.
    ASSERT_FALSE(printers.printers().isEmpty());
    // The link is kept on both sides: the employee stores the printer, and the printer stores the
    // employee's new id.
    EXPECT_EQ(printers.printers().first().idEmpleadoCocina, id);

    // Edited into a self-service tablet bound to a table: the filter holds the table only.
    std::optional<Empleado> guardado;
    // The entry counts only once it carries its filter. It is copied out, so later changes to the
    // provider's list cannot touch the employee being edited.
    ASSERT_TRUE(waitUntil([&] {
        for (const Empleado& e : empleados.empleados())
            if (e.id == id && e.filtroKds) guardado = e;
        return guardado.has_value();
    }, std::chrono::seconds(20)));
    // The sheet gets a pointer into guardado, which holds a value after the ASSERT and outlives
    // the sheet.
    EmpleadoFormSheet::abrir(EmpleadoFormSheet::serviciosDe(app.container()), &*guardado);
    ASSERT_TRUE(waitUntil([&] { return (form = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; }));
    // Here the switch is on without a click, since the employee has a stored kitchen printer.
    EXPECT_TRUE(form->seccionImpresoras()->interruptorCocina()->isOn());
    form->elegirRol(UserRole::autoservicio);
    ASSERT_TRUE(form->tarjetaMesa()->isVisibleTo(form));
    EXPECT_TRUE(ui_test::showsText(form->tarjetaMesa(), u"Ninguna (Kiosco de entrada / Mostrador)"_s));
    Mesa mesa;
    mesa.id = u"m-7"_s;
    mesa.nombre = u"Terraza 7"_s;
    // The table goes straight to the card as a QVariant, without opening a picker. It exists only
    // in this test; the filter stores its id and name as given.
    form->tarjetaMesa()->aplicar(QVariant::fromValue(mesa));
    form->tarjetaMesa()->aplicar(u"otra cosa"_s);  // not a table: ignored
    EXPECT_TRUE(ui_test::showsText(form->tarjetaMesa(), u"Mesa asignada: Terraza 7"_s));
    // The QPointer went null with the first sheet, so it must be aimed at the new one before
    // saving.
    abierto = form;
    ui_test::click(form->botonGuardar());
    ASSERT_TRUE(waitUntil([&] { return abierto.isNull(); }, std::chrono::seconds(20))) << FloatingMessages::lastText().toStdString();
    EXPECT_EQ(FloatingMessages::lastText(), u"Empleado actualizado con éxito"_s);
    fila = filaDe(be, telefono);
    EXPECT_EQ(fila.value(u"rol"_s).toString(), u"autoservicio"_s);
    // Comparing the whole object shows that the table replaced the cook's categories and products
    // and was not added beside them.
    EXPECT_EQ(QJsonDocument::fromJson(fila.value(u"filtro_kds"_s).toString().toUtf8()).object(),
              (QJsonObject{{u"mesaId"_s, u"m-7"_s}, {u"mesaNombre"_s, u"Terraza 7"_s}}));

    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
    limpiar(be, telefono);
}

}  // namespace
