// Payroll and supplier screens over a business of their own: a payroll paid at 23:30 in
// Mexico City keeps that day and time everywhere it shows, the salary dialog never
// opens on defaults, the lists reload when pulled down, open dialogs' pickers follow
// their holders, and an expense booked from a supplier's detail counts as bought from it.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/utils/clock.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "payables_screens_support.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/creditos/empleado_credito_card.h"
#include "presentation/screens/erp/creditos/erp_credito_detalle_screen.h"
#include "presentation/screens/erp/creditos/erp_creditos_screen.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/screens/erp/creditos/personal_creditos_tab.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/pagos_habituales/erp_pagos_habituales_screen.h"
#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"
#include "presentation/screens/erp/personal/empleado_personal_card.h"
#include "presentation/screens/erp/personal/erp_personal_screen.h"
#include "presentation/screens/erp/personal/modal_configurar_salario.h"
#include "presentation/screens/erp/personal/modal_liquidar_nomina.h"
#include "presentation/screens/erp/personal/nominas_historial_view.h"
#include "presentation/screens/erp/personal/nominas_list_tab.h"
#include "presentation/screens/erp/personal/personal_list_tab.h"
#include "presentation/screens/erp/proveedores/erp_proveedor_detalle_screen.h"
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"
#include "presentation/screens/erp/proveedores/proveedor_card.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using payables_test::contenido;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// The shared business's cashier is the employee whose salary, loans and payrolls these tests
// write. Her id goes into the queries as plain text, while the business id is cast to uuid.
QString anaId() { return cash_cut::negocio().cajero; }
QString negocioId() { return cash_cut::negocio().id; }

// Removes what the tests write for this business. Rows that name a supplier go before the
// suppliers themselves. Tests that write data call it first as well as last, because a failed
// ASSERT returns from the test and skips the final call. Groups are not covered: a test that adds
// one to grupos_negocio must delete it itself.
void limpiar() {
    for (const char* sql : {
             "delete from creditos_empleados where id_negocio = $1::uuid",
             "delete from erp_nominas where id_negocio = $1::uuid",
             "delete from empleados_salarios where id_negocio = $1::uuid",
             "delete from erp_pagos_habituales where id_negocio = $1::uuid",
             "delete from erp_transacciones where id_negocio = $1::uuid and (etiquetas && array['nomina', 'prestamo_empleado']"
             " or id_proveedor is not null)",
             "delete from erp_categorias where id_negocio = $1::uuid and id_proveedor is not null",
             "delete from proveedores where id_negocio = $1::uuid",
             "update empleados_negocio set impresora = null where id_negocio = $1::uuid"})
        be().exec(QString::fromLatin1(sql), {negocioId()});
}

// Returns null while the employee has no card in the tab, which the waits use as the sign that the
// staff list has not loaded yet. Code that dereferences the result directly relies on such a wait
// having succeeded first.
EmpleadoPersonalCard* tarjeta(PersonalListTab* tab, const QString& id) {
    for (EmpleadoPersonalCard* c : tab->tarjetas())
        if (c->empleado().id == id) return c;
    return nullptr;
}

// The process runs in a zone for the life of the object.
class ZonaHoraria {
public:
    // Copies the old value into a string before calling setenv, since the pointer from getenv may
    // not survive the change. The call to tzset makes the C library take up the new zone. The
    // setting belongs to the whole process, so two of these objects must be nested, not
    // interleaved.
    explicit ZonaHoraria(const char* zona) {
        if (const char* tz = std::getenv("TZ")) anterior_ = tz;
        setenv("TZ", zona, 1);
        tzset();
    }
    // Puts the former zone back and calls tzset again, so that tests run later in the same process
    // convert times as before.
    ~ZonaHoraria() {
        if (anterior_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", anterior_.c_str(), 1);
        tzset();
    }

private:
    // Empty means that TZ was not set, in which case the destructor removes the variable instead
    // of setting it to an empty text.
    std::string anterior_;
};

// The back end refuses to read the business's stored pay settings to Marco
// alone, until the object goes; every other reader of the table is left alone.
class SalariosIlegibles {
public:
    // A restrictive policy is combined with the others by AND, so it widens nobody's access. For
    // another user or another business one of the first two conditions is true; for the admin's
    // own rows only the function is left, and it raises. The read therefore fails with an error
    // instead of returning no rows, which could pass for an employee without settings. The grant
    // is needed because the policy runs the function as the authenticated role. Replacing the
    // function and dropping the policy first lets the setup run over remains of an aborted run.
    SalariosIlegibles() {
        be().exec(u"create or replace function public.prueba_salarios_ilegibles() returns boolean language plpgsql "
                  "volatile as $$ begin raise exception 'lectura de salarios rechazada'; end $$"_s);
        be().exec(u"grant execute on function public.prueba_salarios_ilegibles() to authenticated"_s);
        be().exec(u"drop policy if exists prueba_salarios_ilegibles on public.empleados_salarios"_s);
        be().exec(u"create policy prueba_salarios_ilegibles on public.empleados_salarios as restrictive for select "
                  "to authenticated using (auth.uid() is distinct from '%1' or id_negocio <> '%2'::uuid "
                  "or public.prueba_salarios_ilegibles())"_s.arg(cash_cut::negocio().admin, negocioId()));
    }
    ~SalariosIlegibles() { deshacer(); }
    // May be called in the middle of a test and again by the destructor; the second call does
    // nothing. The policy is dropped before the function because PostgreSQL refuses to drop a
    // function that a policy still uses.
    void deshacer() {
        if (hecho_) return;
        hecho_ = true;
        be().exec(u"drop policy if exists prueba_salarios_ilegibles on public.empleados_salarios"_s);
        be().exec(u"drop function if exists public.prueba_salarios_ilegibles()"_s);
    }

private:
    // Set by the first deshacer, so that the destructor does not send the drops again.
    bool hecho_ = false;
};

}  // namespace

// Paid at 23:30 in Mexico City (UTC-6) the payroll is that day and time in the
// stored instant, in the history card and on both receipts; the ledger's expense
// keeps the same wall time. A balance in the employee's favour prints as no debt.
TEST(NominaHoraLocal, PagadaALas2330SeVeEsaFechaYHoraEnHistorialYRecibos) {
    // Declared first, so the zone is in place before any date is taken or converted, and is put
    // back only after everything else in the test has gone.
    const ZonaHoraria mexico("America/Mexico_City");
    limpiar();
    be().exec(u"insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, tope_retencion) "
              "values ($1, $2::uuid, 3000, 'quincenal', 50)"_s, {anaId(), negocioId()});
    // She paid 80 more than she was lent: the remaining debt is none, not -$80.00.
    be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) values "
              "($1::uuid, $2, 'cargo', 'prestamo', 20), ($1::uuid, $2, 'abono', 'abono_ventanilla', 100)"_s, {negocioId(), anaId()});
    FakeNetworkPrinter impresora;
    // The printer and this setting stand outside the inner block, so both outlive the program that
    // prints to them. The setting is made before the admin logs in.
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    // Yesterday, so that 23:30 has already passed whatever the hour at which the test runs.
    const QDate dia = QDate::currentDate().addDays(-1);
    {
        Programa p;
        // Holds the address of the program's messenger, so it is declared after the program and
        // destroyed before it.
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& nominas = c.get<NominasProvider>();
        auto& creditos = c.get<CreditosProvider>();
        p.root->resize(390, 844);
        auto* pantalla = ErpPersonalScreen::crear(c);
        Navigator::navigatorKey()->push(pantalla);
        // The settlement depends on both the salary and the debt, so it waits for the card to show
        // 3000 and for the credit list to be loaded and not empty. Opening it earlier could test a
        // dialog built on a base of 0 or on no known balance.
        ASSERT_TRUE(waitUntil([&] {
            EmpleadoPersonalCard* t = tarjeta(pantalla->plantilla(), anaId());
            return t && t->empleado().sueldoBase == 3000 && !creditos.isLoading() && !creditos.carteraEmpleados().isEmpty();
        }));
        // Set only once the first loads are over, and kept to the end of the block, so the
        // payment, the reload of the history and the reprint all run under it.
        const ScopedClock reloj(QDateTime(dia, QTime(23, 30)));
        pantalla->plantilla()->abrirNomina(tarjeta(pantalla->plantilla(), anaId())->empleado());
        auto* nomina = contenido<ModalLiquidarNomina>();
        ASSERT_NE(nomina, nullptr);
        // The tips arrive after the dialog is shown; confirming before that would settle a payroll
        // whose amounts are not complete.
        ASSERT_TRUE(waitUntil([&] { return nomina->propinasCargadas(); }));
        // A balance in her favour is no debt: no deduction is offered.
        EXPECT_FALSE(ui_test::find<QLabel>(nomina, u"deuda"_s)->isVisibleTo(nomina));
        EXPECT_FALSE(ui_test::find<QLineEdit>(nomina, u"deduccion"_s)->isVisibleTo(nomina));
        EXPECT_TRUE(ui_test::showsText(nomina, u"El colaborador no tiene créditos ni deudas pendientes."_s));
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_liquidar_nomina_sin_deuda_390"_s);
        ui_test::click(ui_test::find<QPushButton>(nomina, u"confirmar"_s));
        // Printing goes over a connection and gets a longer limit. If no document arrives, the
        // last floating message is printed with the failure, as it may tell why.
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(15)))
            << FloatingMessages::lastText().toStdString();

        // The same text is looked for on the first receipt and on the copy, so a reprint that took
        // the time of printing or another zone would not match.
        const QString fechaTicket = u"FECHA PAGO:  "_s + dia.toString(u"dd/MM/yyyy"_s) + u" 23:30"_s;
        const QString recibo = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
        EXPECT_NE(recibo.indexOf(fechaTicket), -1) << recibo.toStdString();

        // The payment is an instant and is converted to each zone, while the ledger's date is
        // formatted as it is stored. With a day of 14 March, local and ledger read 23:30 on the
        // 14th, and UTC, six hours ahead, reads 05:30 on the 15th. The left join keeps the
        // payroll's row even without a ledger entry, so a missing expense shows as an empty text
        // in libro.
        const QJsonObject fila = be().queryOne(
            u"select to_char(n.fecha_pago at time zone 'America/Mexico_City', 'YYYY-MM-DD HH24:MI') as local, "
            "to_char(n.fecha_pago at time zone 'UTC', 'YYYY-MM-DD HH24:MI') as utc, "
            "to_char(t.fecha, 'YYYY-MM-DD HH24:MI') as libro "
            "from erp_nominas n left join erp_transacciones t using (id_transaccion) where n.id_negocio = $1::uuid"_s,
            {negocioId()});
        const QString esperado = dia.toString(Qt::ISODate) + u" 23:30"_s;
        EXPECT_EQ(fila.value("local").toString(), esperado);
        EXPECT_EQ(fila.value("utc").toString(), dia.addDays(1).toString(Qt::ISODate) + u" 05:30"_s);
        EXPECT_EQ(fila.value("libro").toString(), esperado);

        // The history as read back from the back end, and its reprint.
        testing_support::await(nominas.cargarNominas(negocioId()));
        ASSERT_EQ(nominas.nominas().size(), 1);
        const Nomina leida = nominas.nominas().first();
        EXPECT_EQ(NominasHistorialView::textoFechaPago(leida),
                  AppLocale::locale().toString(dia, u"dd MMM"_s) + u", 23:30"_s);
        pantalla->setTab(1);
        ASSERT_TRUE(waitUntil([&] { return pantalla->nominas()->vista()->model()->rowCount() == 1; }));
        // The summary's totals are whole on a phone: one line each, cut only when too long.
        EXPECT_TRUE(waitUntil([&] {
            return ui_test::find<QLabel>(pantalla->nominas(), u"totalNeto"_s)->text() == u"$3,000.00"_s;
        })) << ui_test::find<QLabel>(pantalla->nominas(), u"totalNeto"_s)->text().toStdString();
        EXPECT_EQ(ui_test::find<QLabel>(pantalla->nominas(), u"totalDeducciones"_s)->text(), u"$0.00"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_nominas_hora_local_390"_s);
        p.root->resize(1280, 800);
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_nominas_hora_local_1280"_s);
        // The card's print button: its tooltip, then a tap that prints the copy.
        NominasHistorialView* vista = pantalla->nominas()->vista();
        // The print button is an area inside the list's item, not a widget of its own, so its
        // centre is worked out from the item's rectangle. This must come after the resize to 1280
        // by 800, which changes that rectangle.
        const QPoint boton = NominasHistorialView::botonImprimir(vista->visualRect(vista->model()->index(0, 0))).center();
        // The help event is sent straight to the viewport, so the tooltip appears without moving
        // the pointer and waiting for the hover delay.
        QHelpEvent ayuda(QEvent::ToolTip, boton, vista->viewport()->mapToGlobal(boton));
        QCoreApplication::sendEvent(vista->viewport(), &ayuda);
        EXPECT_EQ(QToolTip::text(), u"Reimprimir ticket térmico"_s);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, Qt::NoModifier, boton);
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 2; }, std::chrono::seconds(15)))
            << FloatingMessages::lastText().toStdString();
        const QString copia = EscPosDecoder::lines(impresora.documents().at(1)).join(u"\n"_s);
        EXPECT_NE(copia.indexOf(fechaTicket), -1) << copia.toStdString();
        // The search for $0.00 starts at the balance label, because the deductions total higher up
        // is zero as well and would satisfy a search over the whole receipt.
        const int saldo = copia.indexOf(u"SALDO DEUDA RESTANTE:"_s);
        ASSERT_NE(saldo, -1) << copia.toStdString();
        EXPECT_NE(copia.indexOf(u"$0.00"_s, saldo), -1) << copia.toStdString();
        EXPECT_EQ(copia.indexOf(u"-$80.00"_s), -1) << copia.toStdString();
    }
    limpiar();
}

// Another device takes most of Ana's debt while her settlement is open: the back end
// refuses the deduction the dialog proposed, the dialog reads the debt again and
// proposes what is left, and the second confirmation, under the same input's
// operation id, pays.
TEST(NominaDeudaCambiada, UnRechazoVuelveACalcularYElSegundoIntentoPaga) {
    limpiar();
    be().exec(u"insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, tope_retencion) "
              "values ($1, $2::uuid, 3000, 'quincenal', 50)"_s, {anaId(), negocioId()});
    // A loan of 2000 against a base of 3000 with a cap of 50 %: the cap allows 1500, less than the
    // debt, so the first proposal is decided by the cap and not by what is owed.
    be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) values "
              "($1::uuid, $2, 'cargo', 'prestamo', 2000)"_s, {negocioId(), anaId()});
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& creditos = c.get<CreditosProvider>();
        p.root->resize(390, 844);
        auto* pantalla = ErpPersonalScreen::crear(c);
        Navigator::navigatorKey()->push(pantalla);
        // Waits until Ana's entry carries the 2000, not just until loading ends, so that the
        // dialog makes its proposal from the full debt.
        ASSERT_TRUE(waitUntil([&] {
            EmpleadoPersonalCard* t = tarjeta(pantalla->plantilla(), anaId());
            if (!t || t->empleado().sueldoBase != 3000 || creditos.isLoading()) return false;
            for (const EmpleadoCartera& e : creditos.carteraEmpleados())
                if (e.id == anaId()) return e.totalCargos == 2000;
            return false;
        }));
        pantalla->plantilla()->abrirNomina(tarjeta(pantalla->plantilla(), anaId())->empleado());
        auto* nomina = contenido<ModalLiquidarNomina>();
        ASSERT_NE(nomina, nullptr);
        ASSERT_TRUE(waitUntil([&] { return nomina->propinasCargadas(); }));
        // This test sets up no printer, so the receipt is switched off and the outcome depends on
        // the settlement alone.
        ui_test::find<QCheckBox>(nomina, u"imprimir"_s)->setChecked(false);
        EXPECT_DOUBLE_EQ(nomina->propuesta().value(u"deduccionPrestamo"_s), 1500);

        // Written straight to the database once the proposal is made, so the dialog still holds
        // 1500 while only 2000 - 1950 = 50 is owed.
        be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) values "
                  "($1::uuid, $2, 'abono', 'abono_ventanilla', 1950)"_s, {negocioId(), anaId()});
        // Taken before the first confirmation, to compare with the id the dialog holds after the
        // refusal.
        const QString id = nomina->idOperacionActual();
        ui_test::click(ui_test::find<QPushButton>(nomina, u"confirmar"_s));
        // Only the beginning is compared, because what follows the prefix is the detail of the
        // error.
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText().startsWith(u"Error al liquidar nómina: "_s); }))
            << FloatingMessages::lastText().toStdString();
        // The proposal is now the smaller of the 1500 cap and the 50 still owed. It is polled
        // because the dialog reads the debt again after the message is posted.
        ASSERT_TRUE(waitUntil([&] { return nomina->propuesta().value(u"deduccionPrestamo"_s) == 50; }));
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"deuda"_s)->text(), u"Deuda: $50.00"_s);
        // Nothing was stored under the refused try's id: the same input keeps it, an edit takes another.
        EXPECT_EQ(nomina->idOperacionActual(), id);
        auto* bonos = ui_test::find<QLineEdit>(nomina, u"bonos"_s);
        bonos->setText(u"10"_s);
        EXPECT_NE(nomina->idOperacionActual(), id);
        // Takes the trial bonus of 10 out again, so that the payroll confirmed below pays the
        // salary alone.
        bonos->setText(u"0.00"_s);
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_nomina_deuda_releida_390"_s);

        ui_test::click(ui_test::find<QPushButton>(nomina, u"confirmar"_s));
        ASSERT_TRUE(waitUntil([&] {
            return FloatingMessages::lastText() == u"Nómina liquidada y asentada en el ERP con éxito."_s;
        })) << FloatingMessages::lastText().toStdString();
        // A count of 1 shows that the refused try left no payroll behind. The debt ends at 2000 -
        // 1950 - 50 = 0, so the deduction was booked as a payment exactly once.
        const QJsonObject fila = be().queryOne(
            u"select (select count(*)::int from erp_nominas where id_negocio = $1::uuid and id_empleado = $2) as pagos, "
            "(select deduccion_prestamos::float8 from erp_nominas where id_negocio = $1::uuid and id_empleado = $2) as deduccion, "
            "(select coalesce(sum(case when tipo = 'cargo' then monto else -monto end), 0)::float8 from creditos_empleados "
            " where id_negocio = $1::uuid and id_empleado = $2) as deuda"_s, {negocioId(), anaId()});
        EXPECT_EQ(fila.value("pagos").toInt(), 1);
        EXPECT_DOUBLE_EQ(fila.value("deduccion").toDouble(), 50);
        EXPECT_DOUBLE_EQ(fila.value("deuda").toDouble(), 0);
    }
    limpiar();
}

// Unreadable stored settings keep the salary and payroll dialogs shut (defaults would
// overwrite them, or pay a salary of 0);
// once readable it opens on them, at phone width as a dialog, and a cap of 33 %
// (off the slider's steps of 5) is saved back unchanged.
TEST(SalarioGuardado, NoAbreSinLoGuardadoYConservaUnTopeFueraDeLosPasos) {
    limpiar();
    be().exec(u"insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, tope_retencion) "
              "values ($1, $2::uuid, 4200, 'mensual', 33)"_s, {anaId(), negocioId()});
    {
        // Created before the program, so even the first read of the salaries after the login
        // fails.
        SalariosIlegibles ilegibles;
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& nominas = c.get<NominasProvider>();
        p.root->resize(390, 844);
        auto* pantalla = ErpPersonalScreen::crear(c);
        Navigator::navigatorKey()->push(pantalla);
        // Gives the screen time to start its loads; without it, the check that nothing is loading
        // could pass before any load had begun. The staff list comes through all the same, since
        // only the salary table is blocked, and that gives the test a card to open the dialogs
        // from.
        testing_support::pump(std::chrono::milliseconds(50));
        ASSERT_TRUE(waitUntil([&] { return tarjeta(pantalla->plantilla(), anaId()) != nullptr && !nominas.isLoading(); }));
        ASSERT_FALSE(nominas.salariosConocidos(negocioId()));

        // Neither the salary dialog nor a settlement (it would pay a base of 0) opens.
        testing_support::await(pantalla->plantilla()->abrirSalario(tarjeta(pantalla->plantilla(), anaId())->empleado()));
        EXPECT_EQ(FloatingMessages::lastText(), PersonalListTab::kSalariosDesconocidos);
        FloatingMessages::info(u"(marca)"_s, 1);  // the next refusal must post its own message
        testing_support::await(pantalla->plantilla()->abrirNomina(tarjeta(pantalla->plantilla(), anaId())->empleado()));
        EXPECT_EQ(FloatingMessages::lastText(), PersonalListTab::kSalariosDesconocidos);
        // A message alone would not prove that nothing opened, so every widget in the application
        // is checked for a visible dialog of either kind.
        for (QWidget* w : QApplication::allWidgets()) {
            EXPECT_FALSE(qobject_cast<ModalConfigurarSalario*>(w) && w->isVisible());
            EXPECT_FALSE(qobject_cast<ModalLiquidarNomina*>(w) && w->isVisible());
        }

        // Makes the table readable in the middle of the test. The program is not restarted and
        // nothing is reloaded by hand, so the next attempt must fetch the settings itself.
        ilegibles.deshacer();
        pantalla->plantilla()->abrirSalario(tarjeta(pantalla->plantilla(), anaId())->empleado());
        auto* salario = contenido<ModalConfigurarSalario>();
        ASSERT_NE(salario, nullptr);
        auto* dialogo = ui_test::visibleTopLevel<AdaptiveDialog>();
        ASSERT_NE(dialogo, nullptr) << "a dialog at phone width, not a sheet";
        EXPECT_EQ(dialogo->content(), salario);
        EXPECT_EQ(ui_test::find<QLineEdit>(salario, u"sueldo"_s)->text(), u"4200.00"_s);
        EXPECT_EQ(ui_test::find<QComboBox>(salario, u"periodo"_s)->currentData().toString(), u"mensual"_s);
        // The label must show the stored 33 and not the nearest step of the slider, which would be
        // 35.
        EXPECT_EQ(ui_test::find<QLabel>(salario, u"tope"_s)->text(), u"33% del sueldo"_s);
        FloatingMessages::hideAll();  // the refusals' notice above is not this dialog's
        ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_salario_guardado_390"_s);
        ui_test::click(ui_test::find<QPushButton>(salario, u"guardar"_s));
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Configuración salarial actualizada correctamente."_s; }));
        // All three values are read back after an untouched save: a cap moved to 35, a period put
        // back to a default or a base of 0 would each show here.
        const QJsonObject fila = be().queryOne(
            u"select tope_retencion::float8 as tope, periodo_pago, sueldo_base::float8 as sueldo from empleados_salarios "
            "where id_empleado = $1 and id_negocio = $2::uuid"_s, {anaId(), negocioId()});
        EXPECT_DOUBLE_EQ(fila.value("tope").toDouble(), 33);
        EXPECT_EQ(fila.value("periodo_pago").toString(), u"mensual"_s);
        EXPECT_DOUBLE_EQ(fila.value("sueldo").toDouble(), 4200);
    }
    limpiar();
}

// Ana's paying group is one the console has not read yet: the salary dialog saved
// untouched keeps it instead of clearing it, and once the console reads the group
// an open settlement lists and chooses it.
TEST(SalarioGuardado, UnGrupoQueLaConsolaAunNoLeeNoSeBorra) {
    limpiar();
    // A new id on each run, so a group left behind by a failed run cannot clash with this one.
    const QString grupo = BackendFixture::newUuid();
    be().exec(u"insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, tope_retencion) "
              "values ($1, $2::uuid, 1800, 'semanal', 50)"_s, {anaId(), negocioId()});
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& erp = c.get<ErpProvider>();
        auto& nominas = c.get<NominasProvider>();
        p.root->resize(1280, 800);
        auto* pantalla = ErpPersonalScreen::crear(c);
        Navigator::navigatorKey()->push(pantalla);
        // Waits for the group list to be loaded, not just for the salary, because the group
        // inserted next must arrive after that read to be unknown to the console.
        ASSERT_TRUE(waitUntil([&] {
            EmpleadoPersonalCard* t = tarjeta(pantalla->plantilla(), anaId());
            return t && t->empleado().sueldoBase == 1800 && erp.state().status == ErpStatus::loaded && !nominas.isLoading();
        }));
        // Written by another device after the console read its groups.
        be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
                  "'Sucursal Sur', 0)"_s, {grupo, negocioId()});
        be().exec(u"update empleados_salarios set id_grupo = $1::uuid where id_empleado = $2 and id_negocio = $3::uuid"_s,
                  {grupo, anaId(), negocioId()});
        // Reloads the payroll side only: the employee now carries the group's id while the list of
        // groups is still the old one, which is the state this test needs.
        testing_support::await(nominas.cargarNominas(negocioId()));
        ASSERT_EQ(tarjeta(pantalla->plantilla(), anaId())->empleado().idGrupo, grupo);

        pantalla->plantilla()->abrirSalario(tarjeta(pantalla->plantilla(), anaId())->empleado());
        // A guarded pointer, which turns null if the dialog is deleted on closing, so the wait for
        // it to go can test both cases.
        QPointer<ModalConfigurarSalario> salario = contenido<ModalConfigurarSalario>();
        ASSERT_NE(salario, nullptr);
        auto* combo = ui_test::find<QComboBox>(salario, u"grupo"_s);
        ASSERT_LT(combo->findData(grupo), 0) << "the console does not list it yet";
        ui_test::click(ui_test::find<QPushButton>(salario, u"guardar"_s));
        ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Configuración salarial actualizada correctamente."_s; }));
        // The picker could not show the group, so a save that took the value from the picker alone
        // would have stored something else here.
        EXPECT_EQ(be().queryOne(u"select id_grupo::text as g from empleados_salarios where id_empleado = $1 "
                                "and id_negocio = $2::uuid"_s, {anaId(), negocioId()}).value("g").toString(), grupo);

        ASSERT_TRUE(waitUntil([&] { return salario.isNull() || !salario->isVisible(); }));
        // The settlement shows the main account until the console reads her group, then that group.
        ASSERT_TRUE(waitUntil([&] { return !nominas.isLoading(); }));
        pantalla->plantilla()->abrirNomina(tarjeta(pantalla->plantilla(), anaId())->empleado());
        QPointer<ModalLiquidarNomina> nomina = contenido<ModalLiquidarNomina>();
        ASSERT_NE(nomina, nullptr);
        combo = ui_test::find<QComboBox>(nomina, u"grupo"_s);
        EXPECT_EQ(combo->currentText(), u"Matriz / General"_s);
        // The groups are read while the settlement is open. The picker must then change from the
        // main account to Ana's group by itself, without the dialog being opened again.
        testing_support::await(erp.cargarDatos(negocioId(), true));
        EXPECT_TRUE(waitUntil([&] { return combo->currentData().toString() == grupo; }));
        EXPECT_EQ(combo->currentText(), u"Sucursal Sur"_s);
        // Closes the settlement without confirming it, so no payroll is stored.
        nomina->finish(0);
        ASSERT_TRUE(waitUntil([&] { return nomina.isNull() || !nomina->isVisible(); }));
    }
    limpiar();
    // Comes after the cleanup, which has removed the salary row that refers to this group.
    be().exec(u"delete from grupos_negocio where id_grupo = $1::uuid"_s, {grupo});
}

// Pulling a list down reloads what another device wrote meanwhile.
TEST(ListasDeLaConsola, TirarHaciaAbajoTraeLoEscritoEnOtroDispositivo) {
    limpiar();
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& creditos = c.get<CreditosProvider>();
        p.root->resize(390, 844);
        // The screen's own first loads are over: what is written next only a reload brings.
        auto asentada = [&] {
            testing_support::pump(std::chrono::milliseconds(50));
            waitUntil([&] {
                return !creditos.isLoading() && !c.get<NominasProvider>().isLoading() &&
                       !c.get<EmpleadosProvider>().state().isLoading && !c.get<PagosHabitualesProvider>().isLoading() &&
                       c.get<ErpProvider>().state().status != ErpStatus::loading;
            });
        };
        // Null when Ana has no card in the list, which the arrival checks read as not there yet.
        auto deAna = [&](const QList<EmpleadoCreditoCard*>& cards) -> EmpleadoCreditoCard* {
            for (EmpleadoCreditoCard* card : cards)
                if (card->cartera().id == anaId()) return card;
            return nullptr;
        };
        // The loan shared by the four cases that watch a credit balance. Their arrival checks look
        // for this same 123, so the amounts must change together.
        const QString prestamo = u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
                                 "values ($1::uuid, $2, 'cargo', 'prestamo', 123)"_s;
        // One list to test. The loop runs abrir, then escribir, expects llego to be false,
        // refreshes through refresco and expects llego to be true. The page travels as a plain
        // QWidget and several functions cast it back without a check, so each case must use the
        // type that its own abrir pushes.
        struct Caso {
            const char* lista;
            std::function<QWidget*()> abrir;  // pushed, its first load done
            std::function<void()> escribir;   // what another device writes
            std::function<PullToRefresh*(QWidget*)> refresco;
            std::function<bool(QWidget*)> llego;
        };
        const std::vector<Caso> casos = {
            {"pagos habituales",
             [&] {
                 auto* s = ErpPagosHabitualesScreen::crear(c);
                 Navigator::navigatorKey()->push(s);
                 asentada();
                 return s;
             },
             [&] { be().exec(u"insert into erp_pagos_habituales (id_negocio, nombre, monto_estimado) values ($1::uuid, 'Internet', 499)"_s, {negocioId()}); },
             [](QWidget* w) { return static_cast<ErpPagosHabitualesScreen*>(w)->refresco(); },
             [](QWidget* w) { return static_cast<ErpPagosHabitualesScreen*>(w)->tarjetas().size() == 1; }},
            {"historial de nóminas",
             [&] {
                 auto* s = ErpPersonalScreen::crear(c);
                 Navigator::navigatorKey()->push(s);
                 // The tab is chosen before the wait, so a load that it starts is over by the time
                 // the new payroll is written.
                 s->setTab(1);
                 asentada();
                 return s;
             },
             [&] {
                 be().exec(u"insert into erp_nominas (id_negocio, id_empleado, fecha_inicio, fecha_fin, sueldo_base, "
                           "total_percepciones, sueldo_neto) values ($1::uuid, $2, current_date - 14, current_date, 1000, 1000, 1000)"_s,
                           {negocioId(), anaId()});
             },
             [](QWidget* w) { return static_cast<ErpPersonalScreen*>(w)->nominas()->refresco(); },
             [](QWidget* w) { return static_cast<ErpPersonalScreen*>(w)->nominas()->vista()->model()->rowCount() == 1; }},
            {"plantilla",
             [&] {
                 auto* s = ErpPersonalScreen::crear(c);
                 Navigator::navigatorKey()->push(s);
                 asentada();
                 return s;
             },
             [&] { be().exec(prestamo, {negocioId(), anaId()}); },
             [](QWidget* w) { return static_cast<ErpPersonalScreen*>(w)->plantilla()->refresco(); },
             [](QWidget* w) {
                 // Reads the label on the card and not the credit holder, so the case passes only
                 // when the new balance has reached the screen. A missing card or label counts as
                 // not arrived.
                 EmpleadoPersonalCard* t = tarjeta(static_cast<ErpPersonalScreen*>(w)->plantilla(), anaId());
                 auto* l = t ? t->findChild<QLabel*>(u"credito"_s) : nullptr;
                 return l && l->text() == u"$123.00"_s;
             }},
            {"créditos a colaboradores",
             [&] {
                 auto* s = ErpCreditosScreen::crear(c);
                 Navigator::navigatorKey()->push(s);
                 asentada();
                 return s;
             },
             [&] { be().exec(prestamo, {negocioId(), anaId()}); },
             [](QWidget* w) { return static_cast<ErpCreditosScreen*>(w)->refresco(); },
             [&](QWidget* w) {
                 EmpleadoCreditoCard* t = deAna(static_cast<ErpCreditosScreen*>(w)->tarjetas());
                 return t && t->cartera().totalCargos == 123;
             }},
            {"detalle del colaborador",
             [&] {
                 // This screen is built from an existing credit entry, so the loads must be over
                 // before Ana's is looked up. The copy handed over predates the loan, and the
                 // later check on actual() shows that the screen moved on from it.
                 asentada();
                 EmpleadoCartera ana;
                 for (const EmpleadoCartera& e : creditos.carteraEmpleados())
                     if (e.id == anaId()) ana = e;
                 auto* s = new ErpCreditoDetalleScreen(c, ana);
                 Navigator::navigatorKey()->push(s);
                 return s;
             },
             [&] { be().exec(prestamo, {negocioId(), anaId()}); },
             [](QWidget* w) { return static_cast<ErpCreditoDetalleScreen*>(w)->refresco(); },
             [](QWidget* w) { return static_cast<ErpCreditoDetalleScreen*>(w)->actual().totalCargos == 123; }},
            {"préstamos del personal",
             [&] {
                 auto* s = ErpPersonalScreen::crear(c);
                 Navigator::navigatorKey()->push(s);
                 s->setTab(2);
                 asentada();
                 return s;
             },
             [&] { be().exec(prestamo, {negocioId(), anaId()}); },
             [](QWidget* w) { return w->findChild<PersonalCreditosTab*>()->refresco(); },
             [&](QWidget* w) {
                 EmpleadoCreditoCard* t = deAna(w->findChild<PersonalCreditosTab*>()->tarjetas());
                 return t && t->cartera().totalCargos == 123;
             }},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.lista);
            // Several cases write the same loan. Without the cleanup the second would read 246
            // instead of 123, and without reloading the credits the holder could still show the
            // 123 of the case before, so that the arrival check passed too early.
            limpiar();
            testing_support::await(creditos.cargarCartera(negocioId()));
            QWidget* pantalla = caso.abrir();
            caso.escribir();
            // Shows that the list does not follow the database by itself. Otherwise the check
            // after the refresh would prove nothing about pulling down.
            ASSERT_FALSE(caso.llego(pantalla)) << "seen before any reload";
            PullToRefresh* refresco = caso.refresco(pantalla);
            ASSERT_NE(refresco, nullptr);
            testing_support::await(refresco->refrescar(), std::chrono::seconds(15));
            EXPECT_TRUE(waitUntil([&] { return caso.llego(pantalla); }));
            // Takes the page away before the next case, so the screens do not pile up; the short
            // pump lets pending events run before the data is cleared again.
            Navigator::navigatorKey()->popPage(pantalla);
            testing_support::pump(std::chrono::milliseconds(20));
        }
    }
    limpiar();
}

// While a dialog is open its pickers follow their holders: a group another device
// creates joins the payroll's and the staff movement's account pickers (the choice
// made stays), and a loan written elsewhere shows in the employee picker's balance.
TEST(DialogosAbiertos, SusSelectoresSiguenASusHolders) {
    limpiar();
    // One id serves every round, so each round must delete the group left by the one before it and
    // reload, or the picker would already list it.
    const QString nuevo = BackendFixture::newUuid();
    auto quitarGrupo = [&] { be().exec(u"delete from grupos_negocio where id_grupo = $1::uuid"_s, {nuevo}); };
    be().exec(u"insert into empleados_salarios (id_empleado, id_negocio, sueldo_base, periodo_pago, tope_retencion) "
              "values ($1, $2::uuid, 2500, 'semanal', 50)"_s, {anaId(), negocioId()});
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& erp = c.get<ErpProvider>();
        auto& creditos = c.get<CreditosProvider>();
        p.root->resize(1280, 800);
        testing_support::await(erp.cargarDatos(negocioId(), true));
        testing_support::await(creditos.cargarCartera(negocioId()));
        auto tieneGrupo = [&](QComboBox* box) { return box->findData(nuevo) >= 0; };

        // One dialog to test: how to open it, and the object name of the account picker inside it.
        struct Caso {
            const char* dialogo;
            std::function<QWidget*()> abrir;  // the dialog's body, shown
            const char* combo;
        };
        // Filled in by the first case and used again by the second, which opens the salary dialog
        // on the same page. The cases therefore depend on their order, and the first cannot be
        // removed alone.
        ErpPersonalScreen* personal = nullptr;
        ErpCreditosScreen* cartera = nullptr;
        const std::vector<Caso> casos = {
            {"liquidar nómina",
             [&]() -> QWidget* {
                 personal = ErpPersonalScreen::crear(c);
                 Navigator::navigatorKey()->push(personal);
                 // EXPECT is used because ASSERT returns nothing and cannot stand in a function
                 // that has to return a widget.
                 EXPECT_TRUE(waitUntil([&] {
                     EmpleadoPersonalCard* t = tarjeta(personal->plantilla(), anaId());
                     return t && t->empleado().sueldoBase == 2500;
                 }));
                 personal->plantilla()->abrirNomina(tarjeta(personal->plantilla(), anaId())->empleado());
                 return contenido<ModalLiquidarNomina>();
             },
             "grupo"},
            {"configuración salarial",
             [&]() -> QWidget* {
                 personal->plantilla()->abrirSalario(tarjeta(personal->plantilla(), anaId())->empleado());
                 return contenido<ModalConfigurarSalario>();
             },
             "grupo"},
            {"movimiento de colaborador",
             [&]() -> QWidget* {
                 cartera = ErpCreditosScreen::crear(c);
                 Navigator::navigatorKey()->push(cartera);
                 cartera->abrirMovimiento();
                 return contenido<ModalMovimientoEmpleado>();
             },
             "grupo"},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.dialogo);
            quitarGrupo();
            testing_support::await(erp.cargarDatos(negocioId(), true));
            // Guarded, because the dialog may be deleted after it is closed and the wait at the
            // end of the round still asks about it.
            QPointer<QWidget> dialogo = caso.abrir();
            ASSERT_NE(dialogo, nullptr);
            auto* box = ui_test::find<QComboBox>(dialogo, QString::fromLatin1(caso.combo));
            ASSERT_NE(box, nullptr);
            ASSERT_FALSE(tieneGrupo(box));
            // Remembered before the new group arrives, to tell a choice that must be kept from a
            // picker that had no value yet.
            const QVariant antes = box->currentData();
            be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
                      "'Sucursal Norte', 0)"_s, {nuevo, negocioId()});
            testing_support::await(erp.cargarDatos(negocioId(), true));
            EXPECT_TRUE(waitUntil([&] { return tieneGrupo(box); }));
            // A choice made stays; a picker that held none yet may take the group that arrived.
            if (antes.isValid()) EXPECT_EQ(box->currentData(), antes) << "the choice made stays";

            // Only the staff movement has an employee picker. Its balances come from the credits
            // holder and not from the ERP data, so they need a write and a reload of their own.
            if (auto* mov = qobject_cast<ModalMovimientoEmpleado*>(dialogo.data())) {
                auto* empleados = ui_test::find<QComboBox>(mov, u"empleado"_s);
                ASSERT_NE(empleados, nullptr);
                be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
                          "values ($1::uuid, $2, 'cargo', 'prestamo', 321)"_s, {negocioId(), anaId()});
                testing_support::await(creditos.cargarCartera(negocioId()));
                // Looked up by the employee's id, since the text of the entry contains the balance
                // that is about to be checked.
                const int ana = empleados->findData(anaId());
                ASSERT_GE(ana, 0);
                EXPECT_TRUE(empleados->itemText(ana).endsWith(u"Saldo: $321.00"_s)) << empleados->itemText(ana).toStdString();
                mov->finish(0);
            } else {
                // An unchecked cast: a case added to the table must open a body that derives from
                // AdaptiveContent.
                static_cast<AdaptiveContent*>(dialogo.data())->finish(0);
            }
            // Waits for the dialog to go, so that the next round does not start with the old one
            // still on screen.
            ASSERT_TRUE(waitUntil([&] { return dialogo.isNull() || !dialogo->isVisible(); }));
        }
    }
    quitarGrupo();
    limpiar();
}

// The staff card names a missing phone and the screen's "Centro: …" opens the group picker.
TEST(PersonalPantallas, SinTelefonoVinculadoYCentroQueAbreElSelector) {
    Empleado sinTelefono;
    sinTelefono.id = u"e-1"_s;
    sinTelefono.nombre = u"Rosa"_s;
    // These two cards are built on their own, without a program or a login, so the phone text
    // depends only on the employee passed in.
    EmpleadoPersonalCard sola(sinTelefono, std::nullopt, u"Matriz / General"_s);
    EXPECT_EQ(ui_test::find<QLabel>(&sola, u"telefono"_s)->text(), u"Sin teléfono vinculado"_s);
    EXPECT_FALSE(ui_test::find<QLabel>(&sola, u"iconoTelefono"_s)->pixmap().isNull());
    sinTelefono.telefono = u"+525500000009"_s;
    EmpleadoPersonalCard con(sinTelefono, std::nullopt, u"Matriz / General"_s);
    EXPECT_EQ(ui_test::find<QLabel>(&con, u"telefono"_s)->text(), u"+525500000009"_s);

    Programa p;
    ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
    p.root->resize(390, 844);
    auto* pantalla = ErpPersonalScreen::crear(p.container());
    Navigator::navigatorKey()->push(pantalla);
    auto* centro = ui_test::find<QPushButton>(pantalla, u"centroCostos"_s);
    ASSERT_NE(centro, nullptr);
    // The name comes from the ERP holder, so the check follows whichever group is active instead
    // of assuming the main account.
    EXPECT_EQ(centro->text(), u"Centro: "_s + p.container().get<ErpProvider>().nombreGrupoActivo());
    ui_test::click(centro);
    EXPECT_NE(contenido<ModalSelectorGrupo>(), nullptr);
}

// The staff KPIs: "Préstamos Activos" only while someone owes, rounded to whole pesos
// without grouping; the other two count every employee.
TEST(PersonalPantallas, KpiDePrestamosActivos) {
    // A null texto means that the loans figure must be hidden; otherwise it is the exact text
    // expected.
    struct Caso {
        const char* nombre;
        double prestamo;  // 0: none
        const char* texto;
    };
    // 1234.56 rounds up to 1235 and has four digits, so the one amount tests both the rounding and
    // the missing thousands separator.
    for (const Caso& caso : {Caso{"sin deudas", 0, nullptr}, Caso{"con deuda", 1234.56, "$1235"}}) {
        SCOPED_TRACE(caso.nombre);
        limpiar();
        // The amount is sent as text and cast to numeric. QString::number keeps six significant
        // digits, just enough for 1234.56; a larger sample such as 12345.67 would be stored as
        // 12345.7 and the wait below would never match.
        if (caso.prestamo > 0)
            be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) values "
                      "($1::uuid, $2, 'cargo', 'prestamo', $3::numeric)"_s, {negocioId(), anaId(), QString::number(caso.prestamo)});
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& creditos = c.get<CreditosProvider>();
        p.root->resize(390, 844);
        auto* pantalla = ErpPersonalScreen::crear(c);
        Navigator::navigatorKey()->push(pantalla);
        // With no debt the total is 0 before anything has loaded, so the card and the end of
        // loading are waited for as well.
        ASSERT_TRUE(waitUntil([&] {
            return tarjeta(pantalla->plantilla(), anaId()) != nullptr && !creditos.isLoading() &&
                   creditos.totalCarteraEmpleados() == caso.prestamo;
        }));
        // The expected totals come from the loaded staff, so the test does not depend on how many
        // employees the shared business has.
        const int todos = int(c.get<EmpleadosProvider>().empleados().size());
        auto* prestamos = ui_test::find<QLabel>(pantalla->plantilla(), u"kpiPrestamos"_s);
        EXPECT_EQ(prestamos->isVisibleTo(pantalla), caso.texto != nullptr);
        if (caso.texto) EXPECT_EQ(prestamos->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(ui_test::find<QLabel>(pantalla->plantilla(), u"kpiPlantilla"_s)->text(),
                  QString::number(todos) + u" colaboradores"_s);
        // Only the end is compared, because the number in front depends on how many of the shared
        // employees have a phone.
        EXPECT_TRUE(ui_test::find<QLabel>(pantalla->plantilla(), u"kpiTelefonos"_s)->text().endsWith(
            u" de "_s + QString::number(todos)));
        if (caso.texto) ui_test::screenshot(p.root.get(), {390, 844}, u"erp_personal_kpis_390"_s);
    }
    limpiar();
}

// "Registrar Gasto" on the detail of a supplier just created opens the movement screen
// on its mirrored category; the expense carries the supplier and counts in "Total
// comprado"; a tap on the movement's card opens it again.
TEST(ProveedoresPantallas, GastoDesdeElDetalleCuentaEnElTotalComprado) {
    limpiar();
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& erp = c.get<ErpProvider>();
        auto& proveedores = c.get<ProveedoresProvider>();
        p.root->resize(390, 844);
        testing_support::await(erp.cargarDatos(negocioId(), true));
        auto* directorio = ErpProveedoresScreen::crear(c);
        Navigator::navigatorKey()->push(directorio);
        // The directory must have taken up this business before the supplier is created, so that
        // the new one is added to the list it shows.
        ASSERT_TRUE(waitUntil([&] { return proveedores.idNegocio() == negocioId(); }));
        const QString nombre = u"Lácteos del Valle"_s;
        ASSERT_TRUE(testing_support::await(proveedores.crear(negocioId(), nombre, std::nullopt)).has_value());
        ProveedorCard* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (ProveedorCard* t : directorio->tarjetas())
                if (t->proveedor().nombre == nombre) card = t;
            return card != nullptr;
        }));
        // A copy, so the steps below do not depend on the card object that is on screen now.
        const Proveedor guardado = card->proveedor();
        // The test inserts no category itself: this one must have come into being with the
        // supplier, linked to it by id_proveedor.
        const QString espejo = be().queryOne(u"select id_categoria_erp::text as id from erp_categorias "
                                             "where id_proveedor = $1::uuid"_s, {guardado.idProveedor})
                                   .value("id").toString();
        ASSERT_FALSE(espejo.isEmpty()) << "the supplier's mirrored category";
        // Fixes the starting point: the category is stored but not yet in the console's list, so
        // finding it on the movement screen later shows that it was fetched on the way.
        for (const ErpCategoria& cat : erp.categorias())
            ASSERT_NE(cat.idCategoriaErp, espejo) << "the console does not hold it yet";

        // Straight after creating it: the console reads the new category before the screen opens.
        directorio->abrirDetalle(guardado);
        auto* detalle = qobject_cast<ErpProveedorDetalleScreen*>(Navigator::navigatorKey()->top());
        ASSERT_NE(detalle, nullptr);
        // Awaited because the category has to be read before the movement screen opens; only then
        // is the page on top the one to examine.
        testing_support::await(detalle->registrarGasto(), std::chrono::seconds(20));
        auto* mov = qobject_cast<ErpTransaccionScreen*>(Navigator::navigatorKey()->top());
        ASSERT_NE(mov, nullptr);
        // Checked on its own first, since the next line dereferences the optional.
        ASSERT_TRUE(mov->categoriaPrincipal().has_value());
        EXPECT_EQ(mov->categoriaPrincipal()->idCategoriaErp, espejo);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_gasto_proveedor_390"_s);
        // Only the amount is filled in. The supplier and the category must come from the way the
        // screen was opened.
        mov->monto()->setText(u"845.50"_s);
        testing_support::await(mov->guardarTransaccion(), std::chrono::seconds(20));
        // A save that works closes the movement and brings the detail back to the top. If it does
        // not, the page stays and the last message is printed with the failure.
        ASSERT_TRUE(waitUntil([&] { return Navigator::navigatorKey()->top() == detalle; }))
            << FloatingMessages::lastText().toStdString();
        // Adds up the stored expenses by supplier, which shows that the link itself was saved and
        // not only the category. With no such expense, coalesce gives 0 and the comparison fails
        // plainly.
        EXPECT_DOUBLE_EQ(be().queryOne(u"select coalesce(sum(monto), 0)::float8 as s from erp_transacciones "
                                       "where id_proveedor = $1::uuid"_s, {guardado.idProveedor}).value("s").toDouble(),
                         845.5);
        // The card must appear without a reload by the test, and the total beside it must already
        // include the new expense.
        ASSERT_TRUE(waitUntil([&] { return detalle->tarjetasMovimiento().size() == 1; }));
        EXPECT_EQ(ui_test::find<QLabel>(detalle, u"totalProveedor"_s)->text(), u"$845.50"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_proveedor_detalle_gasto_390"_s);
        p.root->resize(1280, 800);
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_proveedor_detalle_gasto_1280"_s);

        ui_test::click(detalle->tarjetasMovimiento().first());
        auto* abierto = qobject_cast<ErpTransaccionScreen*>(Navigator::navigatorKey()->top());
        ASSERT_NE(abierto, nullptr);
        // An exact comparison is fine here, because 845.5 can be held in binary without rounding.
        EXPECT_EQ(abierto->montoActual(), 845.5);
        // The pages are closed from the top down, the movement and then the detail, which leaves
        // the directory in front for the last check.
        Navigator::navigatorKey()->popPage(abierto);
        Navigator::navigatorKey()->popPage(detalle);
        // Nothing is pulled down or reloaded here: the directory's own card must come to show the
        // expense. It is matched by the supplier's id and searched for again at each poll.
        ASSERT_TRUE(waitUntil([&] {
            for (ProveedorCard* t : directorio->tarjetas())
                if (t->proveedor().idProveedor == guardado.idProveedor)
                    return ui_test::showsText(t, u"$845.50"_s);
            return false;
        }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_proveedores_total_1280"_s);
    }
    limpiar();
}
