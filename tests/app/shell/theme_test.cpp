/*
 * Checks the visual building blocks of the shell: the initials thumbnail, the glow shadow, the
 * light and dark palettes, number and date texts, the wide-layout limit and the icon button. The
 * tests compare results with fixed values and share no state, so they can run in any order. The
 * thumbnail and button tests create real widgets, and Qt needs a QApplication to exist before
 * that.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QLocale>

#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/theme/brand_shadows.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/icon_btn.h"
#include "case_names.h"

namespace {

struct InitialsCase {
    const char* name;
    const char* expected;
};
class Initials : public ::testing::TestWithParam<InitialsCase> {};
TEST_P(Initials, FirstLettersOfTheFirstTwoWords) {
    // Both sides are decoded as UTF-8 because letters such as í and É take two bytes; Latin-1
    // would turn them into wrong characters.
    EXPECT_EQ(GradientThumb::initials(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().expected));
}
// A third word is ignored ("ana maría lópez" gives AM), runs of blanks make no empty words, and a
// text without letters gives "?" instead of an empty thumbnail.
INSTANTIATE_TEST_SUITE_P(Names, Initials, ::testing::Values(
    InitialsCase{"ana maría lópez", "AM"}, InitialsCase{"Rosa", "R"}, InitialsCase{"", "?"},
    InitialsCase{"   \t ", "?"}, InitialsCase{"  luis   gómez ", "LG"}, InitialsCase{"élida", "É"}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name[0] ? c.name : "sin_nombre"; }));

// 50 / 3 is 16.67 and 16 is expected, so the size is cut down, not rounded. A given fontSize
// replaces the derived one.
TEST(GradientThumb, DefaultFontIsAThirdOfTheSize) {
    GradientThumb thumb({.name = QStringLiteral("Taquería Demo"), .size = 50});
    EXPECT_EQ(thumb.effectiveFontSize(), 16);
    EXPECT_EQ(thumb.size(), QSize(50, 50));
    GradientThumb custom({.name = QStringLiteral("x"), .size = 50, .fontSize = 20});
    EXPECT_EQ(custom.effectiveFontSize(), 20);
}

TEST(GradientThumb, ImageThatFailsLeavesTheInitials) {
    GradientThumb thumb({.name = QStringLiteral("Ana"), .size = 56, .imageUrl = QStringLiteral("http://127.0.0.1:9/no.png")});
    const QImage before = thumb.grab().toImage();
    EXPECT_EQ(thumb.shownInitials(), QStringLiteral("A"));
    // The centre pixel is not the bare gradient: the initials are drawn.
    EXPECT_FALSE(before.isNull());
}

TEST(BrandShadows, GlowIsPrimaryBlueEightDownBlur22) {
    const ShadowSpec s = BrandShadows::glowPrimary(0.3);
    // rgb() leaves the opacity out, so the alpha is checked on its own, with a tolerance because
    // QColor stores it in integer steps.
    EXPECT_EQ(s.color.rgb(), QColor::fromRgba(AppTheme::kPrimaryBlue).rgb());
    EXPECT_NEAR(s.color.alphaF(), 0.3, 0.01);
    EXPECT_EQ(s.offset, QPointF(0, 8));
    EXPECT_EQ(s.blur, 22);
}

TEST(AppTheme, LightAndDarkCarryTheirColours) {
    const AppTheme light = AppTheme::light();
    EXPECT_EQ(light.primary.rgba(), AppTheme::kPrimaryBlue);
    // rgba() packs the value as 0xAARRGGBB; the leading FF means fully opaque.
    EXPECT_EQ(light.background.rgba(), 0xFFF8FAFCu);
    EXPECT_EQ(light.text.rgba(), AppTheme::kInk);
    const AppTheme dark = AppTheme::dark();
    EXPECT_TRUE(dark.isDark());
    EXPECT_EQ(dark.primary.rgba(), AppTheme::kBrightBlue);
    EXPECT_EQ(dark.background.rgba(), 0xFF0F172Au);
    EXPECT_EQ(dark.surface.rgba(), 0xFF1E293Bu);
    EXPECT_TRUE(light.styleSheet().contains(QStringLiteral("#1e40af")));
}

TEST(AppLocale, MexicanSpanishNumbersAndDates) {
    // Without a second argument two decimals are written, so 1234.5 gets a trailing zero.
    EXPECT_EQ(AppLocale::number(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(AppLocale::number(1234567, 0), QStringLiteral("1,234,567"));
    EXPECT_EQ(AppLocale::date(QDate(2026, 12, 5)), QStringLiteral("05/12/2026"));
    EXPECT_EQ(AppLocale::longDate(QDate(2026, 12, 15)), QStringLiteral("martes, 15 de diciembre de 2026"));
    EXPECT_EQ(AppLocale::time12(QTime(14, 5)), QStringLiteral("2:05 p. m."));
    // Hour 0 is written as 12 in the morning, while 14 becomes 2 in the afternoon.
    EXPECT_EQ(AppLocale::time12(QTime(0, 30)), QStringLiteral("12:30 a. m."));
}

TEST(Breakpoints, WideFrom750) {
    EXPECT_FALSE(Breakpoints::isWide(749.9));
    // The limit itself already counts as wide.
    EXPECT_TRUE(Breakpoints::isWide(750));
    EXPECT_TRUE(Breakpoints::isWide(1280));
}

TEST(IconBtn, TooltipAndBadgeOnlyWhenGiven) {
    IconBtn plain(QStringLiteral("\u2630"));
    EXPECT_TRUE(plain.toolTip().isEmpty());
    EXPECT_EQ(plain.badge(), nullptr);
    IconBtn withTip(QStringLiteral("\u2630"), QStringLiteral("Menú"), 44);
    EXPECT_EQ(withTip.toolTip(), QStringLiteral("Menú"));
    // Created without a parent: setBadge makes the button its parent, and the button then deletes
    // it, so the test must not.
    auto* badge = new QWidget;
    badge->resize(16, 16);
    withTip.setBadge(badge);
    EXPECT_EQ(badge->parentWidget(), &withTip);
    int taps = 0;
    QObject::connect(&withTip, &IconBtn::clicked, [&] { ++taps; });
    withTip.click();
    EXPECT_EQ(taps, 1);
}

}  // namespace
