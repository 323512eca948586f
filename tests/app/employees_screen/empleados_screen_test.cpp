// The employees screen of the demo owner: counts over the whole list, search,
// role chips, order, one switch written to the back end, refresh and the create row.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/empleados/empleado_card.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/empleados/empleados_screen.h"
#include "presentation/screens/empleados/qr_vinculacion_dialog.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/screens/shell/proximamente_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/toggle_switch.h"
#include "test_support.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// findChildren follows the object tree and includes hidden cards, so those are dropped and the
// rest sorted by height to give the order a person sees. y() is relative to the parent, so this
// holds while the cards share one.
QList<EmpleadoCard*> tarjetas(QWidget* screen) {
    QList<EmpleadoCard*> out;
    for (EmpleadoCard* c : screen->findChildren<EmpleadoCard*>())
        if (c->isVisibleTo(screen)) out << c;
    std::sort(out.begin(), out.end(), [](EmpleadoCard* a, EmpleadoCard* b) { return a->y() < b->y(); });
    return out;
}

// The switch of the first card shown (cards drawn anew appear on the next turn).
std::optional<bool> primerInterruptor(QWidget* screen) {
    // With no card shown the result is empty, which equals neither true nor false, so a wait that
    // compares it with either one keeps waiting until a card is there.
    const QList<EmpleadoCard*> t = tarjetas(screen);
    if (t.isEmpty()) return std::nullopt;
    return t.first()->interruptor()->isOn();
}

QStringList nombres(QWidget* screen) {
    QStringList out;
    for (EmpleadoCard* c : tarjetas(screen)) out << c->empleado().nombre;
    return out;
}

// Reads the stored value itself, so a switch that only changed on the screen would not pass.
bool acceso(const QString& id) {
    return BackendFixture::instance()
        .queryOne(u"select estado_acceso from empleados_negocio where id = $1 and id_negocio = $2::uuid"_s,
                  {id, ui_test::kDemoNegocio})
        .value(u"estado_acceso"_s)
        .toBool();
}

// The test adds three employees of its own to the demo business, narrows the screen to them by
// search and works on those cards, while the header is compared with the provider's full list. The
// search stays in force until the end.
TEST(EmpleadosScreen, LaDuenaCuentaBuscaFiltraYCambiaUnAcceso) {
    AppTheme::install(*qApp, AppTheme::light());
    AppLocale::install(*qApp);
    // Employees of this run, found by a word of their own: a cashier, a cook, and a
    // cashier whose accented name sorts after the letter z.
    const QString marca = u"prueba"_s + BackendFixture::newUuid().left(6);
    const QString pedro = u"emp-"_s + marca + u"-p"_s;
    auto& be = BackendFixture::instance();
    // The profiles go in before the employees that share their ids, and come out after them at the
    // end.
    be.exec(u"insert into profiles (id, display_name, rol, id_negocio) select $1 || s, 'Prueba', r, $2::uuid "
            "from (values ('-p', 'cajero'), ('-a', 'cajero'), ('-c', 'cocinero')) v(s, r)"_s,
            {u"emp-"_s + marca, ui_test::kDemoNegocio});
    // The names are chosen for the order check. By name alone carla would come first, but she is a
    // cook and cashiers go before. Among the cashiers Pedro precedes Ángel, because á (U+00E1) has
    // a higher code than p (U+0070). Ángel starts without access, so one switch is off.
    be.exec(u"insert into empleados_negocio (id, id_negocio, rol, nombre_pos, estado_acceso) values "
            "($1 || '-p', $2::uuid, 'cajero', 'Pedro ' || $1, true), "
            "($1 || '-a', $2::uuid, 'cajero', 'Ángel ' || $1, false), "
            "($1 || '-c', $2::uuid, 'cocinero', 'carla ' || $1, true)"_s,
            {u"emp-"_s + marca, ui_test::kDemoNegocio});

    ui_test::LiveApp app;
    auto& perfil = app.container().get<ProfileProvider>();
    auto& empleados = app.container().get<EmpleadosProvider>();
    app.signIn(ui_test::kDemoDuena);
    ASSERT_TRUE(waitUntil([&] { return perfil.status() == ProfileStatus::loaded; }, std::chrono::seconds(20)));

    QWidget ventana;
    auto* col = new QVBoxLayout(&ventana);
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new NavigatorView(&ventana);
    col->addWidget(view);
    Navigator::navigatorKey()->attach(view);
    ShellRoutes::setContainer(&app.container());
    // The cast gives the test the screen's own accessors, and the check below stops it if the
    // route builds something else.
    auto* screen = qobject_cast<EmpleadosScreen*>(ShellRoutes::create(u"EmpleadosScreen"_s));
    ASSERT_NE(screen, nullptr);
    Navigator::navigatorKey()->replaceAll(screen);
    ventana.resize(390, 844);
    ventana.show();
    auto contiene = [&](const QString& id) {
        for (const Empleado& e : empleados.empleados())
            if (e.id == id) return true;
        return false;
    };
    // Waiting for a demo employee besides Pedro shows that the list holds the business's own
    // people and not just the rows added here.
    ASSERT_TRUE(waitUntil([&] { return contiene(pedro) && contiene(u"demo-cajero"_s); }, std::chrono::seconds(20)));
    EXPECT_TRUE(screen->botonVincular()->isVisibleTo(screen));

    // The header counts the whole list, whatever the search shows.
    auto cuentas = [&] {
        // Worked out anew from the provider at each call, so employees added meanwhile by other
        // tests do not break the comparison. With 7 of 9 active it gives "7 " and "de 9", spaces
        // included, as the header splits them.
        int activos = 0;
        for (const Empleado& e : empleados.empleados()) activos += e.estadoAcceso ? 1 : 0;
        return std::pair{QString::number(activos) + u" "_s, u"de "_s + QString::number(empleados.empleados().size())};
    };
    ui_test::typeText(screen->campoBusqueda(), marca);
    // The provider holds more than three employees, so three cards mean that the search has taken
    // effect. If the wait runs out, the names shown are printed.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(screen).size() == 3; })) << nombres(screen).join(u", "_s).toStdString();
    // By role (cashiers before cooks), then by name lower-cased with no collation.
    EXPECT_EQ(nombres(screen), (QStringList{u"Pedro emp-"_s + marca, u"Ángel emp-"_s + marca, u"carla emp-"_s + marca}));
    EXPECT_EQ(std::pair(screen->textoActivos(), screen->textoTotal()), cuentas());
    // The three added here and at least five more: the total is larger than the number of cards
    // shown, so a header that counted only the cards would have failed above.
    EXPECT_GE(empleados.empleados().size(), 8);
    EXPECT_TRUE(screen->botonActivarTodos()->isEnabled());
    EXPECT_TRUE(screen->botonDesactivarTodos()->isEnabled());
    // Second in the order is Ángel, inserted with access off.
    EXPECT_FALSE(tarjetas(screen).at(1)->interruptor()->isOn());
    // The rows were inserted without a phone or a printer, so the cards must show their texts for
    // a missing value.
    EXPECT_TRUE(ui_test::showsText(tarjetas(screen).at(0), u"Sin teléfono vinculado"_s));
    EXPECT_TRUE(ui_test::showsText(tarjetas(screen).at(2), u"Cocina: Sin impresora"_s));
    ASSERT_NE(screen->findChild<QPushButton*>(u"crearEmpleado"_s), nullptr);

    // The chip "cocinero" leaves the cook; the header still counts everyone.
    ui_test::click(screen->chip(u"cocinero"_s));
    ASSERT_TRUE(waitUntil([&] { return tarjetas(screen).size() == 1; }));
    // The chip's choice is kept in the provider's state and not only in the button.
    EXPECT_EQ(empleados.state().filtroRol, u"cocinero"_s);
    EXPECT_TRUE(screen->chip(u"cocinero"_s)->isChecked());
    EXPECT_FALSE(screen->chip(u"todos"_s)->isChecked());
    EXPECT_EQ(std::pair(screen->textoActivos(), screen->textoTotal()), cuentas());
    ui_test::click(screen->chip(u"todos"_s));
    // Three again and not the whole list, because the search word still applies.
    ASSERT_TRUE(waitUntil([&] { return tarjetas(screen).size() == 3; }));
    ui_test::screenshot(&ventana, {390, 844}, u"empleados_390"_s);

    // Pedro's switch: written to the back end, the card follows, one fewer with access.
    const QString antes = screen->textoActivos();
    ui_test::click(tarjetas(screen).at(0)->interruptor());
    // The stored value is awaited before the card, which is drawn anew and can lag behind or be
    // missing for a moment.
    ASSERT_TRUE(waitUntil([&] { return !acceso(pedro); }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return primerInterruptor(screen) == false; }));
    // The text ends in a space, so it is trimmed before it is read as a number: "7 " becomes 7,
    // and "6 " is expected.
    EXPECT_EQ(screen->textoActivos(), QString::number(antes.trimmed().toInt() - 1) + u" "_s);

    // Another device turns him back on; "Actualizar" shows it.
    be.exec(u"update empleados_negocio set estado_acceso = true where id = $1 and id_negocio = $2::uuid"_s,
            {pedro, ui_test::kDemoNegocio});
    ui_test::click(screen->botonActualizar());
    // Comparing with true, and not just testing for a value, matters here: an optional that holds
    // false would count as true.
    ASSERT_TRUE(waitUntil([&] { return primerInterruptor(screen) == true; }, std::chrono::seconds(10)));

    ventana.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    ui_test::screenshot(&ventana, {1280, 800}, u"empleados_1280"_s);

    // The create row opens the empty form.
    ui_test::click(screen->findChild<QPushButton*>(u"crearEmpleado"_s));
    EmpleadoFormSheet* form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = ventana.findChild<EmpleadoFormSheet*>()) != nullptr; }));
    // Opened from the create row, the form must not be in edit mode, or saving would change an
    // existing employee.
    EXPECT_FALSE(form->esEdicion());
    ui_test::click(form->findChild<QPushButton*>(u"cancelar"_s));
    // The sheet has to be gone before the next step, which works with another dialog over the same
    // window.
    ASSERT_TRUE(waitUntil([&] { return ventana.findChild<EmpleadoFormSheet*>() == nullptr; }));

    // "Vincular Dispositivo" opens the linking dialog, which draws its session.
    ui_test::click(screen->botonVincular());
    QrVinculacionDialog* qr = nullptr;
    // The dialog opens before its session is ready. Finding it is not enough: the wait goes on
    // until it has stopped generating, and only then does its error text mean anything.
    ASSERT_TRUE(waitUntil([&] {
        for (QDialog* d : Navigator::navigatorKey()->openDialogs())
            if ((qr = qobject_cast<QrVinculacionDialog*>(d))) return !qr->generando();
        return false;
    }, std::chrono::seconds(20)));
    EXPECT_TRUE(qr->error().isEmpty()) << qr->error().toStdString();
    ui_test::click(qr->botonCerrar());
    ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }));

    // The search lives in the provider and not only in the field, so it is cleared there.
    empleados.setQueryBusqueda({});
    // The pattern covers the three endings -p, -a and -c, and the word of this run keeps it from
    // touching other employees.
    be.exec(u"delete from empleados_negocio where id like $1 || '-%' and id_negocio = $2::uuid"_s,
            {u"emp-"_s + marca, ui_test::kDemoNegocio});
    be.exec(u"delete from profiles where id like $1 || '-%'"_s, {u"emp-"_s + marca});
}

// The printer line of a card, per role and routing.
TEST(EmpleadoCard, LineaDeImpresora) {
    // No id is needed for this printer and the next: the line shows only their names.
    PrinterConfig caja;
    caja.name = u"Caja"_s;
    PrinterConfig cocina;
    cocina.name = u"Cocina 1"_s;
    PrinterConfig asignada;  // a printer that names the employee
    asignada.name = u"Barra"_s;
    // Stamped for both uses, so one printer serves the rows that look for a kitchen and the one
    // that looks for a cash printer.
    asignada.idEmpleadoCocina = u"e1"_s;
    asignada.idEmpleadoCajero = u"e1"_s;
    // impCaja and impCocina are stored with the employee; impresoras is the list searched when one
    // of them is missing.
    struct Caso {
        const char* nombre;
        UserRole rol;
        std::optional<PrinterConfig> impCaja, impCocina;
        bool enviarComanda, modoGeneral;
        QList<PrinterConfig> impresoras;
        QString esperado;
    };
    // The employee's own printer comes first, then one in the list stamped with his id, then a
    // word for none. A cook has a kitchen part only and falls back on his cash printer. For the
    // others the two flags decide the second part: sending off gives "Desactivadas", sending on
    // gives "Enrutadas", and with general mode "General" plus the kitchen printer in brackets. The
    // self-service tablet shows no such part.
    const QList<Caso> casos{
        {"cocinero sin cocina usa la de caja", UserRole::cocinero, caja, std::nullopt, true, false, {}, u"Cocina: Caja"_s},
        {"cocinero por la lista", UserRole::cocinero, std::nullopt, std::nullopt, true, false, {asignada}, u"Cocina: Barra"_s},
        {"cocinero sin nada", UserRole::cocinero, std::nullopt, std::nullopt, true, false, {}, u"Cocina: Sin impresora"_s},
        {"mesero precuenta", UserRole::mesero, caja, std::nullopt, true, false, {}, u"Precuenta: Caja | Comandas: Enrutadas"_s},
        {"autoservicio sin comandas", UserRole::autoservicio, caja, cocina, false, true, {}, u"Caja: Caja"_s},
        {"cajero sin caja, desactivadas", UserRole::cajero, std::nullopt, std::nullopt, false, false, {}, u"Caja: Ninguna | Comandas: Desactivadas"_s},
        {"general con su cocina", UserRole::cajero, caja, cocina, true, true, {}, u"Caja: Caja | Comandas: General (Cocina 1)"_s},
        {"general por la lista", UserRole::admin, std::nullopt, std::nullopt, true, true, {asignada}, u"Caja: Barra | Comandas: General (Barra)"_s},
        {"general sin asignar", UserRole::cajero, caja, std::nullopt, true, true, {}, u"Caja: Caja | Comandas: General (Sin asignar)"_s},
    };
    for (const Caso& c : casos) {
        Empleado e;
        // Must equal the id stamped on "asignada", or the rows that search the list would find
        // nothing.
        e.id = u"e1"_s;
        e.rol = c.rol;
        e.impresoraCaja = c.impCaja;
        e.impresoraCocina = c.impCocina;
        e.enviarComanda = c.enviarComanda;
        e.modoGeneral = c.modoGeneral;
        // lineaImpresora needs only the employee and the list, so the text is checked without
        // building a card.
        EXPECT_EQ(EmpleadoCard::lineaImpresora(e, c.impresoras), c.esperado) << c.nombre;
    }
}

}  // namespace
