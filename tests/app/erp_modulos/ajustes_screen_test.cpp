// The console's settings screen on the demo business: the currency, the default
// group and the "Equitativo" template over the three starting groups, and the
// template's sum and validity rules.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include "backend_fixture.h"
#include "consola_en_vivo.h"
#include "presentation/screens/erp/widgets/modal_exportar_reporte_erp.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/ajustes/erp_ajustes_screen.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using erp_modulos_test::ConsolaEnVivo;
using testing_support::await;
using testing_support::waitUntil;

namespace {

auto& be() { return testing_support::BackendFixture::instance(); }

// The demo business starts and ends without settings or groups.
struct SinAjustesDemo {
    SinAjustesDemo() { limpiar(); }
    ~SinAjustesDemo() { limpiar(); }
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

}  // namespace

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
        EXPECT_NEAR(suma, c.suma, 1e-9);
        EXPECT_EQ(ErpAjustesScreen::plantillaValida(suma), c.valida);
    }
    EXPECT_EQ(ErpAjustesScreen::partesIguales(3), u"33.3"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(4), u"25.0"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(6), u"16.7"_s);
    EXPECT_EQ(ErpAjustesScreen::partesIguales(7), u"14.3"_s);
}

TEST(ErpAjustesPantalla, MonedaYPlantillaEquitativa) {
    SinAjustesDemo limpio;
    ConsolaEnVivo consola;
    ASSERT_TRUE(consola.listo());
    auto& erp = consola.c().get<ErpProvider>();
    await(erp.inicializarDefaults());
    ASSERT_TRUE(waitUntil([&] { return erp.grupos().size() == 3; }, std::chrono::seconds(10)));
    auto& config = consola.c().get<ErpConfiguracionProvider>();

    auto* s = new ErpAjustesScreen(consola.c());
    consola.abrir(s, {390, 844});
    ASSERT_TRUE(waitUntil([&] { return config.configuracion().has_value() && !config.isLoading(); }, std::chrono::seconds(10)));
    EXPECT_EQ(s->moneda()->currentData().toString(), u"MXN"_s);
    EXPECT_EQ(s->diasBadge()->text(), u"3 días"_s);
    EXPECT_EQ(s->suma()->text(), u"Suma: 0.0%"_s);
    // Marco's finance PIN is kept hashed on the server; the card asks there.
    EXPECT_TRUE(waitUntil([&] { return s->botonPin()->text() == u"Cambiar"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(s->tarjetaPin()->text(), u"PIN Personal configurado"_s);
    ui_test::screenshot(consola.root.get(), {390, 844}, u"erp_ajustes_390"_s);

    // USD.
    const int usd = s->moneda()->findData(u"USD"_s);
    s->moneda()->setCurrentIndex(usd);
    emit s->moneda()->activated(usd);
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->monedaCodigo == u"USD"_s; }, std::chrono::seconds(10)));
    EXPECT_EQ(FloatingMessages::lastText(), u"Moneda actualizada a USD"_s);

    // "Equitativo" over the three groups shows 99.9, is valid and saves 33.3 each.
    s->equitativo()->click();
    EXPECT_EQ(s->suma()->text(), u"Suma: 99.9%"_s);
    ASSERT_TRUE(s->guardarPlantilla()->isEnabled());
    s->guardarPlantilla()->click();
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->prorrateoPredeterminado.size() == 3; }, std::chrono::seconds(10)));
    for (const auto& [id, pct] : config.configuracion()->prorrateoPredeterminado) EXPECT_DOUBLE_EQ(pct, 33.3);
    EXPECT_EQ(FloatingMessages::lastText(), u"Plantilla de prorrateo guardada correctamente."_s);
    const QJsonObject fila = be().queryOne(u"select moneda_codigo, prorrateo_predeterminado::text as p from erp_configuracion "
                                           "where id_negocio = $1::uuid"_s,
                                           {ui_test::kDemoNegocio});
    EXPECT_EQ(fila.value("moneda_codigo").toString(), u"USD"_s) << "the template's save kept the currency";
    EXPECT_EQ(fila.value("p").toString().count(u"33.3"_s), 3);

    // The slider saves whole days; the badge follows the held value.
    s->dias()->setValue(1);
    ASSERT_TRUE(waitUntil([&] { return config.configuracion()->diasAnticipacionRecordatorio == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(waitUntil([&] { return s->diasBadge()->text() == u"1 día"_s; }));

    consola.tamano({1280, 800});
    testing_support::pump(std::chrono::milliseconds(100));
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_ajustes_1280"_s);

    // "Exportar" opens the console's report export, for every category.
    auto* botonExportar = s->findChild<QPushButton*>(u"exportarReporte"_s);
    ASSERT_NE(botonExportar, nullptr);
    if (auto* area = s->findChild<QScrollArea*>()) area->ensureWidgetVisible(botonExportar);
    testing_support::pump(std::chrono::milliseconds(100));
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_ajustes_alertas_1280"_s);
    ui_test::click(botonExportar);
    auto* exportar = ConsolaEnVivo::esperar<ModalExportarReporteErp>();
    ASSERT_NE(exportar, nullptr);
    EXPECT_TRUE(ui_test::showsText(exportar, u"Exportar Reporte ERP"_s)) << ui_test::visibleTexts(exportar).join(u" | "_s).toStdString();
    exportar->finish(0);
}
