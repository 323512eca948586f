/*
 * Builds the kit's small widgets under the installed theme and checks them from outside, through
 * properties, palettes, size hints and single pixels of a grabbed image. The fixture installs the
 * theme before each body, so widgets created there already find it in place. Expected colours come
 * from AppPalette and AppTheme, so the tests follow those constants. A second fixture extends the
 * first with a parameter and runs one ink check over tables of glyph functions.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_campo_desnudo.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_columna_centrada.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_paginas_pestanas.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_tarjeta_acento.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "ui_theme_support.h"

namespace {

using namespace Qt::StringLiterals;

class UiKitPiezas : public ::testing::Test {
protected:
    void SetUp() override { ui_test::installTheme(); }
};

// QColor::rgb sets the alpha byte to 0xFF; the mask removes it, so 0xFF112233 becomes 0x112233.
// Comparisons made through here say nothing about transparency.
QRgb rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

// A notice shows only while it has something to say, with its tone's icon.
TEST_F(UiKitPiezas, NoticeHidesWithoutTextAndFollowsItsTone) {
    QWidget pagina;
    auto* col = new QVBoxLayout(&pagina);
    auto* aviso = new UiAviso(UiEstilo::Tono::danger, &pagina);
    col->addWidget(aviso);
    aviso->setOcultoSinTexto(true);
    // isVisible needs visible ancestors too. Without showing the page first, the check on the
    // empty notice would pass for the wrong reason and the one after setText would fail.
    pagina.show();
    EXPECT_FALSE(aviso->isVisible());
    aviso->setText(u"El código debe tener 6 dígitos."_s);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(), u"El código debe tener 6 dígitos."_s);
    EXPECT_EQ(aviso->property("tone").toString(), u"danger"_s);
    aviso->setTono(UiEstilo::Tono::success);
    EXPECT_EQ(aviso->property("tone").toString(), u"success"_s);
    EXPECT_EQ(rgb(aviso->etiqueta()->palette().color(QPalette::WindowText)), rgb(QColor::fromRgba(AppPalette::kGreen700)));
    aviso->setText(QString());
    EXPECT_FALSE(aviso->isVisible());
}

// Text buttons of the danger tone and buttons outlined in a Part's colour take that colour for their text.
TEST_F(UiKitPiezas, ButtonTextColourFollowsToneAndOutline) {
    QWidget pagina;
    auto* col = new QVBoxLayout(&pagina);
    auto* normal = new UiBoton(u"Elegir"_s, UiEstilo::Variante::text, &pagina);
    auto* quitar = new UiBoton(u"Quitar"_s, UiEstilo::Variante::text, &pagina);
    UiEstilo::tono(quitar, UiEstilo::Tono::danger);
    auto* contorno = new UiBoton(u"Rechazar"_s, UiEstilo::Variante::primary, &pagina);
    UiEstilo::colorContorno(contorno, QColor::fromRgba(AppPalette::kRed500));
    for (QWidget* b : {static_cast<QWidget*>(normal), static_cast<QWidget*>(quitar), static_cast<QWidget*>(contorno)})
        col->addWidget(b);
    // Showing the page polishes the buttons, so the palettes are read with the style applied. The
    // plain text button is the control: it keeps the primary colour, which proves that tone and
    // outline changed the other two.
    pagina.show();
    EXPECT_EQ(rgb(normal->palette().color(QPalette::ButtonText)), rgb(AppTheme::current().primary));
    EXPECT_EQ(rgb(quitar->palette().color(QPalette::ButtonText)), rgb(QColor::fromRgba(AppTheme::kDanger)));
    EXPECT_EQ(rgb(contorno->palette().color(QPalette::ButtonText)), rgb(QColor::fromRgba(AppPalette::kRed500)));
}

// A choice card marks the chosen one with the primary border, whether checked or set by its owner.
TEST_F(UiKitPiezas, ChoiceCardMarksTheChosenOne) {
    struct Caso {
        const char* nombre;
        bool checkable;
    };
    for (const Caso c : {Caso{"marcadaPorElDueno", false}, Caso{"marcable", true}}) {
        SCOPED_TRACE(c.nombre);
        UiTarjetaOpcion tarjeta(u"KDS Digital"_s, u"Pantalla en cocina. Marca platillos listos."_s);
        tarjeta.setIcono(AppGlyphs::monitor());
        tarjeta.setCheckable(c.checkable);
        tarjeta.resize(320, tarjeta.heightForWidth(320));
        tarjeta.show();
        // Grabs anew on each call, so it reads the border as it is at that moment. Column 0 at
        // half height lies on the left edge, away from the corners. Image pixels and widget
        // coordinates agree only at a device pixel ratio of 1, which the other grabs below rely on
        // as well.
        const auto borde = [&] { return rgb(tarjeta.grab().toImage().pixelColor(0, tarjeta.height() / 2)); };
        EXPECT_NE(borde(), rgb(AppTheme::current().primary));
        if (c.checkable) tarjeta.setChecked(true);
        else tarjeta.setElegida(true);
        EXPECT_TRUE(tarjeta.elegida());
        EXPECT_EQ(borde(), rgb(AppTheme::current().primary));
    }
}

// A long description wraps: the card grows taller on a narrow width instead of widening its parent.
TEST_F(UiKitPiezas, ChoiceCardGrowsTallerWhenNarrow) {
    UiTarjetaOpcion tarjeta(u"Vincular Terminal PC (Windows)"_s,
                            u"Autoriza el inicio de sesión del POS en Windows Desktop desde este dispositivo."_s);
    tarjeta.setChevron(true);
    // The smaller width breaks the description over more lines. The minimum hint matters as well:
    // a description that did not wrap would demand its full text width, and a layout could not
    // narrow the card to 200.
    EXPECT_GT(tarjeta.heightForWidth(200), tarjeta.heightForWidth(600));
    EXPECT_LE(tarjeta.minimumSizeHint().width(), 200);
}

// The floating round button and the pill paint the colours they are given; the tab pages use the kit's tabs.
TEST_F(UiKitPiezas, RoundButtonPillAndStripPaintTheirColours) {
    UiBotonRedondo gps(AppGlyphs::locate(), u"Usar mi ubicación"_s, 44);
    gps.setDestacado(true);
    gps.show();
    // With a side of 44, this point is halfway down and 16 pixels left of the centre: inside a
    // circle of radius 22, but away from the middle, where a glyph would sit.
    EXPECT_EQ(rgb(gps.grab().toImage().pixelColor(6, 22)), rgb(AppTheme::current().primary));

    UiPildora pildora(u"DOMICILIO"_s, QColor::fromRgba(AppPalette::kViolet500));
    pildora.setIcono(AppGlyphs::bike());
    pildora.show();
    EXPECT_EQ(rgb(pildora.etiqueta()->palette().color(QPalette::WindowText)), rgb(QColor::fromRgba(AppPalette::kViolet500)));

    UiTarjetaAcento tarjeta(QColor::fromRgba(AppPalette::kCyan500));
    tarjeta.resize(200, 80);
    tarjeta.show();
    // Column 2 falls on the accent stripe and column 100 on the card's body; the second check
    // keeps a card filled entirely with the accent from passing.
    EXPECT_EQ(rgb(tarjeta.grab().toImage().pixelColor(2, 40)), rgb(QColor::fromRgba(AppPalette::kCyan500)));
    EXPECT_NE(rgb(tarjeta.grab().toImage().pixelColor(100, 40)), rgb(QColor::fromRgba(AppPalette::kCyan500)));

    UiPaginasPestanas paginas;
    paginas.addTab(new QWidget, u"Dispositivos"_s);
    EXPECT_TRUE(qobject_cast<UiPestanas*>(paginas.tabBar()));
}

// A limited column stays centred at its width on a wide window and takes the whole width without a limit.
TEST_F(UiKitPiezas, CentredColumnKeepsItsLimitInTheMiddle) {
    auto* cuerpo = new QWidget;
    UiColumnaCentrada marco(cuerpo, 720);
    marco.resize(1280, 200);
    marco.show();
    // Layout may be applied only once events run, so the width is awaited. The assertion ends the
    // test if it never arrives, since the position would mean nothing then. With 560 pixels left
    // over, each side gets 280.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cuerpo->width() == 720; }));
    EXPECT_EQ(cuerpo->x(), (1280 - 720) / 2);
    // Zero switches the limit off instead of collapsing the column to no width.
    marco.setAnchoMaximo(0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return cuerpo->width() == 1280; }));
    EXPECT_EQ(cuerpo->x(), 0);
}

// A toggling chip is selected exactly while checked, however often it is tapped.
TEST_F(UiKitPiezas, TogglingChipSelectedWhileChecked) {
    UiChipColores chip(u"Caducidad"_s);
    chip.coloresOscuros(QColor::fromRgba(AppPalette::kAmber500));
    chip.setAlternable(true);
    chip.setAlternable(true);  // a second call adds no second connection
    // Three clicks take the chip on, off and on again, so agreement is checked in both states and
    // after a return to the first.
    for (int i = 0; i < 3; ++i) {
        chip.click();
        EXPECT_EQ(chip.seleccionado(), chip.isChecked()) << i;
    }
    chip.setAlternable(false);
    EXPECT_FALSE(chip.isCheckable());
}

// A bare field shows what lies behind it (no fill, no border) and writes in the colour it is given;
// the theme's field on the same backing covers it.
TEST_F(UiKitPiezas, BareFieldShowsItsBackingAndWritesInItsColour) {
    const QColor fondo = QColor::fromRgba(AppPalette::kAmber100);
    auto respaldo = [&](QWidget& caja) {
        QPalette pal = caja.palette();
        pal.setColor(QPalette::Window, fondo);
        caja.setPalette(pal);
        caja.setAutoFillBackground(true);
        caja.resize(160, 40);
    };
    QWidget cajaDesnuda, cajaNormal;
    respaldo(cajaDesnuda);
    respaldo(cajaNormal);
    auto* desnudo = new UiCampoDesnudo(&cajaDesnuda);
    auto* normal = new QLineEdit(&cajaNormal);
    for (QLineEdit* e : {static_cast<QLineEdit*>(desnudo), normal}) e->setGeometry(0, 0, 160, 40);
    cajaDesnuda.show();
    cajaNormal.show();
    // The points at the left and top would catch a border, the third one a fill. Each field covers
    // its whole box and is still empty, so no text gets in the way.
    for (const QPoint p : {QPoint(0, 20), QPoint(80, 1), QPoint(150, 20)}) {
        EXPECT_EQ(rgb(cajaDesnuda.grab().toImage().pixelColor(p)), rgb(fondo)) << p.x() << "," << p.y();
        EXPECT_NE(rgb(cajaNormal.grab().toImage().pixelColor(p)), rgb(fondo)) << p.x() << "," << p.y();
    }

    const QColor azul = QColor::fromRgba(AppTheme::kPrimaryBlue);
    desnudo->setColorTexto(azul);
    // Antialiasing blends the edges of strokes with the backing, and just fully covered pixels
    // match the exact blue. The large, heavy font makes strokes thick enough to leave more than 20
    // of those.
    UiEstilo::fuente(desnudo, 28, QFont::Black);
    desnudo->setText(u"8888"_s);
    const QImage img = cajaDesnuda.grab().toImage();
    int azules = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (rgb(img.pixelColor(x, y)) == rgb(azul)) ++azules;
    EXPECT_GT(azules, 20);
}

struct CasoGlifo {
    const char* nombre;
    // A function and not a ready string, so the glyph is requested inside the test body, after the
    // theme is installed.
    QString (*glifo)();
};
// TestWithParam would bring in a second ::testing::Test base beside the fixture's;
// WithParamInterface adds the parameter alone.
class UiKitGlifos : public UiKitPiezas, public ::testing::WithParamInterface<CasoGlifo> {};

// Every glyph named for these screens draws something in the icon font.
TEST_P(UiKitGlifos, DrawsInk) {
    const QString s = GetParam().glifo();
    ASSERT_TRUE(AppGlyphs::isGlyph(s));
    const QImage img = AppIcons::pixmap(s, Qt::black, 24).toImage();
    // Counts pixels more than half opaque, each comparison adding 1 or 0. The glyph is drawn in
    // black, so alpha is what tells ink from background.
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) tinta += qAlpha(img.pixel(x, y)) > 128;
    EXPECT_GT(tinta, 8);
}

// The prefix separates this group from the next in test names, as in
// Nuevos/UiKitGlifos.DrawsInk/tv, and has to differ between instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(Nuevos, UiKitGlifos,
                         ::testing::Values(CasoGlifo{"locate", &AppGlyphs::locate}, CasoGlifo{"link", &AppGlyphs::link},
                                           CasoGlifo{"tv", &AppGlyphs::tv}, CasoGlifo{"network", &AppGlyphs::network},
                                           CasoGlifo{"bluetooth", &AppGlyphs::bluetooth}, CasoGlifo{"usb", &AppGlyphs::usb},
                                           CasoGlifo{"ban", &AppGlyphs::ban}, CasoGlifo{"hourglass", &AppGlyphs::hourglass}),
                         [](const ::testing::TestParamInfo<CasoGlifo>& i) { return std::string(i.param.nombre); });

// Covering a further glyph takes one more row: a name not yet used in this table and the address
// of its function.
INSTANTIATE_TEST_SUITE_P(
    Consola, UiKitGlifos,
    ::testing::Values(CasoGlifo{"calendarX", &AppGlyphs::calendarX}, CasoGlifo{"hammer", &AppGlyphs::hammer}, CasoGlifo{"wrench", &AppGlyphs::wrench},
                      CasoGlifo{"droplets", &AppGlyphs::droplets}, CasoGlifo{"bug", &AppGlyphs::bug},
                      CasoGlifo{"helpCircle", &AppGlyphs::helpCircle}, CasoGlifo{"packageX", &AppGlyphs::packageX},
                      CasoGlifo{"packageMinus", &AppGlyphs::packageMinus}, CasoGlifo{"dollar", &AppGlyphs::dollar},
                      CasoGlifo{"circleDollar", &AppGlyphs::circleDollar}, CasoGlifo{"building", &AppGlyphs::building},
                      CasoGlifo{"infinity", &AppGlyphs::infinity}, CasoGlifo{"piggyBank", &AppGlyphs::piggyBank},
                      CasoGlifo{"repeat", &AppGlyphs::repeat}, CasoGlifo{"spreadsheet", &AppGlyphs::spreadsheet}),
    [](const ::testing::TestParamInfo<CasoGlifo>& i) { return std::string(i.param.nombre); });

}  // namespace
