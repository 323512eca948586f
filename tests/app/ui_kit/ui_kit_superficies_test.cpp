// The kit's hand-painted surfaces: a card button and a boxed label draw the
// colours they are given and keep behaving as a button and a label.

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_etiqueta_caja.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "ui_theme_support.h"

namespace {

using namespace Qt::StringLiterals;

class UiKitSuperficies : public ::testing::Test {
protected:
    void SetUp() override { ui_test::installTheme(); }
};

QRgb rgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

struct CasoColores {
    const char* nombre;
    QRgb fondo;
    QRgb borde;
};

class UiBotonSuperficieColores : public ::testing::TestWithParam<CasoColores> {
protected:
    void SetUp() override { ui_test::installTheme(); }
};

// Fill inside, border on the edge, whatever the application's button style says.
TEST_P(UiBotonSuperficieColores, PaintsItsFillAndBorder) {
    const CasoColores& c = GetParam();
    UiBotonSuperficie b(QColor::fromRgba(c.fondo), QColor::fromRgba(c.borde), 8);
    b.setAnchoBorde(2);
    b.resize(160, 60);
    b.show();
    const QImage img = b.grab().toImage();
    EXPECT_EQ(rgb(img.pixelColor(80, 30)), rgb(QColor::fromRgba(c.fondo)));
    EXPECT_EQ(rgb(img.pixelColor(0, 30)), rgb(QColor::fromRgba(c.borde)));
    // New colours show at once.
    b.setColores(QColor::fromRgba(c.borde), {});
    EXPECT_EQ(rgb(b.grab().toImage().pixelColor(80, 30)), rgb(QColor::fromRgba(c.borde)));
}

INSTANTIATE_TEST_SUITE_P(Colores, UiBotonSuperficieColores,
                         ::testing::Values(CasoColores{"cian", AppPalette::kAmber50, AppPalette::kCyan500},
                                           CasoColores{"violeta", AppPalette::kViolet500, AppPalette::kAmber500},
                                           CasoColores{"blanco", 0xFFFFFFFF, AppPalette::kSlate500}),
                         [](const ::testing::TestParamInfo<CasoColores>& i) { return std::string(i.param.nombre); });

// A card button is still a button: a click reaches its owner, a disabled one
// ignores it, and its height follows the wrapped text it holds.
TEST_F(UiKitSuperficies, CardButtonClicksAndGrowsWithItsText) {
    UiBotonSuperficie b(Qt::white, QColor::fromRgba(AppPalette::kSlate300));
    auto* col = new QVBoxLayout(&b);
    auto* texto = new QLabel(u"Identificar cliente (opcional) · Nombre de comensal o ticket en app"_s, &b);
    texto->setWordWrap(true);
    texto->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(texto);
    b.resize(320, b.heightForWidth(320));
    b.show();
    QSignalSpy clics(&b, &QPushButton::clicked);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(40, b.height() / 2));
    EXPECT_EQ(clics.count(), 1);
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(40, b.height() / 2));
    EXPECT_EQ(clics.count(), 1);
    EXPECT_GT(b.heightForWidth(120), b.heightForWidth(600));
}

// A boxed label writes in its colour on its box, keeps the theme's text when
// given none, and leaves room for its padding.
TEST_F(UiKitSuperficies, BoxedLabelPaintsBoxAndText) {
    UiEtiquetaCaja caja(u"+ Queso extra"_s);
    const QColor tema = caja.palette().color(QPalette::WindowText);
    caja.setColores(QColor::fromRgba(AppPalette::kAmber50), QColor::fromRgba(AppPalette::kAmber500), {});
    EXPECT_EQ(caja.palette().color(QPalette::WindowText), tema);
    caja.setColores(QColor::fromRgba(AppPalette::kAmber50), QColor::fromRgba(AppPalette::kAmber500),
                    QColor::fromRgba(AppPalette::kAmber800));
    EXPECT_EQ(rgb(caja.palette().color(QPalette::WindowText)), rgb(QColor::fromRgba(AppPalette::kAmber800)));
    caja.setRelleno(12, 6);
    QLabel sola(u"+ Queso extra"_s);
    sola.setFont(caja.font());
    EXPECT_EQ(caja.sizeHint().width(), sola.sizeHint().width() + 24);
    EXPECT_EQ(caja.sizeHint().height(), sola.sizeHint().height() + 12);
    caja.resize(caja.sizeHint());
    caja.show();
    const QImage img = caja.grab().toImage();
    EXPECT_EQ(rgb(img.pixelColor(3, caja.height() / 2)), rgb(QColor::fromRgba(AppPalette::kAmber50)));
    EXPECT_EQ(rgb(img.pixelColor(0, caja.height() / 2)), rgb(QColor::fromRgba(AppPalette::kAmber500)));
    // Somewhere on the box the text's colour is drawn.
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) tinta += rgb(img.pixelColor(x, y)) == rgb(QColor::fromRgba(AppPalette::kAmber800));
    EXPECT_GT(tinta, 0);
}

}  // namespace
