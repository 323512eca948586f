/*
 * Checks that a coloured label keeps its own colour whatever style sheet surrounds it, and that
 * its badge fill shows and takes up room. Colours are read twice, from the palette and from the
 * grabbed pixels, since a sheet can win at drawing time. The same test body runs in three scopes,
 * and a separate test compares a badge with a plain label.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"
#include "case_names.h"
#include "ui_test_support.h"
#include "ui_theme_support.h"

namespace {

using namespace Qt::StringLiterals;

class UiTextoColorTest : public ::testing::Test {
protected:
    void SetUp() override { ui_test::installTheme(); }
};

QRgb rgbDe(const QColor& c) { return c.rgb() & 0xFFFFFF; }

// Whether any pixel of the grab is (nearly) the colour.
bool pinta(QWidget* w, const QColor& color) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // Allows a difference under 12 per channel, because smoothed letter edges blend with
            // the background.
            if (std::abs(p.red() - color.red()) < 12 && std::abs(p.green() - color.green()) < 12 &&
                std::abs(p.blue() - color.blue()) < 12)
                return true;
        }
    return false;
}

enum class Ambito { aplicacion, temaOscuro, hojaPropia };
struct Caso {
    const char* nombre;
    Ambito ambito;
};
// Inherits the fixture as well as the parameter, so the theme is installed for each scope.
class UiTextoColorAmbitos : public UiTextoColorTest, public ::testing::WithParamInterface<Caso> {};

// A dark page's sheet gives every label its own colour; this text keeps the one it was given,
// also after a change of colour and after the style is applied again.
TEST_P(UiTextoColorAmbitos, KeepsItsColourInsideTheScope) {
    QWidget pagina;
    if (GetParam().ambito == Ambito::temaOscuro) UiEstilo::temaOscuro(&pagina);
    // A plain sheet that colours QLabel directly, to compete with the label's colour without the
    // dark theme.
    if (GetParam().ambito == Ambito::hojaPropia) pagina.setStyleSheet(u"QLabel { color: white; }"_s);
    auto* col = new QVBoxLayout(&pagina);
    const QColor rojo = QColor::fromRgba(AppPalette::kRed400);
    auto* texto = new UiTextoColor(u"-$16.00"_s, rojo, &pagina);
    // Large bold strokes give pixels of solid colour; thin smoothed ones might miss the tolerance
    // of pinta.
    UiEstilo::fuente(texto, 20, QFont::Bold);
    col->addWidget(texto);
    pagina.resize(200, 60);
    pagina.show();
    EXPECT_EQ(rgbDe(texto->palette().color(QPalette::WindowText)), rgbDe(rojo));
    EXPECT_TRUE(pinta(texto, rojo));

    const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
    texto->setColor(verde);
    // Applies the style again after the change, the moment when the page's sheet could take the
    // colour back.
    UiEstilo::repulir(&pagina);
    EXPECT_EQ(rgbDe(texto->palette().color(QPalette::WindowText)), rgbDe(verde));
    EXPECT_TRUE(pinta(texto, verde));
    EXPECT_FALSE(pinta(texto, rojo));
}

INSTANTIATE_TEST_SUITE_P(Ambitos, UiTextoColorAmbitos,
                         ::testing::Values(Caso{"aplicacion", Ambito::aplicacion}, Caso{"temaOscuro", Ambito::temaOscuro},
                                           Caso{"hojaPropia", Ambito::hojaPropia}),
                         testing_support::nombresDeCasos([](const Caso& c) { return c.nombre; }));

// A badge paints a faint fill of its colour behind the text and grows by its padding.
TEST_F(UiTextoColorTest, BadgeFillsBehindItsText) {
    QWidget pagina;
    UiEstilo::temaOscuro(&pagina);
    auto* col = new QVBoxLayout(&pagina);
    const QColor ambar = QColor::fromRgba(AppPalette::kAmber500);
    auto* liso = new UiTextoColor(u"Caducidad"_s, ambar, &pagina);
    auto* insignia = new UiTextoColor(u"Caducidad"_s, ambar, &pagina);
    insignia->setFondo(0.15);
    col->addWidget(liso);
    col->addWidget(insignia);
    pagina.show();
    EXPECT_GT(insignia->sizeHint().width(), liso->sizeHint().width());
    const QImage img = insignia->grab().toImage();
    // One row below the top edge, in the padding above the letters, so the pixel shows the fill
    // and not the text.
    const QColor esquina = img.pixelColor(img.width() / 2, 1);
    EXPECT_GT(esquina.red(), esquina.blue()) << "the amber fill is missing behind the badge";
    // Zero removes the badge, and its padding must go too: the hint returns to that of the plain
    // label.
    insignia->setFondo(0);
    EXPECT_EQ(insignia->sizeHint().width(), liso->sizeHint().width());
}

}  // namespace
