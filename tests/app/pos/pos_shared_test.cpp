// The shared pieces of the selling screens: money texts, entry filters, the
// page key hook, the frame ticker and the adaptive presentation.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "haptics_recorder.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/utils/frame_ticker.h"
#include "presentation/utils/input_filters.h"
#include "presentation/utils/money_text.h"
#include "presentation/utils/page_key_hook.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/bottom_sheet.h"
#include "test_support.h"
#include "case_names.h"

using testing_support::await;
using namespace Qt::StringLiterals;

struct MoneyCase { double amount; int decimals; const char* text; };
class MoneyTexts : public ::testing::TestWithParam<MoneyCase> {};
TEST_P(MoneyTexts, WritesThePlaceDecimals) {
    const auto& c = GetParam();
    EXPECT_EQ(MoneyText::pesos(c.amount, c.decimals), QString::fromUtf8(c.text));
}
// Halves round away from zero: 12.5 gives 13 and -12.5 gives -13. 1.005 must give 1.01 although
// the nearest double lies slightly below it. 2.495 with no decimals must give 2, so the amount is
// rounded once; going through cents first would make it 2.50 and then 3. A negative that rounds to
// zero, such as -0.004, loses its sign.
INSTANTIATE_TEST_SUITE_P(Places, MoneyTexts, ::testing::Values(
    MoneyCase{12.5, 0, "$13"}, MoneyCase{-12.5, 0, "-$13"}, MoneyCase{1.005, 2, "$1.01"},
    MoneyCase{1234.5, 2, "$1234.50"}, MoneyCase{0.004, 2, "$0.00"}, MoneyCase{-0.004, 0, "$0"},
    MoneyCase{2.345, 0, "$2"}, MoneyCase{2.495, 0, "$2"}, MoneyCase{99.995, 2, "$100.00"}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.amount, "con", c.decimals, "decimales");
    }));

// Unlike pesos(), which leaves 1234.50 ungrouped, the rail text puts a comma at the thousands and
// drops the cents by rounding: 12345.5 becomes 12,346 and 999.4 becomes 999.
TEST(RailMoneyText, GroupsWholePesos) {
    EXPECT_EQ(MoneyText::railTotal(12345.5), u"$12,346");
    EXPECT_EQ(MoneyText::railTotal(999.4), u"$999");
    EXPECT_EQ(MoneyText::railTotal(1000000), u"$1,000,000");
    EXPECT_EQ(MoneyText::railTotal(0), u"$0");
}

// A comma is read as the decimal mark, not as a thousands separator, so "1,25" is 1.25.
TEST(TypedAmount, UnreadableCountsAsZero) {
    EXPECT_DOUBLE_EQ(MoneyText::parse(u"12.5"_s), 12.5);
    EXPECT_DOUBLE_EQ(MoneyText::parse(u"1,25"_s), 1.25);  // the bulk filter lets a comma through
    EXPECT_DOUBLE_EQ(MoneyText::parse(u""_s), 0);
    EXPECT_DOUBLE_EQ(MoneyText::parse(u"."_s), 0);
    EXPECT_DOUBLE_EQ(MoneyText::parse(u"abc"_s), 0);
}

struct FilterCase { InputFilters::Kind kind; const char* typed; const char* kept; };
class EntryFilters : public ::testing::TestWithParam<FilterCase> {};
// The filter keeps the start of the text up to the first character that breaks the pattern and
// drops the rest, without skipping over it: "12a5" gives "12", not "125".
TEST_P(EntryFilters, KeepTheLeadingMatch) {
    const auto& c = GetParam();
    EXPECT_EQ(InputFilters::apply(c.kind, QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
}
// Money keeps two decimals and bulk three. Money needs a digit before the point, so ".5" is
// emptied, while bulk accepts it. A trailing point as in "7." has to survive, or decimals could
// not be typed one key at a time.
INSTANTIATE_TEST_SUITE_P(Kinds, EntryFilters, ::testing::Values(
    FilterCase{InputFilters::Kind::money, "12.345", "12.34"}, FilterCase{InputFilters::Kind::money, "12a5", "12"},
    FilterCase{InputFilters::Kind::money, ".5", ""}, FilterCase{InputFilters::Kind::money, "-3", ""},
    FilterCase{InputFilters::Kind::money, "7.", "7."}, FilterCase{InputFilters::Kind::digits, "15.5", "15"},
    FilterCase{InputFilters::Kind::bulk, "12.3456", "12.345"}, FilterCase{InputFilters::Kind::bulk, "1.2.3", "1.2"},
    FilterCase{InputFilters::Kind::bulk, "1,25", "1,25"}, FilterCase{InputFilters::Kind::bulk, "x12", ""},
    FilterCase{InputFilters::Kind::bulk, ".5", ".5"}, FilterCase{InputFilters::Kind::bulk, "-1", ""}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The kind is part of the name because some typed texts, ".5" among them, appear under two
        // kinds and test names must be unique.
        return testing_support::juntar(c.kind == InputFilters::Kind::money ? "dinero" : c.kind == InputFilters::Kind::digits ? "digitos" : "granel", testing_support::deletreado(c.typed));
    }));

TEST(InstalledEntryFilter, TrimsTypingNotProgramText) {
    QLineEdit field;
    InputFilters::install(&field, InputFilters::Kind::money);
    // Each key passes the filter on its own: after 45.67 both the 8 and the x are refused.
    QTest::keyClicks(&field, u"45.678x"_s);
    EXPECT_EQ(field.text(), u"45.67");
    field.setText(u"abc"_s);
    EXPECT_EQ(field.text(), u"abc");
}

// Four ticks are sent by hand, one before start(), two while active and one after stop(), and only
// the middle two may reach the signal.
TEST(FrameTicker, ManualTicksOnlyWhileActive) {
    FrameTicker ticker;
    ticker.setManual(true);
    int ticks = 0;
    QObject::connect(&ticker, &FrameTicker::ticked, [&](qint64) { ++ticks; });
    ticker.tick();
    EXPECT_EQ(ticks, 0);
    ticker.start();
    ticker.tick();
    ticker.tick();
    ticker.stop();
    ticker.tick();
    EXPECT_EQ(ticks, 2);
}

namespace {

class Body : public AdaptiveContent {
public:
    Body() { setMinimumSize(300, 200); }
};

struct NavFixture : ::testing::Test {
    QWidget window;
    NavigatorView* view = nullptr;
    QWidget* page = nullptr;
    void SetUp() override {
        auto* col = new QVBoxLayout(&window);
        // Without margins the navigator gets the window's full width, so the width given to showAt
        // is the one the 750 limit is tested against.
        col->setContentsMargins(0, 0, 0, 0);
        view = new NavigatorView(&window);
        col->addWidget(view);
        Navigator::navigatorKey()->attach(view);
        page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        pl->addWidget(new QLineEdit(page));
        Navigator::navigatorKey()->push(page);
    }
    // The navigator key is shared between tests. The stack is emptied while the view is still
    // attached, and the view is detached before it dies with the window.
    void TearDown() override {
        Navigator::navigatorKey()->popToFirst();
        Navigator::navigatorKey()->attach(nullptr);
    }
    void showAt(int w) {
        window.resize(w, 800);
        window.show();
        // Lets the resize and the layout take effect before a test presents anything at this
        // width.
        QCoreApplication::processEvents();
    }
};

// Copies the result to out when the presentation ends, so a test can tell from an untouched -1
// that it is still open. out must outlive the task.
QCoro::Task<int> presentInto(QWidget* ctx, AdaptiveContent* body, int* out) {
    *out = co_await presentAdaptive(ctx, body);
    co_return *out;
}

}  // namespace

// The two widths sit on either side of the limit: 749 opens a sheet, 750 a dialog. The code given
// to finish() has to come back to the awaiting caller in both.
TEST_F(NavFixture, SheetBelow750DialogFrom750) {
    for (int w : {749, 750}) {
        showAt(w);
        auto* body = new Body;
        int code = -1;
        auto task = presentInto(page, body, &code);
        QCoreApplication::processEvents();
        auto* nav = Navigator::navigatorKey();
        EXPECT_EQ(nav->openSheets().size(), w < 750 ? 1 : 0) << w;
        EXPECT_EQ(nav->openDialogs().size(), w < 750 ? 0 : 1) << w;
        EXPECT_EQ(body->presentedAsDialog(), w >= 750);
        body->finish(7);
        EXPECT_EQ(await(std::move(task)), 7);
        EXPECT_TRUE(nav->openSheets().isEmpty() && nav->openDialogs().isEmpty());
    }
}

TEST_F(NavFixture, BusyContentIgnoresEscapeAndBackdrop) {
    for (int w : {390, 1280}) {
        showAt(w);
        auto* body = new Body;
        body->setDismissible(false);
        int code = -1;
        auto task = presentInto(page, body, &code);
        QCoreApplication::processEvents();
        auto* nav = Navigator::navigatorKey();
        if (w < 750) {
            nav->openSheets().first()->dismiss();
        } else {
            QTest::keyClick(nav->openDialogs().first(), Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        // Still -1, so the coroutine is waiting and the attempt to close had no effect.
        EXPECT_EQ(code, -1) << w;
        // The same gesture is repeated with the flag back on. Ending now with 0 shows that the
        // flag, not a gesture that never arrived, kept the content open.
        body->setDismissible(true);
        if (w < 750) {
            nav->openSheets().first()->dismiss();
        } else {
            QTest::keyClick(nav->openDialogs().first(), Qt::Key_Escape);
        }
        EXPECT_EQ(await(std::move(task)), 0) << w;
    }
}

TEST_F(NavFixture, KeyHookActsOnlyWhileItsPageIsTopmost) {
    showAt(390);
    int seen = 0;
    new PageKeyHook(page, [&](QKeyEvent* e) {
        // Returning false leaves other keys to their usual handling; true marks the key as used.
        if (e->key() != Qt::Key_F3) return false;
        ++seen;
        return true;
    });
    auto* field = page->findChild<QLineEdit*>();
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(seen, 1);
    // A page above it.
    auto* above = new QWidget;
    Navigator::navigatorKey()->push(above);
    QTest::keyClick(above, Qt::Key_F3);
    // The key goes straight to the field of the covered page, so the hook must check which page is
    // on top and not rely on who receives the key.
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(seen, 1);
    Navigator::navigatorKey()->pop();
    // A dialog above it.
    auto* dialog = new QDialog;
    auto task = Navigator::navigatorKey()->showDialog(dialog);
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(seen, 1);
    dialog->accept();
    // Waits for the dialog to finish closing, since the page has to be topmost again before the
    // next F3 counts.
    await(std::move(task));
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(seen, 2);
}
