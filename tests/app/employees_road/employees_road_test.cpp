// The employees road against the local back end, real screens and holders:
// Lucía (owner) at 1280 × 800 creates Pedro with his cashier printer and test
// page, is refused a PIN and a phone already in use, switches everybody off;
// Ana at 390 × 844 books a cash-out with Marco's PIN, written by the back end and
// out of Ana's reach, which Lucía reads in the log; Lucía's QR links a second
// program instance; a fleet manager settles a courier and creates an operator.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "backendkit/filter_builder.h"
#include "cash_open_app.h"
#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/realtime_database.h"
#include "core/platform/line_printer_channel.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/auth/vinculacion_terminal_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/auth/inicio_sesion_qr_pane.h"
#include "presentation/screens/auth/login_phone_screen.h"
#include "presentation/screens/caja/dialogo_movimiento_caja.h"
#include "presentation/screens/empleados/administrador_empleados_page.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/empleados/empleado_impresoras_seccion.h"
#include "presentation/screens/empleados/empleados_screen.h"
#include "presentation/screens/empleados/modal_corte_repartidor.h"
#include "presentation/screens/empleados/nuevo_operador_sheet.h"
#include "presentation/screens/empleados/qr_vinculacion_dialog.h"
#include "presentation/screens/empleados/repartidor_flotilla_card.h"
#include "presentation/screens/empleados/selector_impresora_empleado.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Clears first because the form may open with the employee's present values, and the typed text
// would otherwise be mixed with them. An empty text simply leaves the field blank.
void escribir(QLineEdit* e, const QString& t) {
    e->clear();
    ui_test::typeText(e, t);
}

// Runs the dialog to its end and then raises the flag, so a test can drive the open dialog and
// still learn when the whole flow is over. The flag must outlive the dialog.
QCoro::Task<> abrirMovimiento(AppContainer* c, QWidget* ctx, bool* cerrado) {
    co_await mostrarDialogoRegistrarMovimientoCaja(*c, ctx);
    *cerrado = true;
}

// Turns a query into a task that await can run. The builder is taken by value so that it lives in
// the coroutine until the answer arrives; the rows themselves are not needed.
QCoro::Task<> ejecutar(backendkit::FilterBuilder q) {
    const QJsonArray filas = co_await q;
    Q_UNUSED(filas);
}

// The sheet may appear some time after the click, so it is looked for repeatedly. The result is
// null if it does not show up in time, and callers check for that.
EmpleadoFormSheet* esperarFormulario(QWidget& ventana) {
    EmpleadoFormSheet* f = nullptr;
    waitUntil([&] { return (f = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; });
    return f;
}

TEST(EmployeesRoad, DeLaDuenaALaFlotilla) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Always ten digits: "57" plus a number from 10000000 to 99999998. It is random so that
    // repeated runs do not meet a phone that is already taken.
    const QString telefono = u"57"_s + QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    // Removes a Pedro left by a run that stopped halfway; his PIN 666666 would otherwise still be
    // in use and the new one would be refused.
    be().exec(u"delete from empleados_negocio where id_negocio = $1::uuid and nombre_pos = 'Pedro'"_s, {cash_open::negocio().id});
    // Who has access now, put back at the end.
    const QJsonArray antes = be().query(u"select id, estado_acceso from empleados_negocio where id_negocio = $1::uuid"_s,
                                        {cash_open::negocio().id});

    // ---- Lucía at 1280 × 800 opens "Empleados".
    ui_test::LiveApp lucia;
    auto& perfil = lucia.container().get<ProfileProvider>();
    auto& empleados = lucia.container().get<EmpleadosProvider>();
    auto& printers = lucia.container().get<PrintersProvider>();
    lucia.signIn(cash_open::negocio().duena);
    // The profile has to be loaded before the route is created, since the screen behind it depends
    // on who is signed in.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
    // Declared after lucia, so the window and its screens are destroyed before the container whose
    // providers they use.
    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&lucia.container());
    // The cast gives null if the route built another page, which the assertion catches. This same
    // route name gives a fleet manager a different page, as the second test shows.
    auto* screen = qobject_cast<EmpleadosScreen*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    ASSERT_NE(screen, nullptr);
    Navigator::navigatorKey()->replaceAll(screen);
    FloatingMessages::setHost(&ventana);
    ventana.resize(1280, 800);
    ventana.show();
    ASSERT_TRUE(waitUntil([&] { return empleados.empleados().size() >= 5; }, 20s));

    FakeNetworkPrinter fake;
    QTemporaryDir usbDir;
    // The plugin is registered on the same messenger that the printer channel below uses, so print
    // jobs take the program's normal path and end at the fake printer's port.
    PluginRegistrar registrar(u"LinePrinterPlugin"_s, &lucia.messenger(), nullptr);
    LinePrinterPluginRegisterWithRegistrar(&registrar);
    printers.setPrinterBackend(std::make_shared<LinePrinterChannel>(&lucia.messenger(), usbDir.path()));
    printers.initPrintServer(&ventana, cash_open::negocio().id);
    // Starts with no printers, so that "Caja" is the only one: the form can preselect it and
    // printers().first() below is sure to be it.
    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));
    PrinterConfig caja;
    caja.id = BackendFixture::newUuid();
    caja.name = u"Caja"_s;
    caja.address = u"127.0.0.1"_s;
    caja.port = fake.port();
    await(printers.addPrinter(caja));

    // Pedro, cashier, PIN 666666, printer "Caja" with its test page decoded.
    ui_test::click(screen->findChild<QPushButton*>(u"crearEmpleado"_s));
    EmpleadoFormSheet* form = esperarFormulario(ventana);
    ASSERT_NE(form, nullptr);
    escribir(form->campoNombre(), u"Pedro"_s);
    escribir(form->campoTelefono(), telefono);
    form->elegirRol(UserRole::cajero);
    escribir(form->campoPin(), u"666666"_s);
    // Choosing the cashier role is enough to switch the ticket printer on; the test does not touch
    // that switch.
    ASSERT_TRUE(waitUntil([&] { return form->seccionImpresoras()->form().cajaOn; }));
    EXPECT_EQ(form->seccionImpresoras()->selectorCaja()->combo()->currentText(), u"Caja"_s);
    ui_test::click(form->seccionImpresoras()->selectorCaja()->botonPrueba());
    ASSERT_TRUE(waitUntil([&] { return !fake.documents().isEmpty(); }, 10s)) << FloatingMessages::lastText().toStdString();
    // The raw bytes are decoded back into text lines, so the check is on what the paper would
    // show.
    const QString prueba = EscPosDecoder::lines(fake.documents().last()).join(u"\n"_s);
    EXPECT_TRUE(prueba.contains(u"PRUEBA IMPRESORA TICKETS"_s)) << prueba.toStdString();
    // The page carries the name typed in the form, in capitals, before the employee has been
    // saved.
    EXPECT_TRUE(prueba.contains(u"PEDRO"_s)) << prueba.toStdString();
    ui_test::screenshot(&ventana, {1280, 800}, u"empleados_road_form_1280"_s);
    // Becomes null when the sheet is destroyed. The plain pointer cannot tell that, so closing is
    // watched through this one.
    QPointer<EmpleadoFormSheet> abierto(form);
    // The test button is enabled again once the print has ended; saving waits for that so the two
    // do not overlap.
    ASSERT_TRUE(waitUntil([&] { return form->seccionImpresoras()->selectorCaja()->botonPrueba()->isEnabled(); }, 10s));
    ui_test::click(form->botonGuardar());
    // The sheet closes only after a successful save. If it stays open, the last floating message
    // tells why.
    ASSERT_TRUE(waitUntil([&] { return abierto.isNull(); }, 20s)) << FloatingMessages::lastText().toStdString();
    // The left join keeps the employee's row even when no profile exists, so a missing profile
    // appears as an empty perfil and not as a missing employee.
    const QJsonObject fila = be().queryOne(
        u"select e.id, e.rol, p.id as perfil from empleados_negocio e left join profiles p on p.id = e.id "
        "where e.id_negocio = $1::uuid and e.telefono = $2"_s, {cash_open::negocio().id, telefono});
    const QString idPedro = fila.value(u"id"_s).toString();
    ASSERT_FALSE(idPedro.isEmpty());
    EXPECT_EQ(fila.value(u"perfil"_s).toString(), idPedro);
    EXPECT_EQ(fila.value(u"rol"_s).toString(), u"cajero"_s);
    // The printer was chosen before Pedro had an id, so saving must also write his new id into the
    // printer's settings.
    EXPECT_EQ(printers.printers().first().idEmpleadoCajero, idPedro);
    const QJsonObject pin{{u"p_id_negocio"_s, cash_open::negocio().id}, {u"p_pin"_s, u"666666"_s}};
    EXPECT_EQ(await(lucia.client()->rpc(u"fn_verificar_pin_autorizacion"_s, pin).execute()).toObject().value(u"nombre"_s),
              u"Pedro"_s);

    // Ana's PIN and Ana's phone on Pedro are refused with their texts.
    std::optional<Empleado> pedro;
    // The database already has Pedro, but the edit form needs his record from the provider, which
    // may reload a little later.
    ASSERT_TRUE(waitUntil([&] {
        for (const Empleado& e : empleados.empleados())
            if (e.id == idPedro) pedro = e;
        return pedro.has_value();
    }, 20s));
    struct Rechazo {
        QString telefono, pin, mensaje;
    };
    // Each case has one cause of refusal: the first keeps Pedro's own phone with a PIN in use, the
    // second leaves the PIN blank and takes a phone in use.
    const QList<Rechazo> rechazos{
        {telefono, u"333333"_s, u"El PIN de acceso ya está asignado a otro empleado. Por favor asigna un PIN único."_s},
        {u"5500000003"_s, QString(), u"Error al persistir en base de datos: Ese teléfono ya pertenece a otra cuenta."_s},
    };
    for (const Rechazo& r : rechazos) {
        // Opens the sheet on the local copy of Pedro. That copy is declared outside the loop and
        // is still there for as long as either sheet is open.
        EmpleadoFormSheet::abrir(EmpleadoFormSheet::serviciosDe(lucia.container()), &*pedro);
        form = esperarFormulario(ventana);
        ASSERT_NE(form, nullptr);
        escribir(form->campoTelefono(), r.telefono);
        escribir(form->campoPin(), r.pin);
        ui_test::click(form->botonGuardar());
        // After a refusal the sheet stays open, so the end of saving is the sign to wait for, not
        // its closing.
        ASSERT_TRUE(waitUntil([&] { return !form->guardando(); }, 20s));
        EXPECT_EQ(FloatingMessages::lastText(), r.mensaje);
        ui_test::click(form->findChild<QPushButton*>(u"cancelar"_s));
        // The old sheet must be gone before the next round, or esperarFormulario would find it
        // instead of the new one.
        ASSERT_TRUE(waitUntil([&] { return ventana.findChild<EmpleadoFormSheet*>() == nullptr; }));
    }

    // "Desactivar todos" leaves only the administrators (Lucía and Marco) on.
    ui_test::click(screen->botonDesactivarTodos());
    // Asks the database anew at each call, so the wait below follows the real rows and not the
    // list on screen.
    auto conAcceso = [&] {
        QStringList out;
        for (const QJsonValue& v : be().query(u"select id from empleados_negocio where id_negocio = $1::uuid and estado_acceso "
                                              "order by id"_s, {cash_open::negocio().id}))
            out << v.toObject().value(u"id"_s).toString();
        return out;
    };
    // The comparison depends on order: rows come sorted by id, so the administrator's id has to
    // sort before the owner's.
    ASSERT_TRUE(waitUntil([&] { return conAcceso() == QStringList{cash_open::negocio().admin, cash_open::negocio().duena}; }, 20s))
        << conAcceso().join(u", "_s).toStdString();
    // Gives everybody back the access noted at the start, because Ana could not go on to the next
    // part while switched off. The boolean travels as text and is cast in the statement.
    for (const QJsonValue& v : antes)
        be().exec(u"update empleados_negocio set estado_acceso = $2::boolean where id = $1 and id_negocio = $3::uuid"_s,
                  {v.toObject().value(u"id"_s).toString(), v.toObject().value(u"estado_acceso"_s).toBool() ? u"true"_s : u"false"_s,
                   cash_open::negocio().id});
    for (const PrinterConfig& c : printers.printers()) await(printers.removePrinter(c.id));

    // ---- Ana at 390 × 844 books a cash-out with Marco's PIN.
    QString idCorte;
    // Both ids are kept outside the block, as Lucía looks for the entry after Ana's program has
    // been closed.
    QString idRegistro;
    {
        cash_open::DemoApp ana;  // closes the business's sessions
        // The cash session is opened before Ana signs in, with 500 in it, and her program is then
        // expected to find it as her own.
        idCorte = cash_open::abrirCaja(cash_open::negocio().cajero, 500);
        ASSERT_TRUE(ana.entrar(cash_open::negocio().cajero, u"333333"_s));
        auto& cortes = ana.container().get<CortesCajaProvider>();
        ASSERT_TRUE(waitUntil([&] { return cortes.cortePropio().has_value(); }, 20s));
        ASSERT_TRUE(waitUntil([&] { return !ana.container().get<EmpleadosProvider>().empleados().isEmpty(); }, 20s));
        ana.root().resize(390, 844);
        // The dialog's task is started but not awaited: awaiting it here would block the very
        // clicks that have to close it. The flag lives in this block, which waits for it before
        // ending.
        bool cerrado = false;
        (void)abrirMovimiento(&ana.container(), &ana.root(), &cerrado);
        auto* d = cash_open::esperarDialogo<DialogoMovimientoCaja>();
        ASSERT_NE(d, nullptr);
        d->setTipo(TipoMovimientoCaja::salida);
        d->campoMonto()->setText(u"75"_s);
        d->campoConcepto()->setText(u"Hielo"_s);
        QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
        // Pressing "registrar" does not book the cash-out yet; it first brings up the
        // authorization dialog on top.
        auto* autorizacion = cash_open::esperarDialogo<DialogoAutorizacionAdmin>();
        ASSERT_NE(autorizacion, nullptr);
        // 222222 is Marco's PIN, typed while Ana is the one signed in.
        ui_test::typeText(autorizacion->campoPin(), u"222222"_s);
        cash_open::capturaConDialogo(ana.root(), autorizacion, {390, 844}, u"empleados_road_pin_390"_s);
        ASSERT_TRUE(ui_test::clickButton(autorizacion, u"Autorizar"_s));
        ASSERT_TRUE(waitUntil([&] { return cerrado; }, 20s));
        QJsonArray log;
        // The query is repeated until exactly one entry is tied to this cash session; log keeps
        // the last answer for the checks that follow.
        ASSERT_TRUE(waitUntil([&] {
            log = be().query(u"select id_registro::text as id, tipo_evento, nombre_admin_autorizador, id_usuario_registro "
                             "from registro_actividad where id_corte = $1::uuid"_s, {idCorte});
            return log.size() == 1;
        }, 20s));
        const QJsonObject entrada = log.at(0).toObject();
        idRegistro = entrada.value(u"id"_s).toString();
        EXPECT_EQ(entrada.value(u"tipo_evento"_s).toString(), u"salida_caja"_s);
        // The entry names the PIN's owner as authorizer, not the cashier who was signed in.
        EXPECT_EQ(entrada.value(u"nombre_admin_autorizador"_s).toString(), u"Marco"_s);
        // Ana's token can neither change nor delete it.
        const QJsonObject cambio{{u"nombre_admin_autorizador"_s, u"Ana"_s}};
        // A refusal may come as an error or as an update that touches no row. Both are accepted
        // here, and the row read afterwards decides.
        try {
            await(ejecutar(ana.app.client()->from(u"registro_actividad"_s).update(cambio).eq(u"id_registro"_s, idRegistro)));
        } catch (const std::exception&) {
        }
        try {
            await(ejecutar(ana.app.client()->from(u"registro_actividad"_s).delete_().eq(u"id_registro"_s, idRegistro)));
        } catch (const std::exception&) {
        }
        // Read through the test's own database access. If the deletion had worked the name would
        // be empty, and if the change had worked it would be "Ana", so one comparison covers both
        // attempts.
        const QJsonObject despues = be().queryOne(
            u"select nombre_admin_autorizador from registro_actividad where id_registro = $1::uuid"_s, {idRegistro});
        EXPECT_EQ(despues.value(u"nombre_admin_autorizador"_s).toString(), u"Marco"_s);
        cash_open::cerrarCajas();
    }
    // Lucía reads it in the log.
    auto& registro = lucia.container().get<RegistroActividadProvider>();
    await(registro.cargarRegistros(cash_open::negocio().id));
    // Stays false both when the entry is missing and when it names somebody else.
    bool visto = false;
    for (const RegistroActividad& r : registro.registros())
        if (r.idRegistro == idRegistro) visto = r.nombreAdminAutorizador == u"Marco"_s;
    EXPECT_TRUE(visto);

    // ---- Lucía's QR links a second program instance fed its text.
    {
        RealtimeDatabase db(&lucia.messenger());
        CloudFunctions functions(&lucia.messenger());
        // The tick is set to 3600 × 1000 ms, one hour, so it does not fire while the test runs.
        QrVinculacionDialog dialogo({.db = &db, .functions = &functions, .tickMs = 3600 * 1000});
        dialogo.show();
        dialogo.generar();
        ASSERT_TRUE(waitUntil([&] { return !dialogo.generando() && dialogo.estado() == u"autorizada"_s; }, 20s))
            << dialogo.error().toStdString();
        // A second instance with its own messenger and session. Nothing of Lucía's login is shared
        // with it, so a user can only appear there through the QR text.
        ui_test::LiveApp equipo;
        RealtimeDatabase dbEquipo(&equipo.messenger());
        VinculacionTerminalProvider vinculacion(equipo.auth(), &dbEquipo);
        LoginPhoneScreen login(vinculacion, equipo.auth(), QString());
        login.show();
        ui_test::click(login.botonIniciarConQr());
        // The text behind the QR is typed in, which takes the place of a camera, and Return
        // submits it.
        ui_test::typeText(login.panelQr()->campoTexto(), dialogo.textoQr());
        QTest::keyClick(login.panelQr()->campoTexto(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return equipo.auth()->currentUser().has_value(); }, 20s));
        EXPECT_EQ(equipo.auth()->currentUser()->uid, cash_open::negocio().duena);
        // The dialog on Lucía's side must learn of the link by itself; nothing in the test tells
        // it.
        ASSERT_TRUE(waitUntil([&] { return dialogo.vinculado(); }, 10s));
        EXPECT_TRUE(ui_test::showsText(&dialogo, u"¡Vinculado!"_s));
        EXPECT_FALSE(dialogo.vioToken());
        // Lets pending events run while both instances and the dialog still exist; they are
        // destroyed at the end of this block.
        testing_support::pump(500ms);
    }
    be().exec(u"delete from empleados_negocio where id = $1 and id_negocio = $2::uuid"_s, {idPedro, cash_open::negocio().id});
}

// The fleet manager's part of the road: "Hacer Corte" 150 leaves the courier at
// 0, and the new operator's PIN is accepted by the fleet PIN check.
TEST(EmployeesRoad, ElGestorDeFlotillaHaceSuCorteYCreaUnOperador) {
    AppTheme::install(*qApp, AppTheme::light());
    // New ids at each run keep the manager, courier and fleet apart from those of earlier runs.
    const QString gestor = u"gestor-"_s + BackendFixture::newUuid().left(8);
    const QString flotilla = BackendFixture::newUuid();
    const QString rep = u"rep-"_s + BackendFixture::newUuid().left(8);
    be().exec(u"insert into profiles (id, display_name, rol) values ($1, 'Gestor', 'fleet_manager'), ($2, 'Rubén', 'repartidor')"_s,
              {gestor, rep});
    be().exec(u"insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota', $2, '777777')"_s,
              {flotilla, gestor});
    // An approved courier of this fleet who owes 150, the amount that the settlement has to clear.
    be().exec(u"insert into repartidores (id, id_flotilla, estado_aprobacion, deuda_plataforma) values ($1, $2, 'aprobado', 150)"_s,
              {rep, flotilla});
    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    app.signIn(gestor);
    // The page depends on the signed-in profile, so it must be loaded before the route is created
    // below.
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, 20s));
    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    // The same route name that gave Lucía the employees screen gives a fleet manager this page.
    auto* page = qobject_cast<AdministradorEmpleadosPage*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    ASSERT_NE(page, nullptr);
    Navigator::navigatorKey()->replaceAll(page);
    FloatingMessages::setHost(&ventana);
    ventana.resize(390, 844);
    ventana.show();
    // Being idle is not enough, since the page might not have begun to load; the courier's
    // presence shows that the data arrived.
    ASSERT_TRUE(waitUntil([&] { return !page->cargando() && page->repartidores().size() == 1; }, 20s));
    // Gives the event loop a moment to build the cards for the loaded courier before one is looked
    // for. With one courier there is one card to find.
    testing_support::pump(20ms);
    auto* tarjeta = page->findChild<RepartidorFlotillaCard*>();
    ASSERT_NE(tarjeta, nullptr);
    ui_test::click(tarjeta->botonCorte());
    auto* corte = cash_open::esperarDialogo<ModalCorteRepartidor>();
    ASSERT_NE(corte, nullptr);
    ui_test::click(corte->botonConfirmar());
    // No dialog left open means that the settlement was confirmed and finished, so the debt can be
    // read.
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }, 20s));
    EXPECT_EQ(be().queryOne(u"select deuda_plataforma::float8 as d from repartidores where id = $1"_s, {rep})
                  .value(u"d"_s).toDouble(), 0.0);

    ui_test::click(page->botonNuevoOperador());
    NuevoOperadorSheet* hoja = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (hoja = ventana.findChild<NuevoOperadorSheet*>()) != nullptr; }));
    ui_test::typeText(hoja->campoNombre(), u"Caja Norte"_s);
    ui_test::typeText(hoja->campoPin(), u"246810"_s);
    ui_test::click(hoja->botonCrear());
    // The sheet closes by itself once the operator has been created, so its disappearance is the
    // sign to go on.
    ASSERT_TRUE(waitUntil([&] { return ventana.findChild<NuevoOperadorSheet*>() == nullptr; }, 20s));
    // The new PIN is checked as a terminal would use it, through the back end's function, which
    // answers with the operator it belongs to.
    const QJsonObject pin{{u"p_id_flotilla"_s, flotilla}, {u"p_pin"_s, u"246810"_s}};
    const QJsonObject quien = await(app.client()->rpc(u"fn_verificar_pin_flotilla"_s, pin).execute()).toObject();
    EXPECT_EQ(quien.value(u"nombre"_s).toString(), u"Caja Norte"_s) << QJsonDocument(quien).toJson().toStdString();
    // Creating the operator makes the page load again; the clean-up waits for that so rows are not
    // deleted under a running query.
    ASSERT_TRUE(waitUntil([&] { return !page->cargando(); }, 20s));
    // The fleet goes first because its row names the manager, whose profile is deleted next.
    be().exec(u"delete from flotillas where id = $1"_s, {flotilla});
    be().exec(u"delete from profiles where id in ($1, $2)"_s, {gestor, rep});
}

}  // namespace
