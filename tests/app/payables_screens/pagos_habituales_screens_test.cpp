// The recurring payments screen, its form and the settlement dialog through the whole
// program: "Renta Local" monthly on day 31, settled twice (29 Feb, then 31 Mar), the
// group's balance moved each time, the chips following the counters.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "payables_screens_support.h"
#include "core/di/app_container.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/screens/erp/pagos_habituales/erp_pagos_habituales_screen.h"
#include "presentation/screens/erp/pagos_habituales/modal_ejecutar_pago_habitual.h"
#include "presentation/screens/erp/pagos_habituales/modal_pago_habitual_form.h"
#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"
#include "presentation/widgets/adaptive_dialog.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using payables_test::contenido;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Called at both ends of the test, so rows left by a run that stopped at a failed ASSERT_ do not
// spoil the empty list and the counts expected at the start. No cash session is opened here, so
// there is none to clear.
void limpiar() {
    be().exec(u"delete from erp_pagos_habituales where id_negocio = $1::uuid"_s, {cash_cut::negocio().id});
    // The postings of the settlements are recognised by their tag within this business.
    be().exec(u"delete from erp_transacciones where id_negocio = $1::uuid and 'pago_habitual' = any(etiquetas)"_s,
              {cash_cut::negocio().id});
    be().exec(u"delete from grupos_negocio where id_negocio = $1::uuid and nombre = 'Restaurante'"_s, {cash_cut::negocio().id});
}

// findText() looks for the exact text, case included. If it is absent the index is -1 and the
// combo ends up with no selection, so a misspelt option shows up later in the test and not here.
void elegir(QComboBox* c, const QString& texto) { c->setCurrentIndex(c->findText(texto)); }

}  // namespace

TEST(PagosHabitualesPantallas, RentaDia31SeLiquidaDosVeces) {
    limpiar();
    const QString grupo = BackendFixture::newUuid();
    // 10,000 to start with; two settlements of 1,200 must leave 7,600.
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
              "'Restaurante', 10000)"_s, {grupo, cash_cut::negocio().id});
    // Reads the stored balance from the database on each call, not the provider's copy. A missing
    // row would read as 0.
    auto balance = [&] {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {grupo})
            .value("b").toDouble();
    };
    {
        // The program lives inside this block so that it is gone before limpiar() removes its
        // rows.
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& pagos = p.container().get<PagosHabitualesProvider>();
        auto& erp = p.container().get<ErpProvider>();
        p.root->resize(1280, 800);
        auto* pantalla = ErpPagosHabitualesScreen::crear(p.container());
        Navigator::navigatorKey()->push(pantalla);
        // The groups are waited for too, because the form's combo must offer "Restaurante" when it
        // opens.
        ASSERT_TRUE(waitUntil([&] { return !pagos.isLoading() && erp.grupos().size() >= 1; }));
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"No hay pagos habituales"_s); }));
        // With an empty list the first two chips show a zero count, while "Gastos" and "Ingresos"
        // carry no number. The comparison also fixes their order.
        EXPECT_EQ(pantalla->chips(), (QStringList{u"Todos (0)"_s, u"Al día (0)"_s, u"Gastos"_s, u"Ingresos"_s}));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_pagos_vacio_1280"_s);

        ui_test::click(ui_test::find<QWidget>(pantalla, u"nuevoPagoHabitual"_s));
        auto* form = contenido<ModalPagoHabitualForm>();
        ASSERT_NE(form, nullptr);
        // Saving the untouched form must report both missing fields at once and keep the form
        // open, since the same form is filled in next.
        ui_test::click(ui_test::find<QPushButton>(form, u"guardar"_s));
        EXPECT_TRUE(ui_test::showsText(form, u"El nombre es obligatorio"_s));
        EXPECT_TRUE(ui_test::showsText(form, u"Ingresa un monto"_s));
        ui_test::find<QLineEdit>(form, u"nombre"_s)->setText(u"Renta Local"_s);
        // The third decimal is cut off, not rounded: 1200.555 stays at 1200.55 and does not become
        // 1200.56.
        ui_test::typeText(ui_test::find<QLineEdit>(form, u"monto"_s), u"1200.555"_s);
        EXPECT_EQ(ui_test::find<QLineEdit>(form, u"monto"_s)->text(), u"1200.55"_s);
        // The calculator beside the amount: 600 × 2 is written 1200.00.
        ui_test::find<QLineEdit>(form, u"monto"_s)->setText(u"600"_s);
        ui_test::click(ui_test::find<QPushButton>(form, u"montoCalculadora"_s));
        auto* calc = contenido<ErpCalculadoraModal>();
        ASSERT_NE(calc, nullptr);
        // Just "×" and "2" are pressed: the 600 has to come from the amount field, which is why it
        // is set before the calculator opens.
        for (const QString& k : {u"×"_s, u"2"_s}) calc->pulsar(k);
        ui_test::click(calc->findChild<QPushButton*>(u"calcAplicar"_s));
        // The result reaches the field some time after the click, so it is waited for. It must
        // arrive with two decimals.
        ASSERT_TRUE(waitUntil([&] { return ui_test::find<QLineEdit>(form, u"monto"_s)->text() == u"1200.00"_s; }));
        elegir(ui_test::find<QComboBox>(form, u"diaPago"_s), u"Día 31"_s);
        elegir(ui_test::find<QComboBox>(form, u"grupo"_s), u"Restaurante"_s);
        // 31 January 2028 is chosen because the next month is shorter: February has 29 days in
        // that leap year.
        ui_test::find<QDateEdit>(form, u"proximaFecha"_s)->setDate(QDate(2028, 1, 31));
        ui_test::screenshotWithDialogs(p.root.get(), {form->window()}, u"erp_pago_habitual_form_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(form, u"guardar"_s));
        // The form's save is seen through the list, where the new payment must appear as the
        // single card.
        ASSERT_TRUE(waitUntil([&] { return pantalla->tarjetas().size() == 1; }));
        PagoHabitualCard* card = pantalla->tarjetas().first();
        // The group's name is optional in the payment; value_or() turns a missing one into an
        // empty string, which then fails the comparison instead of throwing.
        EXPECT_EQ(card->pago().nombreGrupo.value_or(QString()), u"Restaurante"_s);
        EXPECT_EQ(card->pago().diaPago, 31);

        // Each date is where the payment must stand after one settlement. From 31 January it goes
        // to 29 February, the month's last day, and then to 31 March. Stepping a month from the
        // shortened date would give 29 March, so the agreed day 31 has to be kept apart from the
        // due date.
        for (const QDate esperado : {QDate(2028, 2, 29), QDate(2028, 3, 31)}) {
            // The card is taken from the list again on each pass, since the list follows the
            // provider's changes after a settlement.
            ui_test::click(ui_test::find<QWidget>(pantalla->tarjetas().first(), u"registrarPago"_s));
            auto* pago = contenido<ModalEjecutarPagoHabitual>();
            ASSERT_NE(pago, nullptr);
            // Group and amount must already be filled in from the payment; the test confirms them
            // without typing anything.
            EXPECT_EQ(ui_test::find<QComboBox>(pago, u"grupo"_s)->currentText(), u"Restaurante"_s);
            EXPECT_EQ(ui_test::find<QLineEdit>(pago, u"monto"_s)->text(), u"1200.00"_s);
            if (esperado.month() == 2) ui_test::screenshotWithDialogs(p.root.get(), {pago->window()}, u"erp_pago_ejecutar_1280"_s);
            ui_test::click(ui_test::find<QPushButton>(pago, u"asentar"_s));
            // Waiting for the new date keeps the second pass from settling an occurrence that has
            // not advanced yet. The empty check guards first() during a reload.
            ASSERT_TRUE(waitUntil([&] {
                return !pagos.pagos().isEmpty() && pagos.pagos().first().proximaFecha.date() == esperado;
            }));
            ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(p.root.get(), u"Egreso de $1200.00 asentado en el ERP y ciclo avanzado."_s); }));
        }
        // 10,000 - 2 × 1,200 = 7,600.
        EXPECT_DOUBLE_EQ(balance(), 7600);
        ASSERT_TRUE(waitUntil([&] { return pantalla->tarjetas().size() == 1; }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_pagos_1280"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_pagos_390"_s);
    }
    limpiar();
}
