// The console's settings screen on the demo business: the currency, the default
// group and the "Equitativo" template over the three starting groups, and the
// template's sum and validity rules.
#include <gtest/gtest.h>

#include <algorithm>

#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include "backend_fixture.h"
#include "consola_en_vivo.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/ajustes/erp_ajustes_screen.h"
#include "presentation/screens/erp/ajustes/seccion_ajustes.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using erp_modulos_test::ConsolaEnVivo;
using testing_support::await;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// The demo business starts and ends without settings or groups.
struct SinAjustesDemo {
    // Cleaning at the start as well covers a previous run that ended before its destructor could
    // do it.
    SinAjustesDemo() { limpiar(); }
    ~SinAjustesDemo() { limpiar(); }
    // The role is set with set local, so it ends with the transaction of this one statement and
    // later ones run under the normal triggers. While it is in force foreign keys neither stop a
    // delete nor cascade it, so each table has to be emptied by name. The posted cuts are matched
    // to the business through cortes_caja.
    static void limpiar() {
        // Past the functions-only write rule and the system-category guard, movements first:
        // other tests leave loans, postings and system categories in the demo ledger.
        be().exec(u"do $$ begin set local session_replication_role = replica; "
                  "delete from erp_configuracion where id_negocio = 'd0000000-0000-4000-8000-000000000001'; "
                  "delete from erp_transacciones where id_negocio = 'd0000000-0000-4000-8000-000000000001'; "
                  "delete from erp_cortes_contabilizados c using cortes_caja k where k.id_corte = c.id_corte "
                  "and k.id_negocio = 'd0000000-0000-4000-8000-000000000001'; "
                  "delete from erp_categorias where id_negocio = 'd0000000-0000-4000-8000-000000000001'; "
                  "delete from grupos_negocio where id_negocio = 'd0000000-0000-4000-8000-000000000001'; end $$"_s);
    }
};

// The demo console with its three starting groups and no settings row.
struct AjustesEnVivo {
    // Declared before the console so that it is built first and destroyed last: the demo data is
    // cleared before the console starts and again once it is gone.
    SinAjustesDemo limpio;
    ConsolaEnVivo consola;
    // Both references point into the console's container, so they must be declared after the
    // console and not be used beyond it.
    ErpProvider& erp = consola.c().get<ErpProvider>();
    ErpConfiguracionProvider& config = consola.c().get<ErpConfiguracionProvider>();
    // Stays false when the console did not start or the three groups did not arrive. A constructor
    // cannot use the fatal assertions of the test library, so each test has to assert this before
    // it indexes the groups.
    bool listo = false;

    AjustesEnVivo() {
        if (!consola.listo()) return;
        await(erp.inicializarDefaults());
        // The call being finished does not have to mean that the provider already lists the
        // groups, so the list itself is awaited, for ten seconds at most.
        listo = waitUntil([&] { return erp.grupos().size() == 3; }, std::chrono::seconds(10));
    }
    bool cargados() {
        // Both conditions are needed: settings can be held from before while a new load is still
        // running.
        return waitUntil([&] { return config.configuracion().has_value() && !config.isLoading(); }, std::chrono::seconds(10));
    }
};

// The shown sections in the order the column lays them out.
QList<SeccionAjustes*> seccionesEnOrden(ErpAjustesScreen* s) {
    // The search follows the object tree, which need not match the layout. Positions are therefore
    // taken relative to the screen and sorted from top to bottom, which lets a test check what the
    // user sees.
    QList<SeccionAjustes*> orden;
    for (SeccionAjustes* seccion : s->findChildren<SeccionAjustes*>())
        if (seccion->isVisibleTo(s)) orden << seccion;
    std::sort(orden.begin(), orden.end(),
              [&](SeccionAjustes* a, SeccionAjustes* b) { return a->mapTo(s, QPoint()).y() < b->mapTo(s, QPoint()).y(); });
    return orden;
}

// Types through key events and does not set the text, since a line edit sends its edited signal
// for user input and not for setText. The old content is cleared first, otherwise the keys would
// be added to it.
void escribir(QLineEdit* campo, const QString& texto) {
    campo->clear();
    QTest::keyClicks(campo, texto);
}

}  // namespace

// The accepted band is 99.9 to 100.1, ends included, plus a sum of zero. Text that is not a number
// counts as 0, and a comma works as the decimal sign: 33,5 + 66.5 = 100. Negative parts are added
// as they are, and this rule looks at the sum alone.
TEST(ErpAjustesPlantilla, SumaYValidez) {
    struct Caso {
        QStringList campos;
        double suma;
        bool valida;
    } casos[] = {
        {{u"33.3"_s, u"33.3"_s, u"33.3"_s}, 99.9, true},
        {{u"50"_s, u"50.1"_s}, 100.1, true},
        {{u"50"_s, u"49.8"_s}, 99.8, false},
        {{u"50"_s, u"50.2"_s}, 100.2, false},
        {{u"150"_s, u"-50"_s}, 100, true},
        {{u"0.0"_s, u"0"_s, u"abc"_s}, 0, true},
        {{u"33,5"_s, u"66.5"_s}, 100, true},
        {{u"16.7"_s, u"16.7"_s, u"16.7"_s, u"16.7"_s, u"16.7"_s, u"16.7"_s}, 100.2, false},
        {{u"14.3"_s, u"14.3"_s, u"14.3"_s, u"14.3"_s, u"14.3"_s, u"14.3"_s, u"14.3"_s}, 100.1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campos.join(u" + "_s).toStdString());
        const double suma = ErpAjustesScreen::sumaPlantilla(c.campos);
        // Tenths have no exact binary form, so 33.3 three times may miss 99.9 in the last digits;
        // the comparison allows for that.
        EXPECT_NEAR(suma, c.suma, 1e-9);
        EXPECT_EQ(ErpAjustesScreen::plantillaValida(suma), c.valida);
    }
    // The share is 100 / n rounded to one decimal and always written with it, hence 25.0. Rounding
    // is why the band exists: three shares of 33.3 add up to 99.9 and seven of 14.3 to 100.1.
    EXPECT_EQ(ErpAjustesScreen::partesIguales(3), u"33.3"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(4), u"25.0"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(6), u"16.7"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(7), u"14.3"_s);
}

TEST(ErpAjustesPantalla, MonedaYPlantillaEquitativa) {
    // Declared before the console, so the last cleanup runs after the console has been destroyed
    // and can no longer write to the demo business.
    SinAjustesDemo limpio;
    ConsolaEnVivo consola;
    ASSERT_TRUE(consola.listo());
    auto& erp = consola.c().get<ErpProvider>();
    await(erp.inicializarDefaults());
    // The screen is opened after the groups are there, because the equal split further down
    // depends on three rows.
    ASSERT_TRUE(waitUntil([&] { return erp.grupos().size() == 3; }, std::chrono::seconds(10)));
    auto& config = consola.c().get<ErpConfiguracionProvider>();

    auto* s = new ErpAjustesScreen(consola.c());
    consola.abrir(s, {390, 844});
    ASSERT_TRUE(waitUntil([&] { return config.configuracion().has_value() && !config.isLoading(); }, std::chrono::seconds(10)));
    // The four sections, top to bottom, each holding its own controls.
    const QList<SeccionAjustes*> secciones = seccionesEnOrden(s);
    // Fatal, since the lines below index the list up to 3.
    ASSERT_EQ(secciones.size(), 4);
    EXPECT_EQ(secciones[0], s->findChild<SeccionSeguridadPin*>());
    EXPECT_EQ(secciones[1], s->findChild<SeccionPreferenciasContables*>());
    EXPECT_EQ(secciones[2], s->findChild<SeccionProrrateoPredeterminado*>());
    EXPECT_EQ(secciones[3], s->findChild<SeccionAlertasNotificaciones*>());
    EXPECT_TRUE(secciones[0]->isAncestorOf(s->botonPin()));
    EXPECT_TRUE(secciones[1]->isAncestorOf(s->moneda()));
    EXPECT_TRUE(secciones[2]->isAncestorOf(s->guardarPlantilla()));
    EXPECT_TRUE(secciones[3]->isAncestorOf(s->dias()));
    // No settings row was stored, so these are the starting values: pesos, three days of notice
    // and an empty template whose sum is 0.0.
    EXPECT_EQ(s->moneda()->currentData().toString(), u"MXN"_s);
    EXPECT_EQ(s->diasBadge()->text(), u"3 días"_s);
    EXPECT_EQ(s->suma()->text(), u"Suma: 0.0%"_s);
    // Marco's finance PIN is kept hashed on the server; the card asks there.
    EXPECT_TRUE(waitUntil([&] { return s->botonPin()->text() == u"Cambiar"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(s->tarjetaPin()->text(), u"PIN Personal configurado"_s);
    ui_test::screenshot(consola.root.get(), {390, 844}, u"erp_ajustes_390"_s);

    // USD.
    const int usd = s->moneda()->findData(u"USD"_s);
    // Changing the index from code does not send activated, which Qt keeps for a choice made by
    // the user. The test sends it by hand; without it the change would not be saved as a choice.
    s->moneda()->setCurrentIndex(usd);
    emit s->moneda()->activated(usd);
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->monedaCodigo == u"USD"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(FloatingMessages::lastText(), u"Moneda actualizada a USD"_s);

    // "Equitativo" over the three groups shows 99.9, is valid and saves 33.3 each.
    s->equitativo()->click();
    // The sum shows the rounded shares, 3 x 33.3, and is not corrected to 100. The save button
    // below must accept it as it is.
    EXPECT_EQ(s->suma()->text(), u"Suma: 99.9%"_s);
    ASSERT_TRUE(s->guardarPlantilla()->isEnabled());
    s->guardarPlantilla()->click();
    // Waits for the provider and not for the button: the click only starts the save. The template
    // was empty before, so three entries can come from nothing but this save.
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->prorrateoPredeterminado.size() == 3; }, std::chrono::seconds(10)));
    for (const auto& [id, pct] : config.configuracion()->prorrateoPredeterminado) EXPECT_DOUBLE_EQ(pct, 33.3);
    EXPECT_EQ(FloatingMessages::lastText(), u"Plantilla de prorrateo guardada correctamente."_s);
    // Reads the row from the database itself, because the values held by the provider would not
    // show whether the save also rewrote the currency chosen earlier.
    const QJsonObject fila = be().queryOne(u"select moneda_codigo, prorrateo_predeterminado::text as p from erp_configuracion "
                                           "where id_negocio = $1::uuid"_s,
                                           {ui_test::kDemoNegocio});
    EXPECT_EQ(fila.value("moneda_codigo").toString(), u"USD"_s) << "the template's save kept the currency";
    // The template is stored as an object from group id to percentage. An id has no dot in it, so
    // three matches mean three shares.
    EXPECT_EQ(fila.value("p").toString().count(u"33.3"_s), 3);

    // The slider saves whole days; the badge follows the held value.
    s->dias()->setValue(1);
    // The provider's value is awaited before the badge, as the badge shows what is held and not
    // where the slider stands. It also checks the singular, 1 día.
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->diasAnticipacionRecordatorio == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return s->diasBadge()->text() == u"1 día"_s; }));

    consola.tamano({1280, 800});
    // Lets the event loop run so that the new size reaches the layout before the picture is taken.
    testing_support::pump(std::chrono::milliseconds(100));
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_ajustes_1280"_s);

    // "Exportar" opens the console's report export, for every category.
    auto* botonExportar = s->findChild<QPushButton*>(u"exportarReporte"_s);
    ASSERT_NE(botonExportar, nullptr);
    // The button may lie below the visible part of the column at this height, so it is scrolled
    // into view before the picture and the click.
    if (auto* area = s->findChild<QScrollArea*>()) area->ensureWidgetVisible(botonExportar);
    testing_support::pump(std::chrono::milliseconds(100));
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_ajustes_alertas_1280"_s);
    ui_test::click(botonExportar);
    auto* exportar = ConsolaEnVivo::esperar<ModalExportarReporteErp>();
    ASSERT_NE(exportar, nullptr);
    EXPECT_TRUE(ui_test::showsText(exportar, u"Exportar Reporte ERP"_s)) << ui_test::visibleTexts(exportar).join(u" | "_s).toStdString();
    exportar->finish(0);
}

// The screen opens while the settings are still on their way (none held): only the
// busy bar shows, and the sections made when they arrive show the stored values.
TEST(ErpAjustesPantalla, LosAjustesGuardadosLlegandoDespuesLlenanLasSecciones) {
    // The settings row is written straight to the database behind the console's back, then the
    // held settings are dropped and loaded again. The values were chosen so that each stored field
    // differs from what an untouched screen shows.
    AjustesEnVivo vivo;
    ASSERT_TRUE(vivo.listo);
    auto& erp = vivo.erp;
    auto& config = vivo.config;
    // The ids are taken from the provider's order: the first two groups get 50 each and the third
    // gets no entry.
    const QString carWash = erp.grupos()[0].idGrupo, restaurante = erp.grupos()[1].idGrupo;
    // A currency not offered, the second group as default and 50 / 50 over the first two.
    be().exec(u"insert into erp_configuracion (id_negocio, moneda_simbolo, moneda_codigo, id_grupo_predeterminado, "
              "prorrateo_predeterminado) values ($1::uuid, '¥', 'JPY', $3::uuid, jsonb_build_object($2::text, 50, $3::text, 50))"_s,
              {ui_test::kDemoNegocio, carWash, restaurante});

    config.limpiar();
    // Started but not awaited: waiting here would let the settings arrive before the screen
    // exists, and its state without sections would not be seen.
    auto carga = config.cargarConfiguracion(ui_test::kDemoNegocio);
    auto* s = new ErpAjustesScreen(vivo.consola.c());
    EXPECT_EQ(s->findChild<SeccionAjustes*>(), nullptr) << "no section before the settings arrive";
    // The accessors of controls inside a section return null until the sections are made, so
    // callers must check that the settings are loaded first.
    EXPECT_EQ(s->suma(), nullptr);
    EXPECT_FALSE(s->findChild<QPushButton*>(u"recargarAjustes"_s)->isVisibleTo(s)) << "a ring in its place";
    EXPECT_NE(s->findChild<QWidget*>(u"cargandoAjustes"_s), nullptr);
    s->resize(390, 844);
    testing_support::grabToPng(s, u"erp_ajustes_cargando_390"_s);
    vivo.consola.abrir(s, {390, 844});
    ASSERT_TRUE(vivo.cargados());
    // Fatal because the lines below read through these accessors, which were null a moment ago.
    ASSERT_NE(s->suma(), nullptr);
    EXPECT_TRUE(s->findChild<QPushButton*>(u"recargarAjustes"_s)->isVisibleTo(s));
    EXPECT_EQ(s->findChild<QWidget*>(u"cargandoAjustes"_s), nullptr);
    EXPECT_EQ(seccionesEnOrden(s).size(), 4);

    // Showing the first currency is a matter of display: the held code is still JPY, which the
    // save below has to respect.
    EXPECT_EQ(s->moneda()->currentData().toString(), u"MXN"_s) << "a code not offered shows the first currency";
    EXPECT_EQ(s->grupo()->currentData().toString(), restaurante);
    EXPECT_EQ(s->campoPlantilla(carWash)->text(), u"50.0"_s);
    EXPECT_EQ(s->campoPlantilla(restaurante)->text(), u"50.0"_s);
    // A group without a stored share still gets a row, filled with 0.0, and so does not alter the
    // sum of 100.
    EXPECT_EQ(s->campoPlantilla(erp.grupos()[2].idGrupo)->text(), u"0.0"_s);
    EXPECT_EQ(s->suma()->text(), u"Suma: 100.0%"_s);
    EXPECT_TRUE(s->guardarPlantilla()->isEnabled());

    // Saving without an edit stores the two groups and leaves the currency as held.
    s->guardarPlantilla()->click();
    // Waits for the message, since the provider already held two shares from the inserted row and
    // a wait on that count would pass before the save was done.
    ASSERT_TRUE(waitUntil([&] { return FloatingMessages::lastText() == u"Plantilla de prorrateo guardada correctamente."_s; },
                          std::chrono::seconds(10)));
    // Reads just the keys of the stored object. The third group has 0.0 on the screen, and the
    // list of two ids shows that zero shares are left out.
    QJsonObject fila = be().queryOne(u"select moneda_codigo, (select string_agg(k, ',' order by k) from "
                                     "jsonb_object_keys(prorrateo_predeterminado) k) as claves from erp_configuracion "
                                     "where id_negocio = $1::uuid"_s,
                                     {ui_test::kDemoNegocio});
    // The drop-down shows MXN, but saving the template must not write that back over the stored
    // JPY.
    EXPECT_EQ(fila.value("moneda_codigo").toString(), u"JPY"_s);
    QStringList claves{carWash, restaurante};
    claves.sort();
    EXPECT_EQ(fila.value("claves").toString(), claves.join(u","_s));

    // "Ninguno" after a stored group removes it, and the drop-down stays on it.
    s->grupo()->setCurrentIndex(0);
    emit s->grupo()->activated(0);
    // The stored group has to become absent and not an empty text; the query below checks the same
    // in the column, which must be null.
    ASSERT_TRUE(waitUntil([&] { return !config.configuracion()->idGrupoPredeterminado.has_value(); }, std::chrono::seconds(10)));
    fila = be().queryOne(u"select id_grupo_predeterminado from erp_configuracion where id_negocio = $1::uuid"_s,
                         {ui_test::kDemoNegocio});
    EXPECT_TRUE(fila.value("id_grupo_predeterminado").isNull());
    // Checked after the save, when the new settings have come back: the refresh must not put the
    // former group into the drop-down again.
    EXPECT_EQ(s->grupo()->currentIndex(), 0);
}

// The template's rows follow the listed groups (order, names, groups gone or new)
// and keep what was typed; a zero sum is valid only when nothing would be stored.
TEST(ErpAjustesPantalla, LaPlantillaSigueALosGruposYSoloLaSumaVaciaEsCero) {
    AjustesEnVivo vivo;
    ASSERT_TRUE(vivo.listo);
    auto& erp = vivo.erp;
    auto* s = new ErpAjustesScreen(vivo.consola.c());
    vivo.consola.abrir(s, {390, 844});
    ASSERT_TRUE(vivo.cargados());
    // Copies and not references, because the provider's list changes further down when a group is
    // deleted and another takes the first place.
    const GrupoNegocio primero = erp.grupos()[0], segundo = erp.grupos()[1], tercero = erp.grupos()[2];

    // Three typed texts, the sum they must show and whether the template may be saved. The second
    // and third cases both add up to zero: 0, 0.0 and x hold nothing to store, while 150 and -150
    // are two real shares that cancel out, so just the first is accepted.
    struct Caso {
        QString a, b, c, suma;
        bool guarda;
    } casos[] = {
        {u"60"_s, u"40"_s, u"0"_s, u"Suma: 100.0%"_s, true},
        {u"0"_s, u"0.0"_s, u"x"_s, u"Suma: 0.0%"_s, true},
        {u"150"_s, u"-150"_s, u"0"_s, u"Suma: 0.0%"_s, false},
        {u"150"_s, u"-50"_s, u"0"_s, u"Suma: 100.0%"_s, true},
        {u"50"_s, u"49,8"_s, u"0"_s, u"Suma: 99.8%"_s, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE((k.a + u" + "_s + k.b + u" + "_s + k.c).toStdString());
        // The rows still hold the previous case, so all three are typed before anything is
        // checked; the sums in between mix both cases.
        escribir(s->campoPlantilla(primero.idGrupo), k.a);
        escribir(s->campoPlantilla(segundo.idGrupo), k.b);
        escribir(s->campoPlantilla(tercero.idGrupo), k.c);
        EXPECT_EQ(s->suma()->text(), k.suma);
        EXPECT_EQ(s->guardarPlantilla()->isEnabled(), k.guarda);
        EXPECT_EQ(s->avisoSuma()->isVisibleTo(s), !k.guarda) << "the warning follows an invalid sum";
    }

    // The third group goes, a new one comes, the first is renamed: the typed values stay.
    escribir(s->campoPlantilla(primero.idGrupo), u"70"_s);
    escribir(s->campoPlantilla(segundo.idGrupo), u"30"_s);
    // 70 + 30 + 5 = 105 is outside the band on purpose of the next steps: once the third group is
    // gone, its 5 must leave the sum without the user typing again.
    escribir(s->campoPlantilla(tercero.idGrupo), u"5"_s);
    EXPECT_EQ(s->suma()->text(), u"Suma: 105.0%"_s);
    EXPECT_TRUE(s->avisoSuma()->isVisibleTo(s));
    await(erp.eliminarGrupo(tercero.idGrupo));
    GrupoNegocio nuevo;
    nuevo.idNegocio = ui_test::kDemoNegocio;
    nuevo.nombre = u"Terraza"_s;
    nuevo.orden = -1;  // first in the list
    // The saved group is taken back from the call because its id is needed to find its row, and
    // the one built here was given none.
    nuevo = await(erp.guardarGrupo(nuevo));
    // A copy with the same id and another name, so the save changes the existing group instead of
    // adding one, and the 70 typed in its row must stay.
    GrupoNegocio renombrado = primero;
    renombrado.nombre = u"Lavado"_s;
    await(erp.guardarGrupo(renombrado));
    // Rows follow the provider's notifications, so the new one is awaited before it is read.
    ASSERT_TRUE(waitUntil([&] { return s->campoPlantilla(nuevo.idGrupo) != nullptr; }));

    // The field of a deleted group can still be looked up after the deletion but is hidden. Code
    // that goes through the fields must therefore look at the listed groups or at visibility, not
    // at null.
    EXPECT_FALSE(s->campoPlantilla(tercero.idGrupo)->isVisibleTo(s)) << "a group gone leaves no row";
    EXPECT_TRUE(s->campoPlantilla(nuevo.idGrupo)->isVisibleTo(s));
    EXPECT_EQ(s->campoPlantilla(nuevo.idGrupo)->text(), u"0.0"_s);
    EXPECT_EQ(s->campoPlantilla(primero.idGrupo)->text(), u"70"_s);
    // 70 + 30 + 0.0 for the new group. The hidden row still exists, and this shows that its 5 no
    // longer counts.
    EXPECT_EQ(s->suma()->text(), u"Suma: 100.0%"_s);
    EXPECT_TRUE(ui_test::showsText(s, u"Lavado"_s));
    EXPECT_FALSE(ui_test::showsText(s, u"Car Wash"_s));
    // Rows in the list's order.
    QList<int> alturas;
    // Walks the groups in the provider's order and collects each row's height on the screen.
    // Ascending heights mean that the new group, which sorts first, was put on top and not added
    // at the end.
    for (const GrupoNegocio& g : erp.grupos()) alturas << s->campoPlantilla(g.idGrupo)->mapTo(s, QPoint()).y();
    EXPECT_TRUE(std::is_sorted(alturas.begin(), alturas.end()));
    auto* area = s->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // When the content's minimum width is greater than the viewport, the column has to be scrolled
    // sideways or is cut off at 390 pixels.
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width()) << "the column fits a phone";
    area->ensureWidgetVisible(s->guardarPlantilla());
    testing_support::pump(std::chrono::milliseconds(100));
    ui_test::screenshot(vivo.consola.root.get(), {390, 844}, u"erp_ajustes_grupos_390"_s);

    s->guardarPlantilla()->click();
    // Three groups are listed but two are stored, as the new one stands at 0.0. The settings held
    // no template before this save, so the count of two cannot be met early.
    ASSERT_TRUE(waitUntil([&] { return vivo.config.configuracion()->prorrateoPredeterminado.size() == 2; }, std::chrono::seconds(10)));
    QList<QPair<QString, double>> guardada = vivo.config.configuracion()->prorrateoPredeterminado;
    // Both lists are sorted since the order of the stored shares is not part of what is checked;
    // the ids and percentages are.
    std::sort(guardada.begin(), guardada.end());
    QList<QPair<QString, double>> esperada{{primero.idGrupo, 70}, {segundo.idGrupo, 30}};
    std::sort(esperada.begin(), esperada.end());
    EXPECT_EQ(guardada, esperada);
}
