// The coupon screens and the loyalty-points panel driven offscreen over the
// real coupon and business holders and the local back end.

#include "promos_screens_support.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/marketing/crear_cupon_screen.h"
#include "presentation/screens/marketing/cupon_card.h"
#include "presentation/screens/marketing/marketing_screen.h"
#include "presentation/screens/marketing/puntos_fidelidad_admin_widget.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Loads the coupon list for the test's business before any screen exists. Rows inserted later by a
// test are therefore not in it until something loads it again.
class MarketingScreens : public PromosScreensFixture {
protected:
    void SetUp() override {
        PromosScreensFixture::SetUp();
        marketing->start(negocio);
        ASSERT_TRUE(waitUntil([&] { return !marketing->isLoading(); }));
    }

    // limite is pasted into the statement as SQL, not bound as a value, so it can be an expression
    // such as now() - interval '2 days'; the default is the SQL word null. The coupons are always
    // active, for a fixed amount of 100 with a minimum purchase of 200.
    QString insertCupon(const QString& codigo, const QString& nombre, int stockUsado, int stockMaximo,
                        const QString& limite = u"null"_s) {
        const QString id = testing_support::BackendFixture::newUuid();
        be->exec(u"insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, compra_minima, "
                 "stock_maximo, stock_usado, fecha_limite, activo) values ($1::uuid, $2::uuid, $3, $4, 'monto', 100, 200, "
                 "$5::int, $6::int, "_s + limite + u", true)"_s,
                 {id, negocio, nombre, codigo, stockMaximo, stockUsado});
        return id;
    }

    // Looks the action up by its data, because the visible text changes with the coupon: the
    // toggle reads Activar once it is off. Gives null when there is no such action.
    static QAction* accion(CuponCard* card, const QString& valor) {
        for (QAction* a : card->menu()->actions())
            if (a->data().toString() == valor) return a;
        return nullptr;
    }
    // Searches the current cards at each call, so a test need not keep a card pointer while the
    // list reloads. Gives null if the code is not shown.
    CuponCard* tarjeta(MarketingScreen& screen, const QString& codigo) {
        for (CuponCard* c : screen.tarjetas())
            if (c->cupon().codigo == codigo) return c;
        return nullptr;
    }
    // The label must exist under that object name, since the result is used without a check.
    static QString texto(QWidget* w, const QString& nombre) { return w->findChild<QLabel*>(nombre)->text(); }
};

TEST_F(MarketingScreens, TheFormChecksItsFieldsAndStoresApertura50) {
    // Built without a coupon, the form creates a new one, and the button text says so. Given a
    // coupon, it edits.
    CrearCuponScreen form(*marketing);
    form.resize(390, 844);
    form.show();
    auto* guardar = form.findChild<QPushButton*>(u"guardar"_s);
    EXPECT_EQ(guardar->text(), u"Crear Cupón"_s);
    EXPECT_EQ(form.findChild<QLineEdit*>(u"stockMaximo"_s)->text(), u"100"_s);
    EXPECT_EQ(texto(&form, u"limiteTexto"_s), u"Sin límite (Permanente)"_s);

    // Saving an empty form must mark all the required fields at once, not stop at the first.
    QTest::mouseClick(guardar, Qt::LeftButton);
    EXPECT_EQ(texto(&form, u"nombreError"_s), u"Requerido"_s);
    EXPECT_EQ(texto(&form, u"codigoError"_s), u"Requerido"_s);
    EXPECT_EQ(texto(&form, u"valorError"_s), u"Requerido"_s);

    QTest::keyClicks(form.findChild<QLineEdit*>(u"nombre"_s), u"Descuento de Apertura"_s);
    auto* codigo = form.findChild<QLineEdit*>(u"codigo"_s);
    // Three characters, one short of the minimum of four.
    QTest::keyClicks(codigo, u"abc"_s);
    auto* valor = form.findChild<QLineEdit*>(u"valor"_s);
    // The type has not been touched and starts as a percentage, so 100.5 is over the limit. The
    // fixed-amount type takes larger figures.
    QTest::keyClicks(valor, u"100.5"_s);
    QTest::mouseClick(guardar, Qt::LeftButton);
    EXPECT_EQ(texto(&form, u"codigoError"_s), u"Mínimo 4 caracteres"_s);
    EXPECT_EQ(texto(&form, u"valorError"_s), u"No puede ser mayor a 100%"_s);
    EXPECT_TRUE(marketing->cupones().isEmpty());

    // keyClicks types into the existing text, so each field is emptied before the corrected value
    // goes in.
    codigo->clear();
    QTest::keyClicks(codigo, u"apertura50"_s);
    valor->clear();
    QTest::keyClicks(valor, u"50"_s);
    // Gives layout and painting a moment before the picture is taken; the same goes after each
    // resize.
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&form, u"crear_cupon_390x844"_s);
    form.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&form, u"crear_cupon_1280x800"_s);

    bool guardado = false;
    // Connected before the click so that the signal cannot be missed. The wait below depends on
    // it.
    QObject::connect(&form, &CrearCuponScreen::guardado, [&] { guardado = true; });
    QTest::mouseClick(guardar, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guardado; }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Cupón creado exitosamente"_s);
    // The list is already up to date when guardado arrives, so no second wait is needed.
    ASSERT_EQ(marketing->cupones().size(), 1);
    const QJsonObject fila = be->queryOne(
        u"select nombre, tipo_descuento, valor::float8 as valor, compra_minima::float8 as minimo, stock_maximo, stock_usado, "
        "activo, publicado_b2c, fecha_limite from cupones where id_negocio = $1::uuid and codigo = 'APERTURA50'"_s,
        {negocio});
    EXPECT_EQ(fila.value(u"nombre"_s).toString(), u"Descuento de Apertura"_s);
    EXPECT_EQ(fila.value(u"tipo_descuento"_s).toString(), u"porcentaje"_s);
    EXPECT_DOUBLE_EQ(fila.value(u"valor"_s).toDouble(), 50);
    EXPECT_DOUBLE_EQ(fila.value(u"minimo"_s).toDouble(), 0);
    // The 100 comes from the form's preset, which the test did not change.
    EXPECT_EQ(fila.value(u"stock_maximo"_s).toInt(), 100);
    EXPECT_TRUE(fila.value(u"activo"_s).toBool());
    EXPECT_FALSE(fila.value(u"publicado_b2c"_s).toBool());
    // QJsonObject gives undefined, not null, for an absent key, so this shows that the column came
    // back and holds no limit.
    EXPECT_TRUE(fila.value(u"fecha_limite"_s).isNull());
}

TEST_F(MarketingScreens, TheCodeKeepsItsAllowedCharactersAndIsStoredInCapitals) {
    CrearCuponScreen form(*marketing);
    form.resize(390, 844);
    form.show();
    QTest::keyClicks(form.findChild<QLineEdit*>(u"nombre"_s), u"Fijo"_s);
    auto* codigo = form.findChild<QLineEdit*>(u"codigo"_s);
    // Letters, digits, hyphen and underscore stay and the exclamation mark is dropped while
    // typing. The field still shows lower case; the capitals appear only in the stored code.
    QTest::keyClicks(codigo, u"abc-12_x!"_s);
    EXPECT_EQ(codigo->text(), u"abc-12_x"_s);
    // The type must change before saving, since 500 would be refused as a percentage.
    QTest::mouseClick(form.findChild<QPushButton*>(u"tipoMonto"_s), Qt::LeftButton);
    QTest::keyClicks(form.findChild<QLineEdit*>(u"valor"_s), u"500"_s);
    auto* usos = form.findChild<QLineEdit*>(u"stockMaximo"_s);
    usos->clear();
    // The letter is dropped as it is typed, which leaves 10.
    QTest::keyClicks(usos, u"1x0"_s);
    EXPECT_EQ(usos->text(), u"10"_s);
    // A limit picked with the time picker cancelled ends at 23:59 of that day.
    form.elegirLimite();
    auto* fecha = esperarDialogo<QDialog>();
    ASSERT_TRUE(fecha);
    // Accepts the date the picker proposes, which is 30 days from today, as checked below.
    fecha->accept();
    QDialog* hora = nullptr;
    // The time picker opens after the date dialog closes. The date dialog may still be found for a
    // moment, so the wait insists on a different one.
    ASSERT_TRUE(waitUntil([&] {
        hora = dialogoAbierto<QDialog>();
        return hora && hora != fecha;
    }));
    // Cancelling the time must not cancel the limit: the chosen day is kept.
    hora->reject();
    ASSERT_TRUE(waitUntil([&] { return form.limite().has_value(); }));
    EXPECT_EQ(form.limite()->date(), Clock::now().date().addDays(30));
    EXPECT_EQ(form.limite()->time(), QTime(23, 59));

    bool guardado = false;
    QObject::connect(&form, &CrearCuponScreen::guardado, [&] { guardado = true; });
    QTest::mouseClick(form.findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guardado; }));
    // Finding the row by ABC-12_X confirms both the filtered characters and the change to
    // capitals.
    const QJsonObject fila = be->queryOne(
        u"select tipo_descuento, valor::float8 as valor, stock_maximo from cupones where id_negocio = $1::uuid and codigo = 'ABC-12_X'"_s,
        {negocio});
    EXPECT_EQ(fila.value(u"tipo_descuento"_s).toString(), u"monto"_s);
    EXPECT_DOUBLE_EQ(fila.value(u"valor"_s).toDouble(), 500);
    EXPECT_EQ(fila.value(u"stock_maximo"_s).toInt(), 10);

    // Editing fills the form: 12.5 as 12.50, 15 as 15.
    Cupon c = marketing->cupones().first();
    c.valor = 12.5;
    c.compraMinima = 15;
    CrearCuponScreen edicion(*marketing, c);
    EXPECT_EQ(edicion.findChild<QLineEdit*>(u"valor"_s)->text(), u"12.50"_s);
    EXPECT_EQ(edicion.findChild<QLineEdit*>(u"compraMinima"_s)->text(), u"15"_s);
    EXPECT_EQ(edicion.findChild<QPushButton*>(u"guardar"_s)->text(), u"Guardar Cambios"_s);
}

TEST_F(MarketingScreens, TheListShowsStatesAndItsMenuSwitchesAndDeletes) {
    // Past its limit and also used up, 5 of 5, while still marked active. That makes it the case
    // where several states compete for one label.
    insertCupon(u"VIEJO"_s, u"Vencido"_s, 5, 5, u"now() - interval '2 days'"_s);
    insertCupon(u"USADO"_s, u"Usado una vez"_s, 1, 10);
    const QString libre = insertCupon(u"LIBRE"_s, u"Sin usar"_s, 0, 10);
    MarketingScreen screen(*marketing, *negocioProvider);
    screen.resize(390, 844);
    screen.show();
    // SetUp loaded the list before these rows existed, so three cards can only come from a new
    // load once the screen is in place.
    ASSERT_TRUE(waitUntil([&] { return screen.tarjetas().size() == 3 && !marketing->isLoading(); }));
    // The expired state takes precedence over both the active flag and the exhausted stock.
    EXPECT_EQ(texto(tarjeta(screen, u"VIEJO"_s), u"estado"_s), u"VENCIDO"_s);
    EXPECT_EQ(texto(tarjeta(screen, u"LIBRE"_s), u"estado"_s), u"ACTIVO"_s);
    // An amount coupon shows money with two decimals.
    EXPECT_EQ(texto(tarjeta(screen, u"LIBRE"_s), u"descuento"_s), u"$100.00"_s);
    EXPECT_EQ(texto(tarjeta(screen, u"USADO"_s), u"uso"_s), u"1 / 10"_s);
    // One use is enough to disable deletion in the menu, in line with the refusal the provider
    // gives for used coupons.
    EXPECT_FALSE(accion(tarjeta(screen, u"USADO"_s), u"eliminar"_s)->isEnabled());
    EXPECT_TRUE(accion(tarjeta(screen, u"LIBRE"_s), u"eliminar"_s)->isEnabled());
    EXPECT_TRUE(screen.findChild<QPushButton*>(u"nuevoCupon"_s)->isVisible());
    testing_support::grabToPng(&screen, u"marketing_cupones_390x844"_s);
    screen.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    // The card height is fixed at 185 in the wide layout; a change to the card's design has to
    // update this number.
    EXPECT_EQ(screen.tarjetas().first()->height(), 185);
    testing_support::grabToPng(&screen, u"marketing_cupones_1280x800"_s);

    // Switch off from the menu, at once and without confirmation.
    accion(tarjeta(screen, u"LIBRE"_s), u"toggle"_s)->trigger();
    // The card is looked up again on each pass and may be missing while the list reloads, hence
    // the null check before its label is read.
    ASSERT_TRUE(waitUntil([&] {
        CuponCard* c = tarjeta(screen, u"LIBRE"_s);
        return c && !marketing->isLoading() && texto(c, u"estado"_s) == u"INACTIVO"_s;
    }));
    EXPECT_FALSE(be->queryOne(u"select activo from cupones where id_cupon = $1::uuid"_s, {libre}).value(u"activo"_s).toBool());
    // The action now offers the opposite step, and it is still found because its data stays
    // toggle.
    EXPECT_EQ(accion(tarjeta(screen, u"LIBRE"_s), u"toggle"_s)->text(), u"Activar"_s);

    // Delete after confirming.
    accion(tarjeta(screen, u"LIBRE"_s), u"eliminar"_s)->trigger();
    // Triggering the action only opens the question; the row is deleted after the confirm button
    // is pressed.
    auto* pregunta = esperarDialogo<DialogoConfirmarEliminar>();
    ASSERT_TRUE(pregunta);
    // The question quotes the coupon's name, Sin usar, and not its code LIBRE.
    EXPECT_EQ(pregunta->findChild<QLabel*>(u"texto"_s)->text(),
              u"¿Estás seguro de que deseas eliminar permanentemente el cupón \"Sin usar\"? Esta acción no se puede deshacer."_s);
    testing_support::grabToPng(pregunta, u"cupon_eliminar_pregunta"_s);
    QTest::mouseClick(pregunta->findChild<QPushButton*>(u"confirmar"_s), Qt::LeftButton);
    // The message marks the end of the deletion, so the row can be checked straight after it. The
    // cards get a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Cupón eliminado exitosamente"_s; }));
    EXPECT_TRUE(be->query(u"select 1 from cupones where id_cupon = $1::uuid"_s, {libre}).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return screen.tarjetas().size() == 2; }));

    // The points tab hides the new-coupon button.
    screen.setTab(1);
    EXPECT_FALSE(screen.findChild<QPushButton*>(u"nuevoCupon"_s)->isVisible());
}

TEST_F(MarketingScreens, ThePointsPanelSimulatesAndSavesWhatItReads) {
    // None of these figures matches what the panel falls back to, such as 5 %, so seeing them in
    // the fields proves that they were read. The program itself is not switched on here.
    be->exec(u"update negocios set fidelidad_porcentaje_acumulacion = 4, fidelidad_valor_punto = 0.5, "
             "fidelidad_vencimiento_meses = 18, fidelidad_minimo_puntos_canje = 20 where id = $1::uuid"_s,
             {negocio});
    // The row was changed behind the provider's back, so it has to load it before the screen is
    // built on top of it.
    await(negocioProvider->cargarNegocio(negocio));
    ASSERT_TRUE(negocioProvider->negocio().has_value());
    MarketingScreen screen(*marketing, *negocioProvider);
    screen.resize(390, 844);
    screen.show();
    screen.setTab(1);
    PuntosFidelidadAdminWidget* panel = screen.puntos();
    auto* pct = panel->findChild<QLineEdit*>(u"porcentaje"_s);
    auto* valor = panel->findChild<QLineEdit*>(u"valorPunto"_s);
    auto* minimo = panel->findChild<QLineEdit*>(u"minimoCanje"_s);
    // Each field has its own format: one decimal for the percentage, two for the point value and
    // none for the minimum.
    EXPECT_EQ(pct->text(), u"4.0"_s);
    EXPECT_EQ(valor->text(), u"0.50"_s);
    EXPECT_EQ(minimo->text(), u"20"_s);
    // 18 months is not among the choices: none is selected.
    for (int m : {3, 6, 12, 24, 0})
        EXPECT_FALSE(panel->findChild<QPushButton*>(u"meses_"_s + QString::number(m))->property("elegido").toBool());
    // With the program off the rates card is hidden. The click on the switch below brings it out,
    // and the saved row later shows the program as active.
    EXPECT_FALSE(panel->findChild<QWidget*>(u"tarjetaTasas"_s)->isVisible());
    QTest::mouseClick(panel->findChild<ToggleSwitch*>(u"programa"_s), Qt::LeftButton);
    EXPECT_TRUE(panel->findChild<QWidget*>(u"tarjetaTasas"_s)->isVisible());

    struct Caso {
        QString pct, valor;
        QString puntos, dinero;
    };
    // The figures fit a purchase of 200. At 10 % that gives 20 pesos back, and with points worth
    // 0.5 each it makes 40 points worth $20.00. An empty percentage counts as 5, giving 10 points.
    // Infinity and nan show dashes, and so does 1e308 with 1e-308: both are finite, but the
    // calculation overflows a double.
    for (const Caso& c : {Caso{u"5.0"_s, u"1.00"_s, u"10 puntos"_s, u"$10.00 MXN"_s},
                          Caso{u"10"_s, u"0.5"_s, u"40 puntos"_s, u"$20.00 MXN"_s},
                          Caso{u""_s, u"1"_s, u"10 puntos"_s, u"$10.00 MXN"_s},
                          Caso{u"inf"_s, u"1"_s, u"— puntos"_s, u"— MXN"_s},
                          Caso{u"nan"_s, u"1"_s, u"— puntos"_s, u"— MXN"_s},
                          Caso{u"1e308"_s, u"1e-308"_s, u"— puntos"_s, u"— MXN"_s}}) {
        // setText replaces the whole text without passing through a validator, so values that
        // could not be typed still reach the calculation.
        pct->setText(c.pct);
        valor->setText(c.valor);
        const QString sim = panel->findChild<QLabel*>(u"simulacion"_s)->text();
        EXPECT_TRUE(sim.contains(c.puntos) && sim.contains(c.dinero)) << c.pct.toStdString() << " " << sim.toStdString();
    }
    // An empty field counts 5 % and highlights that choice; a comma is a point.
    pct->clear();
    EXPECT_TRUE(panel->findChild<QPushButton*>(u"rapido_5"_s)->property("elegido").toBool());
    pct->setText(u"7,5"_s);
    EXPECT_DOUBLE_EQ(panel->pct(), 7.5);
    // Two values that cannot be stored as written. On saving, a point value of 0 becomes 1 and a
    // minimum of -3 becomes 0, as the row read below shows.
    valor->setText(u"0"_s);
    minimo->setText(u"-3"_s);
    // The choice without expiry is stored as 0 months, and the panel words it as points that never
    // expire.
    QTest::mouseClick(panel->findChild<QPushButton*>(u"meses_0"_s), Qt::LeftButton);
    EXPECT_EQ(panel->findChild<QLabel*>(u"vigencia"_s)->text(), u"• Sus puntos no vencerán nunca."_s);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&screen, u"marketing_puntos_390x844"_s);
    screen.resize(1280, 800);
    testing_support::pump(std::chrono::milliseconds(50));
    testing_support::grabToPng(&screen, u"marketing_puntos_1280x800"_s);

    QTest::mouseClick(panel->findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    // Saving runs in the background, so neither the message nor the row may be read before
    // guardando turns false.
    ASSERT_TRUE(waitUntil([&] { return !panel->guardando(); }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Configuración de Puntos de Fidelidad guardada con éxito."_s);
    const QJsonObject fila = be->queryOne(
        u"select fidelidad_activa, fidelidad_porcentaje_acumulacion::float8 as pct, fidelidad_valor_punto::float8 as valor, "
        "fidelidad_vencimiento_meses as meses, fidelidad_minimo_puntos_canje as minimo from negocios where id = $1::uuid"_s,
        {negocio});
    EXPECT_TRUE(fila.value(u"fidelidad_activa"_s).toBool());
    EXPECT_DOUBLE_EQ(fila.value(u"pct"_s).toDouble(), 7.5);
    // A point worth 0 would make the division into points impossible, so the stored value is 1 and
    // not the 0 in the field.
    EXPECT_DOUBLE_EQ(fila.value(u"valor"_s).toDouble(), 1);
    EXPECT_EQ(fila.value(u"meses"_s).toInt(), 0);
    EXPECT_EQ(fila.value(u"minimo"_s).toInt(), 0);

    // A written infinity is never sent: the percentage falls back to 5.
    pct->setText(u"inf"_s);
    // The row holds 7.5 from the first save, so reading 5 afterwards also proves that this second
    // save reached the back end.
    QTest::mouseClick(panel->findChild<QPushButton*>(u"guardar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !panel->guardando(); }));
    EXPECT_DOUBLE_EQ(be->queryOne(u"select fidelidad_porcentaje_acumulacion::float8 as pct from negocios where id = $1::uuid"_s,
                                  {negocio})
                         .value(u"pct"_s)
                         .toDouble(),
                     5);
}

}  // namespace
