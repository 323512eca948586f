// Marco's afternoon in the finance console, one road through the real screens, holders
// and local back end: a supplier, a monthly rent settled twice, Ana's pay, a loan from
// the till, her payroll at phone width with the receipt, and her debt left.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "engine/plugin_registrar.h"
#include "escpos_decoder.h"
#include "fake_network_printer.h"
#include "payables_screens_support.h"
#include "plugins/plugin_registrations.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/creditos/empleado_credito_card.h"
#include "presentation/screens/erp/creditos/erp_creditos_screen.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/screens/erp/pagos_habituales/erp_pagos_habituales_screen.h"
#include "presentation/screens/erp/pagos_habituales/modal_ejecutar_pago_habitual.h"
#include "presentation/screens/erp/pagos_habituales/modal_pago_habitual_form.h"
#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"
#include "presentation/screens/erp/personal/empleado_personal_card.h"
#include "presentation/screens/erp/personal/erp_personal_screen.h"
#include "presentation/screens/erp/personal/modal_configurar_salario.h"
#include "presentation/screens/erp/personal/modal_liquidar_nomina.h"
#include "presentation/screens/erp/personal/personal_list_tab.h"
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"
#include "presentation/screens/erp/proveedores/proveedor_card.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using payables_test::contenido;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// Ana is the seeded cashier; her id links the sale, the salary, the loan and the payroll of this
// road.
QString anaId() { return cash_cut::negocio().cajero; }
QString negocioId() { return cash_cut::negocio().id; }

// Wider than a single scenario: it empties this business's credits, payrolls, salaries, recurring
// payments and suppliers. It runs first and last, because a failed ASSERT_ leaves the test before
// the closing call.
void limpiar() {
    // Each statement takes the business id as its one parameter. The tag test uses array overlap,
    // so a posting with any one of the three tags goes. Categories tied to a supplier are deleted
    // before the suppliers. The test's sale is recognised by its 450 tip, so the amount here and
    // in the insert must change together.
    for (const char* sql : {
             "delete from creditos_empleados where id_negocio = $1::uuid",
             "delete from erp_nominas where id_negocio = $1::uuid",
             "delete from empleados_salarios where id_negocio = $1::uuid",
             "delete from erp_pagos_habituales where id_negocio = $1::uuid",
             "delete from erp_transacciones where id_negocio = $1::uuid and (etiquetas && array['nomina', 'pago_habitual', "
             "'prestamo_empleado'])",
             "delete from erp_categorias where id_negocio = $1::uuid and id_proveedor is not null",
             "delete from proveedores where id_negocio = $1::uuid",
             "delete from ventas where id_negocio = $1::uuid and propina = 450",
             "delete from grupos_negocio where id_negocio = $1::uuid and nombre = 'Restaurante'",
             "update empleados_negocio set impresora = null where id_negocio = $1::uuid"})
        be().exec(QString::fromLatin1(sql), {negocioId()});
    // The cash session opened for Marco is left to the shared helper, after the rows of this road
    // are gone.
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

// An option that is not found gives index -1 and clears the selection instead of failing here.
void elegir(QComboBox* c, const QString& texto) { c->setCurrentIndex(c->findText(texto)); }

// Being a template, it hands back the page with its own type, so callers can use its methods
// without a cast. The 50 ms pump lets the event loop run once the page is pushed, before the test
// looks for widgets in it.
template <class Screen>
Screen* abrir(Programa& p, Screen* s) {
    Navigator::navigatorKey()->push(s);
    testing_support::pump(std::chrono::milliseconds(50));
    return s;
}

}  // namespace

TEST(PayablesRoad, ProveedorRentaSalarioPrestamoNominaYDeuda) {
    limpiar();
    const QString grupo = BackendFixture::newUuid();
    const QString caja = BackendFixture::newUuid();
    // The balance checked along the road starts here: 10,000, then 7,600 after the two rents,
    // 5,600 after the loan and 3,150 after the payroll.
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
              "'Restaurante', 10000)"_s, {grupo, negocioId()});
    // The open session belongs to Marco, who signs in below; the loan must be booked in it as a
    // cash exit.
    be().exec(u"insert into cortes_caja (id_corte, id_negocio, id_usuario, nombre_usuario) values ($1::uuid, $2::uuid, $3, "
              "'Marco')"_s, {caja, negocioId(), cash_cut::negocio().admin});
    // A paid sale by Ana of 100 plus a 450 tip, hence the total of 550. Its tip is what the
    // payroll in step 5 must find pending.
    be().exec(u"insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, propina, id_usuario) "
              "values ($1::uuid, $2::uuid, 100, 550, 'Pagada', 450, $3)"_s, {BackendFixture::newUuid(), negocioId(), anaId()});
    // The printer is declared outside the program's block and before deMarco, which uses its port,
    // so it outlives both.
    FakeNetworkPrinter impresora;
    cash_cut::ImpresoraDeCaja deMarco(cash_cut::negocio().admin, impresora.port());
    // Asks the database each time, so the checks see what was stored and not what a screen holds.
    auto balance = [&] {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {grupo})
            .value("b").toDouble();
    };
    {
        Programa p;
        // The line printer plugin is registered on the program's messenger before sign-in, so it
        // is in place when the payroll prints its receipt.
        PluginRegistrar lineas(u"LinePrinterPlugin"_s, &p.app.messenger(), nullptr);
        LinePrinterPluginRegisterWithRegistrar(&lineas);
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        AppContainer& c = p.container();
        auto& erp = c.get<ErpProvider>();
        p.root->resize(1280, 800);
        erp.cargarDatos(negocioId(), true);
        // The rent, salary and loan forms below all choose "Restaurante" from a combo, so the
        // groups must be loaded before any of them opens.
        ASSERT_TRUE(waitUntil([&] { return !erp.grupos().isEmpty(); }));

        // 1. "Carnes Selectas", 15 days of credit: its card by the stream, its category stored.
        auto* directorio = abrir(p, ErpProveedoresScreen::crear(c));
        ui_test::click(ui_test::find<QWidget>(directorio, u"nuevoProveedor"_s));
        auto* fp = contenido<ModalProveedorForm>();
        ASSERT_NE(fp, nullptr);
        ui_test::find<QLineEdit>(fp, u"nombre"_s)->setText(u"Carnes Selectas"_s);
        ui_test::find<QLineEdit>(fp, u"telefono"_s)->setText(u"(55) 1234-5678"_s);
        ui_test::find<QLineEdit>(fp, u"diasCredito"_s)->setText(u"15"_s);
        ui_test::click(ui_test::find<QPushButton>(fp, u"guardar"_s));
        // The wait goes on both while the card is missing and while it is there without the
        // expected credit label. "15" typed in the form must read "Crédito 15d" on the card.
        ASSERT_TRUE(waitUntil([&] {
            for (ProveedorCard* card : directorio->tarjetas())
                if (card->proveedor().nombre == u"Carnes Selectas"_s)
                    return ui_test::find<QLabel>(card, u"credito"_s)->text() == u"Crédito 15d"_s;
            return false;
        }));
        // The expense category is checked in the database through the supplier it points to. It
        // has its own wait because the card's appearance does not prove that this row is written.
        // Being an EXPECT_, a failure is reported and the road goes on.
        EXPECT_TRUE(waitUntil([&] {
            return !be().queryOne(u"select 1 as x from erp_categorias c join proveedores p using (id_proveedor) "
                                  "where p.nombre = 'Carnes Selectas' and c.tipo = 'gasto'"_s).isEmpty();
        }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"road_payables_proveedores_1280"_s);
        // Each section takes its page off the navigator before the next one is pushed.
        Navigator::navigatorKey()->popPage(directorio);

        // 2. "Renta Local" 1,200 monthly on day 31 from 31 Jan 2028, paid by "Restaurante", settled twice.
        auto* pagos = abrir(p, ErpPagosHabitualesScreen::crear(c));
        ui_test::click(ui_test::find<QWidget>(pagos, u"nuevoPagoHabitual"_s));
        auto* fr = contenido<ModalPagoHabitualForm>();
        ASSERT_NE(fr, nullptr);
        ui_test::find<QLineEdit>(fr, u"nombre"_s)->setText(u"Renta Local"_s);
        ui_test::find<QLineEdit>(fr, u"monto"_s)->setText(u"1200.00"_s);
        elegir(ui_test::find<QComboBox>(fr, u"diaPago"_s), u"Día 31"_s);
        elegir(ui_test::find<QComboBox>(fr, u"grupo"_s), u"Restaurante"_s);
        // Starting on 31 January 2028 makes the first step land in a 29-day February.
        ui_test::find<QDateEdit>(fr, u"proximaFecha"_s)->setDate(QDate(2028, 1, 31));
        ui_test::click(ui_test::find<QPushButton>(fr, u"guardar"_s));
        ASSERT_TRUE(waitUntil([&] { return pagos->tarjetas().size() == 1; }));
        auto& store = c.get<PagosHabitualesProvider>();
        // These are the due dates after the first and the second settlement. The second returning
        // to the 31st shows that the shortened February date did not replace the agreed day.
        for (const QDate esperado : {QDate(2028, 2, 29), QDate(2028, 3, 31)}) {
            ui_test::click(ui_test::find<QWidget>(pagos->tarjetas().first(), u"registrarPago"_s));
            auto* pago = contenido<ModalEjecutarPagoHabitual>();
            ASSERT_NE(pago, nullptr);
            ui_test::click(ui_test::find<QPushButton>(pago, u"asentar"_s));
            // The provider must hold the advanced date before the next pass, or the second click
            // could act on the old occurrence.
            ASSERT_TRUE(waitUntil([&] { return !store.pagos().isEmpty() && store.pagos().first().proximaFecha.date() == esperado; }));
            ASSERT_TRUE(waitUntil([&] {
                return ui_test::showsText(p.root.get(), u"Egreso de $1200.00 asentado en el ERP y ciclo avanzado."_s);
            }));
        }
        // 10,000 - 2 × 1,200 = 7,600.
        EXPECT_DOUBLE_EQ(balance(), 7600);
        Navigator::navigatorKey()->popPage(pagos);

        // 3. Ana: 3,000 fortnightly, 30 %, "Restaurante".
        auto* personal = abrir(p, ErpPersonalScreen::crear(c));
        // Searches the current cards on each call, so no pointer is kept while the list changes.
        // The return type is written out because a card pointer and nullptr would not deduce to
        // one type.
        auto tarjetaAna = [&]() -> EmpleadoPersonalCard* {
            for (EmpleadoPersonalCard* card : personal->plantilla()->tarjetas())
                if (card->empleado().id == anaId()) return card;
            return nullptr;
        };
        ASSERT_TRUE(waitUntil([&] { return tarjetaAna() != nullptr; }));
        personal->plantilla()->abrirSalario(tarjetaAna()->empleado());
        auto* salario = contenido<ModalConfigurarSalario>();
        ASSERT_NE(salario, nullptr);
        ui_test::find<QLineEdit>(salario, u"sueldo"_s)->setText(u"3000"_s);
        elegir(ui_test::find<QComboBox>(salario, u"periodo"_s), u"Quincenal"_s);
        elegir(ui_test::find<QComboBox>(salario, u"grupo"_s), u"Restaurante"_s);
        // The slider moves in steps of 5 points: position 6 is the 30 % limit that the payroll
        // shows later.
        ui_test::find<QSlider>(salario, u"deslizadorTope"_s)->setValue(6);
        ui_test::click(ui_test::find<QPushButton>(salario, u"guardar"_s));
        // The card must show the salary after saving. If it does not, the message gives the group
        // chosen, the last notice shown and the salary stored, which tells a save that failed from
        // a list that did not refresh. These values are read just on failure.
        ASSERT_TRUE(waitUntil([&] { return tarjetaAna() && tarjetaAna()->empleado().sueldoBase == 3000; }))
            << "grupo elegido: " << ui_test::find<QComboBox>(salario, u"grupo"_s)->currentText().toStdString()
            << "; aviso: " << FloatingMessages::lastText().toStdString()
            << "; sueldo guardado: " << be().queryOne(u"select sueldo_base::float8 as s from empleados_negocio where id = $1"_s, {anaId()})
                                             .value(u"s"_s).toDouble();

        // 4. A 2,000 loan from "Restaurante" in Marco's open session: a cash exit.
        ASSERT_TRUE(waitUntil([&] { return c.get<CortesCajaProvider>().cortePropio().has_value(); }));
        personal->plantilla()->abrirCredito(tarjetaAna()->empleado());
        auto* mov = contenido<ModalMovimientoEmpleado>();
        ASSERT_NE(mov, nullptr);
        ui_test::find<QLineEdit>(mov, u"monto"_s)->setText(u"2000"_s);
        auto* g = ui_test::find<QComboBox>(mov, u"grupo"_s);
        // Chosen by the group's id, held as the item's data.
        g->setCurrentIndex(g->findData(grupo));
        ui_test::click(ui_test::find<QPushButton>(mov, u"guardar"_s));
        auto& creditos = c.get<CreditosProvider>();
        // The debt is read from the credits provider although the loan was made from the staff
        // page, so this also shows that the two stay in step.
        ASSERT_TRUE(waitUntil([&] {
            for (const EmpleadoCartera& e : creditos.carteraEmpleados())
                if (e.id == anaId()) return e.saldo() == 2000;
            return false;
        }));
        // Filtering by the session's id proves that the exit went into Marco's session and was
        // booked once.
        EXPECT_EQ(be().queryOne(u"select count(*)::int as n from movimientos_caja where id_corte = $1::uuid and tipo = 'salida' "
                                "and monto = 2000"_s, {caja}).value("n").toInt(), 1);
        // 7,600 - 2,000 = 5,600: the loan leaves the group's balance as well as the till.
        EXPECT_DOUBLE_EQ(balance(), 5600);

        // 5. Her payroll at 390 x 844: tips 450, bonus 50, 1,050 withheld, 2,450 paid, the receipt.
        p.root->resize(390, 844);
        personal->plantilla()->abrirNomina(tarjetaAna()->empleado());
        auto* nomina = contenido<ModalLiquidarNomina>();
        ASSERT_NE(nomina, nullptr);
        // The tips arrive after the dialog opens. Reading the labels sooner could show figures
        // without the 450.
        ASSERT_TRUE(waitUntil([&] { return nomina->propinasCargadas(); }));
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"propinas"_s)->text(), u"$450.00"_s);
        // The labels are read right after this line without a wait, so changing the bonus must
        // recalculate them at once.
        ui_test::find<QLineEdit>(nomina, u"bonos"_s)->setText(u"50"_s);
        // Gross pay is 3,000 + 450 + 50 = 3,500, and 30 % of it is 1,050. Her debt of 2,000 is
        // larger, so the percentage sets the limit.
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"maximo"_s)->text(), u"Máximo sugerido: $1,050.00 (30%)"_s);
        // 3,500 - 1,050 withheld = 2,450.
        EXPECT_EQ(ui_test::find<QLabel>(nomina, u"neto"_s)->text(), u"$2,450.00"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"road_payables_nomina_390"_s);
        ui_test::click(ui_test::find<QPushButton>(nomina, u"confirmar"_s));
        // The save and the print job both have to finish before the document reaches the fake
        // printer, so this wait gets up to 15 seconds.
        ASSERT_TRUE(waitUntil([&] { return impresora.documents().size() == 1; }, std::chrono::seconds(15)));
        // The printed bytes are decoded into text lines and joined, so that the checks can search
        // the whole receipt and print it when one fails.
        const QString recibo = EscPosDecoder::lines(impresora.documents().first()).join(u"\n"_s);
        EXPECT_NE(recibo.indexOf(u"RECIBO DE NÓMINA"_s), -1) << recibo.toStdString();
        EXPECT_NE(recibo.indexOf(u"SALDO DEUDA RESTANTE:"_s), -1) << recibo.toStdString();
        // The remaining debt on the receipt: 2,000 - 1,050 = 950.
        EXPECT_NE(recibo.indexOf(u"$950.00"_s), -1) << recibo.toStdString();
        // One query counts the payrolls and their expense postings and adds up the deductions.
        // Without deductions the sum is null, which reads as 0 and fails the check.
        const QJsonObject fila = be().queryOne(
            u"select (select count(*)::int from erp_nominas where id_negocio = $1::uuid) as nominas, "
            "(select count(*)::int from erp_transacciones where id_negocio = $1::uuid and 'nomina' = any(etiquetas)) as gastos, "
            "(select sum(monto)::float8 from creditos_empleados where id_negocio = $1::uuid and subtipo = 'deduccion_nomina') as ded"_s,
            {negocioId()});
        EXPECT_EQ(fila.value("nominas").toInt(), 1);
        EXPECT_EQ(fila.value("gastos").toInt(), 1);
        // The withheld amount is stored as a positive credit movement of its own subtype, not as a
        // change to the loan row.
        EXPECT_DOUBLE_EQ(fila.value("ded").toDouble(), 1050);
        // 5,600 - 2,450 = 3,150. The group pays the net amount, not the gross 3,500: the 1,050
        // withheld settles money that had already left it with the loan.
        EXPECT_DOUBLE_EQ(balance(), 3150);
        // Paying the payroll must use up the 450 in tips, so that a second one would not pay them
        // again.
        EXPECT_DOUBLE_EQ(testing_support::await(c.get<NominasProvider>().obtenerPropinasPendientes(anaId(), negocioId())), 0);
        Navigator::navigatorKey()->popPage(personal);

        // 6. "Cartera y Créditos": what she still owes.
        p.root->resize(1280, 800);
        auto* cartera = abrir(p, ErpCreditosScreen::crear(c));
        // Looks for the amount inside the label, which leaves room for other text around it. The
        // 950 must match the balance printed on the receipt.
        ASSERT_TRUE(waitUntil([&] {
            for (EmpleadoCreditoCard* card : cartera->tarjetas())
                if (card->cartera().id == anaId())
                    return ui_test::find<QLabel>(card, u"saldo"_s)->text().contains(u"$950.00"_s);
            return false;
        }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"road_payables_cartera_1280"_s);
    }
    // Runs once the program is destroyed, so no open screen is still working with the rows being
    // deleted.
    limpiar();
}
