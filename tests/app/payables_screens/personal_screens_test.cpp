// The personnel screen through the whole program: Ana's pay set from her card (3,000
// fortnightly, 30 %, "Restaurante"), her payroll at 390 x 844 with 450 of tips owed,
// a bonus of 50 and a 2,000 loan: 1,050 withheld, 2,450 paid, the receipt at the test
// printer, and the history tab with its totals.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "payables_screens_support.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/utils/clock.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/erp/personal/empleado_personal_card.h"
#include "presentation/screens/erp/personal/erp_personal_screen.h"
#include "presentation/screens/erp/personal/modal_configurar_salario.h"
#include "presentation/screens/erp/personal/modal_liquidar_nomina.h"
#include "presentation/screens/erp/personal/nominas_historial_view.h"
#include "presentation/screens/erp/personal/nominas_list_tab.h"
#include "presentation/screens/erp/personal/personal_list_tab.h"
#include "presentation/screens/erp/widgets/erp_selector_dia.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using payables_test::contenido;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// Ana is the fixture's cashier. The same id goes in as id_empleado for her credits and payroll and
// as id_usuario for the sale that carries her tip.
QString anaId() { return cash_cut::negocio().cajero; }

// Called before the program starts and again once it is gone. The first call matters when an
// earlier run stopped at an ASSERT, which returns from the test and skips the closing call.
// Credits hold an id_grupo, so they go before the group itself.
void limpiar() {
    const QString n = cash_cut::negocio().id;
    be().exec(u"delete from creditos_empleados where id_negocio = $1::uuid and id_empleado = $2"_s, {n, anaId()});
    be().exec(u"delete from erp_nominas where id_negocio = $1::uuid"_s, {n});
    be().exec(u"delete from empleados_salarios where id_negocio = $1::uuid"_s, {n});
    // Payroll expenses are told apart by a tag inside the etiquetas array, so the other
    // transactions of the business stay.
    be().exec(u"delete from erp_transacciones where id_negocio = $1::uuid and 'nomina' = any(etiquetas)"_s, {n});
    // The sale gets a new uuid on each run, so it is found by its tip of 450 and Ana's id. Change
    // the tip in the insert and this line has to change with it.
    be().exec(u"delete from ventas where id_negocio = $1::uuid and propina = 450 and id_usuario = $2"_s, {n, anaId()});
    be().exec(u"delete from grupos_negocio where id_negocio = $1::uuid and nombre = 'Restaurante'"_s, {n});
    be().exec(u"update empleados_negocio set impresora = null where id = $1"_s, {cash_cut::negocio().admin});
}

// Builds the expected dates with the app's own locale, in the form of the period button: 1 January
// gives "01 ene".
QString dia(const QDate& d) { return AppLocale::locale().toString(d, u"dd MMM"_s); }

// Looks through the cards as they are now and gives nullptr when the employee has none yet, which
// lets the waits poll it. The payroll test asks again at each step instead of keeping the pointer,
// since a refreshed list may have replaced the card.
EmpleadoPersonalCard* tarjeta(PersonalListTab* tab, const QString& id) {
    for (EmpleadoPersonalCard* c : tab->tarjetas())
        if (c->empleado().id == id) return c;
    return nullptr;
}

}  // namespace

// The figures hang together: 3,000 base + 450 tips + 50 bonus = 3,500; 30% of that is 1,050,
// leaving 2,450 to pay. The loan falls from 2,000 to 950 and the group from 10,000 to 7,550.
// Changing one seed amount means working out all the later ones again.
TEST(PersonalPantallas, SalarioNominaReciboEHistorial) {
    limpiar();
    const QString n = cash_cut::negocio().id;
    const QString grupo = BackendFixture::newUuid();
    // The group needs a known opening balance, because the end of the test checks what is left
    // after the payment: 10,000 - 2,450 = 7,550.
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
              "'Restaurante', 10000)"_s, {grupo, n});
    // A paid sale of 100 plus a 450 tip, hence the total of 550. Its id_usuario is what makes the
    // tip Ana's.
    be().exec(u"insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, propina, id_usuario) "
              "values ($1::uuid, $2::uuid, 100, 550, 'Pagada', 450, $3)"_s, {BackendFixture::newUuid(), n, anaId()});
    // The loan is a 'cargo' of 2,000 against Ana, tied to the same group. The payroll later adds
    // its own row with the subtype 'deduccion_nomina', which the final query reads.
    be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto, id_grupo) "
              "values ($1::uuid, $2, 'cargo', 'prestamo', 2000, $3::uuid)"_s, {n, anaId(), grupo});
    // Declared outside the inner block so that the printer is still listening for as long as the
    // program lives. Its port is known only after construction, which is why the next line comes
    // second.
    FakeNetworkPrinter impresora;
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    {
        Programa p;
        // Bound to this program's messenger, so it is declared after the program and destroyed
        // before it.
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& nominas = p.container().get<NominasProvider>();
        auto& creditos = p.container().get<CreditosProvider>();
        p.root->resize(1280, 800);
        auto* pantalla = ErpPersonalScreen::crear(p.container());
        Navigator::navigatorKey()->push(pantalla);
        ASSERT_TRUE(waitUntil([&] { return tarjeta(pantalla->plantilla(), anaId()) != nullptr; }));
        // Groups and credits load apart from the staff list. Without this wait the salary dialog
        // could open before "Restaurante" is there, and findText would return -1, which leaves the
        // combo with no selection.
        ASSERT_TRUE(waitUntil([&] { return p.container().get<ErpProvider>().grupos().size() >= 1 && !creditos.isLoading(); }));
        // The starting point: with empleados_salarios emptied by the cleanup, the card has no pay
        // to show.
        EXPECT_EQ(EmpleadoPersonalCard::textoSueldo(tarjeta(pantalla->plantilla(), anaId())->empleado()), u"Sin configurar"_s);

        // Pay settings from the card.
        pantalla->plantilla()->abrirSalario(tarjeta(pantalla->plantilla(), anaId())->empleado());
        auto* salario = contenido<ModalConfigurarSalario>();
        ASSERT_NE(salario, nullptr);
        // Saving with the amount still empty must show the message and leave the dialog open; the
        // lines below go on filling in the same one.
        ui_test::click(ui_test::find<QPushButton>(salario, u"guardar"_s));
        EXPECT_TRUE(ui_test::showsText(salario, u"Ingresa el sueldo base"_s));
        ui_test::find<QLineEdit>(salario, u"sueldo"_s)->setText(u"3000"_s);
        auto* periodo = ui_test::find<QComboBox>(salario, u"periodo"_s);
        // Chosen by the text shown, so the order of the entries can change without touching the
        // test.
        periodo->setCurrentIndex(periodo->findText(u"Quincenal"_s));
        auto* g = ui_test::find<QComboBox>(salario, u"grupo"_s);
        g->setCurrentIndex(g->findText(u"Restaurante"_s));
        // The slider's value is a position and not a percentage: 6 reads as 30%.
        ui_test::find<QSlider>(salario, u"deslizadorTope"_s)->setValue(6);
        EXPECT_EQ(ui_test::find<QLabel>(salario, u"tope"_s)->text(), u"30% del sueldo"_s);
        ui_test::screenshotWithDialogs(p.root.get(), {salario->window()}, u"erp_salario_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(salario, u"guardar"_s));
        // The save comes back to the card asynchronously. The card is looked up on every poll and
        // checked for null, as the list may be redrawn in between.
        ASSERT_TRUE(waitUntil([&] {
            EmpleadoPersonalCard* c = tarjeta(pantalla->plantilla(), anaId());
            return c && c->empleado().sueldoBase == 3000;
        }));
        EXPECT_EQ(EmpleadoPersonalCard::textoSueldo(tarjeta(pantalla->plantilla(), anaId())->empleado()),
                  u"$3,000.00 / quincenal"_s);
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_personal_1280"_s);

        // The payroll at phone width.
        p.root->resize(390, 844);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_personal_390"_s);
        // The employee is read from the card again here, so the payroll opens with the pay just
        // saved and not with the earlier "Sin configurar" data.
        pantalla->plantilla()->abrirNomina(tarjeta(pantalla->plantilla(), anaId())->empleado());
        auto* nomina = contenido<ModalLiquidarNomina>();
        ASSERT_NE(nomina, nullptr);
        // Tips arrive after the dialog is already visible. The amounts below include them, so
        // reading earlier could give a net without the 450.
        ASSERT_TRUE(waitUntil([&] { return nomina->propinasCargadas(); }));
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"propinas"_s)->text(), u"$450.00"_s);
        // The labels are read straight after setText with no wait, so the dialog has to
        // recalculate within the text change itself.
        ui_test::find<QLineEdit>(nomina, u"bonos"_s)->setText(u"50"_s);
        // 30% applies to the whole 3,500 and not to the base alone, which would give 900.
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"maximo"_s)->text(), u"Máximo sugerido: $1,050.00 (30%)"_s);
        // No deduction is typed in the test: the suggested maximum is already taken off, 3,500 -
        // 1,050 = 2,450.
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"neto"_s)->text(), u"$2,450.00"_s);
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_liquidar_nomina_390"_s);

        // The period: the console's range picker on the last 15 days, held within 1 Jan 2025 and today.
        const QDate hoy = Clock::now().date();
        // Both ends count, so 15 days means today and the 14 before it.
        EXPECT_EQ(nomina->botonPeriodo()->text(), u"Periodo: "_s + dia(hoy.addDays(-14)) + u" al "_s + dia(hoy));
        ui_test::click(nomina->botonPeriodo());
        auto* rango = contenido<ModalFiltroPeriodo>();
        ASSERT_NE(rango, nullptr);
        EXPECT_EQ(rango->fechaInicio().date(), hoy.addDays(-14));
        EXPECT_EQ(rango->fechaFin().date(), hoy);
        // The picker is also a general filter; opened from the payroll it must offer no toggle at
        // all.
        EXPECT_EQ(rango->findChild<ToggleSwitch*>(), nullptr);
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_nomina_periodo_390"_s);
        {
            // A separate picker made only for the picture. The block destroys it before the next
            // search by type, because contenido goes over all the widgets of the application and
            // could otherwise return this one.
            ModalFiltroPeriodo ancho({hoy.addDays(-14), hoy}, QDate(2025, 1, 1), hoy);  // as the wide dialog shows it
            ui_test::screenshot(&ancho, {440, ancho.sizeHint().height()}, u"erp_nomina_periodo_1280"_s);
        }
        // pedido is the day asked of the calendar, elegido the day expected back once the limits
        // are applied.
        struct Paso {
            const char* campo;
            QDate pedido, elegido;
        };
        // Three cases in order: 15 Dec 2024 is raised to 1 Jan 2025, three days ahead is lowered
        // to today, and yesterday is within the limits and stays. The second leaves the end where
        // it was, so the third is the one that really moves it. The order fixes the final range
        // checked after the loop.
        for (const Paso& paso : {Paso{"campoDesde", QDate(2024, 12, 15), QDate(2025, 1, 1)},
                                 Paso{"campoHasta", hoy.addDays(3), hoy}, Paso{"campoHasta", hoy.addDays(-1), hoy.addDays(-1)}}) {
            ui_test::click(ui_test::find<QPushButton>(rango, QString::fromLatin1(paso.campo)));
            auto* dia = contenido<ErpSelectorDia>();
            ASSERT_NE(dia, nullptr) << paso.campo;
            // True only in the first case, so the picture is taken once.
            if (paso.pedido < QDate(2025, 1, 1))
                ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_nomina_periodo_dia_390"_s);
            EXPECT_EQ(dia->calendario()->minimumDate(), QDate(2025, 1, 1));
            EXPECT_EQ(dia->calendario()->maximumDate(), hoy);
            dia->calendario()->setSelectedDate(paso.pedido);
            EXPECT_EQ(dia->elegido(), paso.elegido) << paso.campo;
            // The day picker may be hidden or deleted when it closes. QPointer turns null on
            // deletion, so the wait can test both without touching a dead object. The wait also
            // keeps the next round from finding this picker again.
            QPointer<ErpSelectorDia> abierto(dia);
            ui_test::click(ui_test::find<QPushButton>(dia, u"aceptarDia"_s));
            ASSERT_TRUE(waitUntil([&] { return !abierto || !abierto->isVisible(); })) << paso.campo;
            // The chosen day reaches the range once the picker's task resumes.
            const bool desde = QLatin1String(paso.campo) == QLatin1String("campoDesde");
            // desde picks the end to look at. It is set by comparing QLatin1String values, since
            // comparing the bare char pointers would compare addresses and not text.
            EXPECT_TRUE(waitUntil([&] { return (desde ? rango->fechaInicio() : rango->fechaFin()).date() == paso.elegido; }))
                << paso.campo;
        }
        EXPECT_EQ(rango->fechaInicio().date(), QDate(2025, 1, 1));
        EXPECT_EQ(rango->fechaFin().date(), hoy.addDays(-1));
        ui_test::click(ui_test::find<QPushButton>(rango, u"aplicarFiltro"_s));
        // Until the filter is applied the new days live only in the picker; the payroll takes them
        // over after it closes, hence the wait.
        ASSERT_TRUE(waitUntil([&] { return nomina->fechaInicio() == QDate(2025, 1, 1); }));
        EXPECT_EQ(nomina->fechaFin(), hoy.addDays(-1));
        EXPECT_EQ(nomina->botonPeriodo()->text(), u"Periodo: 01 ene al "_s + dia(hoy.addDays(-1)));
        // The amounts do not depend on the dates.
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"base"_s)->text(), u"$3,000.00"_s);
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"propinas"_s)->text(), u"$450.00"_s);
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"neto"_s)->text(), u"$2,450.00"_s);
        // Dismissed, the picker changes nothing.
        ui_test::click(nomina->botonPeriodo());
        // Held by QPointer for the same reason as the day picker: closing may delete it.
        QPointer<ModalFiltroPeriodo> otra = contenido<ModalFiltroPeriodo>();
        ASSERT_TRUE(otra);
        EXPECT_EQ(otra->fechaInicio().date(), QDate(2025, 1, 1));
        // The start is moved to today first, so that the dismissal has a real change to throw
        // away. finish(0) closes without applying, and the payroll must still begin on 1 Jan 2025.
        otra->elegirInicio(hoy);
        otra->finish(0);
        ASSERT_TRUE(waitUntil([&] { return !otra || !otra->isVisible(); }));
        EXPECT_EQ(nomina->fechaInicio(), QDate(2025, 1, 1));
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_liquidar_nomina_periodo_390"_s);

        ui_test::click(ui_test::find<QPushButton>(nomina, u"confirmar"_s));
        // Given 15 seconds because the payment has to be recorded and the receipt sent through the
        // printer's port before a document appears.
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(15)));
        // The raw printer bytes are decoded to text and joined, so each search covers the whole
        // receipt; on failure the full text is printed.
        const QString recibo = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
        EXPECT_NE(recibo.indexOf(u"RECIBO DE NÓMINA"_s), -1) << recibo.toStdString();
        EXPECT_NE(recibo.indexOf(u"SALDO DEUDA RESTANTE:"_s), -1) << recibo.toStdString();
        // What remains of the loan: 2,000 - 1,050.
        EXPECT_NE(recibo.indexOf(u"$950.00"_s), -1) << recibo.toStdString();
        ASSERT_TRUE(waitUntil([&] { return nominas.nominas().size() == 1; }));

        const QJsonObject fila = be().queryOne(
            u"select (select count(*)::int from erp_nominas where id_negocio = $1::uuid) as nominas, "
            "(select monto::float8 from creditos_empleados where id_negocio = $1::uuid and subtipo = 'deduccion_nomina') as ded, "
            "(select balance::float8 from grupos_negocio where id_grupo = $2::uuid) as balance, "
            "(select sum(propinas)::float8 from erp_nominas where id_negocio = $1::uuid and id_empleado = $3) as propinas, "
            "(select fecha_inicio::text || ' ' || fecha_fin::text from erp_nominas where id_negocio = $1::uuid) as periodo"_s,
            {n, grupo, anaId()});
        EXPECT_EQ(fila.value("nominas").toInt(), 1);
        EXPECT_DOUBLE_EQ(fila.value("ded").toDouble(), 1050);
        // Only the net leaves the group. The 1,050 withheld stays in it: 10,000 - 2,450 = 7,550.
        EXPECT_DOUBLE_EQ(fila.value("balance").toDouble(), 7550);
        EXPECT_DOUBLE_EQ(fila.value("propinas").toDouble(), 450);  // paid: none owed any more
        EXPECT_EQ(fila.value("periodo").toString(), u"2025-01-01 "_s + hoy.addDays(-1).toString(Qt::ISODate));
        EXPECT_DOUBLE_EQ(testing_support::await(nominas.obtenerPropinasPendientes(anaId(), n)), 0);

        p.root->resize(1280, 800);
        // Tab 1 is the payment history. Its rows are counted through the view's model, so the list
        // need not be scrolled or painted.
        pantalla->setTab(1);
        ASSERT_TRUE(waitUntil([&] { return pantalla->nominas()->vista()->model()->rowCount() == 1; }));
        EXPECT_TRUE(ui_test::showsText(pantalla->nominas(), u"1 pago realizado"_s));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_nominas_1280"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_nominas_390"_s);
    }
    // Runs after the block has destroyed the program, so no open screen reacts to the rows going
    // away.
    limpiar();
}

// "Nuevo Colaborador" belongs to the staff tab: it opens the employee sheet empty over
// the screen, and the saved employee reaches the staff list by the holders' refresh.
TEST(PersonalPantallas, NuevoColaboradorAbreLaFichaVacia) {
    const QString n = cash_cut::negocio().id;
    // "57" plus eight digits makes a ten-digit phone. bounded excludes its upper limit, so the
    // number runs from 10000000 to 99999998 and never loses a digit.
    const QString telefono = u"57"_s + QString::number(10000000 + QRandomGenerator::global()->bounded(89999999));
    // Six digits from 700000 to 799998, which cannot meet the 222222 used to sign in.
    const QString pin = QString::number(700000 + QRandomGenerator::global()->bounded(99999));
    // The employee's id is not known before the save, so the random phone identifies the row for
    // deletion and, further down, the card.
    auto borrar = [&] {
        be().exec(u"delete from empleados_negocio where id_negocio = $1::uuid and telefono = $2"_s, {n, telefono});
    };
    borrar();
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        p.root->resize(390, 844);
        auto* pantalla = ErpPersonalScreen::crear(p.container());
        Navigator::navigatorKey()->push(pantalla);
        ASSERT_TRUE(waitUntil([&] { return tarjeta(pantalla->plantilla(), anaId()) != nullptr; }));
        // Taken after the push, so it already counts the personnel screen; the sheet must leave it
        // unchanged.
        const int paginas = Navigator::navigatorKey()->depth();
        // Tab 0 appears twice on purpose: the button has to come back after being hidden, not just
        // start out visible.
        for (const auto& [tab, visible] : {std::pair{0, true}, {1, false}, {2, false}, {0, true}}) {
            pantalla->setTab(tab);
            EXPECT_EQ(pantalla->botonNuevo()->isVisible(), visible) << tab;
        }
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_personal_boton_nuevo_390"_s);

        ui_test::click(pantalla->botonNuevo());
        auto* ficha = contenido<EmpleadoFormSheet>();
        ASSERT_NE(ficha, nullptr);
        EXPECT_FALSE(ficha->esEdicion());
        EXPECT_TRUE(ficha->campoNombre()->text().isEmpty());
        EXPECT_TRUE(ui_test::showsText(ficha, u"Crear empleado"_s));
        // A sheet over the screen, not another page.
        EXPECT_EQ(Navigator::navigatorKey()->depth(), paginas);
        EXPECT_EQ(Navigator::navigatorKey()->top(), pantalla);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_personal_nuevo_colaborador_390"_s);

        ficha->campoNombre()->setText(u"Lucía Nómina"_s);
        ui_test::typeText(ficha->campoTelefono(), telefono);
        ui_test::typeText(ficha->campoPin(), pin);
        QPointer<EmpleadoFormSheet> abierta(ficha);
        ui_test::click(ficha->botonGuardar());
        // A refused save keeps the sheet open and ends in this timeout. The last floating message
        // is printed because it may hold the reason.
        ASSERT_TRUE(waitUntil([&] { return abierta.isNull() || !abierta->isVisible(); }, std::chrono::seconds(20)))
            << FloatingMessages::lastText().toStdString();
        EmpleadoPersonalCard* nueva = nullptr;
        // The save closes the sheet before the new card is certain to be there, so the list is
        // polled. Matching by phone avoids a namesake.
        ASSERT_TRUE(waitUntil([&] {
            for (EmpleadoPersonalCard* c : pantalla->plantilla()->tarjetas())
                if (c->empleado().telefono == telefono) nueva = c;
            return nueva != nullptr;
        }, std::chrono::seconds(15)));
        EXPECT_EQ(nueva->empleado().nombre, u"Lucía Nómina"_s);
        EXPECT_EQ(EmpleadoPersonalCard::textoSueldo(nueva->empleado()), u"Sin configurar"_s);
        p.root->resize(1280, 800);
        // Brings the staff tab back to the top so that the picture does not depend on where the
        // list was left.
        for (QScrollArea* a : pantalla->plantilla()->findChildren<QScrollArea*>()) a->verticalScrollBar()->setValue(0);
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_personal_nuevo_1280"_s);
    }
    borrar();
}
