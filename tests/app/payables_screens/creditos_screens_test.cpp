// The staff credit screens through the whole program: a 2,000 loan to Ana from
// "Restaurante" in Marco's open session (a cash exit, the group's balance, the credit
// row), her detail, and the movement deleted with its postings left.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "payables_screens_support.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/creditos/empleado_credito_card.h"
#include "presentation/screens/erp/creditos/erp_credito_detalle_screen.h"
#include "presentation/screens/erp/creditos/erp_creditos_screen.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using payables_test::contenido;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// The cashier's id is bound as plain text wherever it is a parameter, while the business id is
// cast to uuid.
QString anaId() { return cash_cut::negocio().cajero; }

// Runs before the test as well as after it: a failed ASSERT_ returns from the test body at once,
// so the closing call is skipped and the next run has to clear what was left.
void limpiar() {
    const QString n = cash_cut::negocio().id;
    be().exec(u"delete from creditos_empleados where id_negocio = $1::uuid and id_empleado = $2"_s, {n, anaId()});
    // Postings are found by their tag and not through the credit row, because the test deletes
    // that row and the posting outlives it.
    be().exec(u"delete from erp_transacciones where id_negocio = $1::uuid and 'prestamo_empleado' = any(etiquetas)"_s, {n});
    be().exec(u"delete from grupos_negocio where id_negocio = $1::uuid and nombre = 'Restaurante'"_s, {n});
    cash_cut::limpiar(cash_cut::negocio().id, cash_cut::negocio().admin);
}

// Gives nullptr while the employee has no card, which the waits use as "not loaded yet". Callers
// that dereference the result at once must come after such a wait. The card is looked up afresh at
// each use instead of being kept across reloads.
EmpleadoCreditoCard* tarjeta(ErpCreditosScreen* s, const QString& id) {
    for (EmpleadoCreditoCard* c : s->tarjetas())
        if (c->cartera().id == id) return c;
    return nullptr;
}

}  // namespace

TEST(CreditosPantallas, PrestamoEnCajaDetalleYBorrado) {
    limpiar();
    const QString n = cash_cut::negocio().id;
    const QString grupo = BackendFixture::newUuid();
    const QString caja = BackendFixture::newUuid();
    // The group starts at 5,000, so the 2,000 loan must leave 3,000.
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
              "'Restaurante', 5000)"_s, {grupo, n});
    // The session belongs to the same admin who signs in below, so it becomes his cortePropio().
    // Its id is kept in caja to find the cash exit later.
    be().exec(u"insert into cortes_caja (id_corte, id_negocio, id_usuario, nombre_usuario) values ($1::uuid, $2::uuid, $3, "
              "'Marco')"_s, {caja, n, cash_cut::negocio().admin});
    {
        // The inner block ends the program before the closing limpiar() deletes the rows it was
        // showing.
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& creditos = p.container().get<CreditosProvider>();
        auto& erp = p.container().get<ErpProvider>();
        auto& cortes = p.container().get<CortesCajaProvider>();
        p.root->resize(1280, 800);
        auto* pantalla = ErpCreditosScreen::crear(p.container());
        Navigator::navigatorKey()->push(pantalla);
        erp.cargarDatos(n, true);
        // The employee cards and the groups come from different providers, so both are waited for:
        // the form needs a card to open from and a group to choose.
        ASSERT_TRUE(waitUntil([&] { return tarjeta(pantalla, anaId()) != nullptr && !erp.grupos().isEmpty(); }));
        // The form is expected to announce a cash exit in the active session, so the session must
        // be known before the form opens.
        ASSERT_TRUE(waitUntil([&] { return cortes.cortePropio().has_value(); }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_creditos_vacio_1280"_s);

        {
            // On a phone it is a dialog too, inside the window.
            p.root->resize(390, 844);
            pantalla->abrirMovimiento(tarjeta(pantalla, anaId())->cartera());
            // A QPointer turns null when the dialog is destroyed. The wait after finish() can
            // therefore test isNull() first and not touch a deleted object.
            QPointer<ModalMovimientoEmpleado> chico = contenido<ModalMovimientoEmpleado>();
            ASSERT_NE(chico, nullptr);
            auto* dialogo = ui_test::visibleTopLevel<AdaptiveDialog>();
            ASSERT_NE(dialogo, nullptr);
            EXPECT_LE(dialogo->width(), 390);
            ui_test::screenshotWithDialogs(p.root.get(), ui_test::visibleDialogs(), u"erp_movimiento_empleado_390"_s);
            // Closed without pressing "guardar", so this first form must leave no trace: the
            // checks further down expect a debt of exactly 2,000 and a single cash exit.
            chico->finish(0);
            ASSERT_TRUE(waitUntil([&] { return chico.isNull() || !chico->isVisible(); }));
            p.root->resize(1280, 800);
            // A null receiver delivers the pending layout requests of all objects; processEvents()
            // then handles what those layouts caused.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // the list's wide layout settles
            QCoreApplication::processEvents();
        }
        // Ana's data comes from the provider when she is first in its list, otherwise from her
        // card. Both branches are wrapped in std::optional so that the conditional has one type.
        // first() needs a non-empty list, which the wait for her card stands for.
        pantalla->abrirMovimiento(creditos.carteraEmpleados().first().id == anaId()
                                      ? std::optional(creditos.carteraEmpleados().first())
                                      : std::optional(tarjeta(pantalla, anaId())->cartera()));
        auto* mov = contenido<ModalMovimientoEmpleado>();
        ASSERT_NE(mov, nullptr);
        EXPECT_TRUE(ui_test::showsText(mov, u"Colaborador: Ana"_s));
        EXPECT_TRUE(ui_test::showsText(mov, u"Se registrará como SALIDA de efectivo en el corte de caja activo."_s));
        // Choosing "consumo" must fill in the concept by itself. The subtype then goes back to
        // "prestamo", which is the one saved.
        mov->elegirSubtipo(u"consumo"_s);
        EXPECT_EQ(ui_test::find<QLineEdit>(mov, u"concepto"_s)->text(), u"Consumo de alimentos / POS"_s);
        mov->elegirSubtipo(u"prestamo"_s);
        ui_test::typeText(ui_test::find<QLineEdit>(mov, u"monto"_s), u"2000"_s);
        auto* g = ui_test::find<QComboBox>(mov, u"grupo"_s);
        // The group is picked by the id stored in the item, not by its visible name. An unknown id
        // would give index -1 and leave the combo with no selection.
        g->setCurrentIndex(g->findData(grupo));
        ui_test::screenshotWithDialogs(p.root.get(), {mov->window()}, u"erp_movimiento_empleado_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(mov, u"guardar"_s));
        // While the save runs both buttons are off and the save button turns its spinner.
        auto* guardar = qobject_cast<UiBoton*>(ui_test::find<QPushButton>(mov, u"guardar"_s));
        ASSERT_NE(guardar, nullptr);
        EXPECT_TRUE(guardar->ocupado());
        EXPECT_TRUE(guardar->text().isEmpty());
        EXPECT_FALSE(ui_test::find<QPushButton>(mov, u"cancelar"_s)->isEnabled());
        // The card is fetched on each try and may be missing during a reload, hence the null check
        // before reading its balance.
        ASSERT_TRUE(waitUntil([&] {
            EmpleadoCreditoCard* c = tarjeta(pantalla, anaId());
            return c && c->cartera().saldo() == 2000;
        }));
        // One row carries both results: the group's balance and the number of 2,000 exits booked
        // in this very session.
        const QJsonObject fila = be().queryOne(
            u"select (select balance::float8 from grupos_negocio where id_grupo = $1::uuid) as balance, "
            "(select count(*)::int from movimientos_caja where id_corte = $2::uuid and tipo = 'salida' and monto = 2000) as salidas"_s,
            {grupo, caja});
        // 5,000 - 2,000 = 3,000.
        EXPECT_DOUBLE_EQ(fila.value("balance").toDouble(), 3000);
        EXPECT_EQ(fila.value("salidas").toInt(), 1);
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_creditos_1280"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_creditos_390"_s);

        p.root->resize(1280, 800);
        pantalla->abrirDetalle(tarjeta(pantalla, anaId())->cartera());
        // The detail page is reached as the navigator's top page. The cast gives null if some
        // other page is there, and the assertion then stops the test.
        auto* detalle = qobject_cast<ErpCreditoDetalleScreen*>(Navigator::navigatorKey()->top());
        ASSERT_NE(detalle, nullptr);
        // The amount is shown with a thousands separator and two decimals: 2000 becomes
        // "$2,000.00".
        EXPECT_EQ(ui_test::find<QLabel>(detalle, u"saldo"_s)->text(), u"$2,000.00"_s);
        EXPECT_TRUE(ui_test::showsText(detalle, u"Historial de Movimientos (1)"_s));
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_credito_detalle_390"_s);
        // This call just opens the confirmation; the deletion starts with the click on "Eliminar".
        // first() is the loan, the one movement in the history.
        detalle->confirmarEliminar(detalle->actual().movimientos.first());
        auto* confirmar = contenido<DialogoConfirmarEliminar>();
        ASSERT_NE(confirmar, nullptr);
        ASSERT_TRUE(ui_test::clickButton(confirmar, u"Eliminar"_s));
        // The same detail page must refresh in place, its count going from 1 to 0 without being
        // reopened.
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(detalle, u"Historial de Movimientos (0)"_s); }));
        // Still 3,000 and not 5,000: deleting the movement does not give the 2,000 back to the
        // group.
        EXPECT_DOUBLE_EQ(be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {grupo})
                             .value("b").toDouble(), 3000);  // the posting stays
    }
    limpiar();
}
