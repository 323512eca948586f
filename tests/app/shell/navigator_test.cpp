/*
 * Drives the process-wide navigator over a local view: pages, dialogs and bottom sheets are
 * opened, closed or deleted, and the awaited results are checked. Each wait runs in a background
 * coroutine that stores its result in an Outcome, while the test body goes on and serves events
 * until the value appears. The cases share one rule: however a route ends, its wait must end too.
 */
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"
#include <QtTest/QTest>

#include "test_support.h"

using testing_support::waitUntil;

namespace {

// Gives each test a fresh view holding one first page. The navigator itself outlives the test, so
// replaceAll also clears away whatever routes it held.
struct Root {
    NavigatorView view;
    Navigator* nav = Navigator::navigatorKey();
    Root() {
        view.resize(390, 844);
        nav->attach(&view);
        nav->replaceAll(new QLabel(QStringLiteral("primera")));
        view.show();
    }
    // Detaches before the view member is destroyed, so the shared navigator is not left pointing
    // at a dead view.
    ~Root() { nav->attach(nullptr); }
};

// Runs a task to completion in the background and records what it gave.
template <class T>
struct Outcome {
    // Empty while the task is pending, which tells "still waiting" apart from a result that is
    // itself 0 or an invalid QVariant.
    std::optional<T> value;
};
template <class T>
QCoro::Task<> record(QCoro::Task<T> task, Outcome<T>* out) {
    out->value = co_await std::move(task);
}

TEST(Navigator, IsOneForTheProcess) { EXPECT_EQ(Navigator::navigatorKey(), Navigator::navigatorKey()); }

TEST(Navigator, PushPopAndTheResultOfAPage) {
    Root r;
    EXPECT_EQ(r.nav->depth(), 1);
    EXPECT_FALSE(r.nav->canPop());
    EXPECT_FALSE(r.nav->pop());  // the first route stays
    auto* second = new QLabel(QStringLiteral("segunda"));
    Outcome<QVariant> out;
    record(r.nav->pushForResult(second), &out);
    EXPECT_EQ(r.nav->top(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(r.nav->canPop());
    // The value handed to pop() becomes the result of the wait on that page.
    EXPECT_TRUE(r.nav->pop(QStringLiteral("CLEAR")));
    ASSERT_TRUE(waitUntil([&] { return out.value.has_value(); }));
    EXPECT_EQ(out.value->toString(), QStringLiteral("CLEAR"));
    EXPECT_EQ(r.nav->depth(), 1);
}

TEST(Navigator, APageDestroyedByItsOwnerEndsItsWait) {
    Root r;
    QPointer<QLabel> page = new QLabel(QStringLiteral("efímera"));
    Outcome<QVariant> out;
    record(r.nav->pushForResult(page), &out);
    // Deleted directly, without pop(): the navigator must notice, drop the route and end the wait
    // with an invalid QVariant.
    delete page.data();
    ASSERT_TRUE(waitUntil([&] { return out.value.has_value(); }));
    EXPECT_FALSE(out.value->isValid());
    EXPECT_EQ(r.nav->depth(), 1);
}

TEST(Navigator, DialogIsOpenedWithoutANestedLoopAndAwaited) {
    Root r;
    QPointer<QDialog> dialog = new QDialog;
    Outcome<int> out;
    record(r.nav->showDialog(dialog), &out);
    // The call came back at once: no event loop of the dialog's own.
    EXPECT_FALSE(out.value.has_value());
    // Serving events for a while shows that the dialog stays open and its wait pending until
    // someone answers it.
    testing_support::pump(std::chrono::milliseconds(50));
    EXPECT_FALSE(out.value.has_value());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(r.nav->openDialogs().size(), 1);
    // Only the first page is on the stack here, so it is the open dialog that makes canPop() true.
    EXPECT_TRUE(r.nav->canPop());
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return out.value.has_value(); }));
    EXPECT_EQ(*out.value, QDialog::Accepted);
    EXPECT_TRUE(r.nav->openDialogs().isEmpty());
    EXPECT_FALSE(r.nav->canPop());
    // It is deleted once its result has been given.
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST(Navigator, ADialogDeletedWhileOpenEndsAsRejected) {
    Root r;
    auto* dialog = new QDialog;
    Outcome<int> out;
    record(r.nav->showDialog(dialog), &out);
    // Neither accepted nor rejected beforehand, yet the wait must still get a code, and that is
    // Rejected.
    delete dialog;
    ASSERT_TRUE(waitUntil([&] { return out.value.has_value(); }));
    EXPECT_EQ(*out.value, QDialog::Rejected);
}

TEST(Navigator, SheetOverTheBottomEndsWithItsCodeOrTheBackdrop) {
    Root r;
    auto* sheet = new BottomSheet;
    sheet->setMinimumHeight(300);
    Outcome<int> out;
    record(r.nav->showSheet(sheet), &out);
    EXPECT_EQ(r.nav->openSheets().size(), 1);
    // QRect's bottom() is top + height - 1, so a sheet flush with an 844 high view ends at 843.
    EXPECT_EQ(sheet->geometry().bottom(), r.view.height() - 1);
    EXPECT_EQ(sheet->width(), r.view.width());
    testing_support::grabToPng(&r.view, QStringLiteral("navigator_sheet_390"));
    sheet->done(7);
    ASSERT_TRUE(waitUntil([&] { return out.value.has_value(); }));
    EXPECT_EQ(*out.value, 7);
    EXPECT_TRUE(r.nav->openSheets().isEmpty());
    // A tap on the backdrop ends a sheet with 0.
    auto* second = new BottomSheet;
    Outcome<int> out2;
    record(r.nav->showSheet(second), &out2);
    // A point near the top left corner, away from the sheet at the bottom, finds the backdrop.
    QWidget* scrim = r.view.childAt(10, 10);
    ASSERT_NE(scrim, nullptr);
    QTest::mouseClick(scrim, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return out2.value.has_value(); }));
    EXPECT_EQ(*out2.value, 0);
}

TEST(Navigator, PopToFirstClosesDialogsSheetsAndPagesAndEndsTheirWaits) {
    Root r;
    QWidget* first = r.nav->firstRoute();
    Outcome<QVariant> page;
    Outcome<int> sheet, dialog;
    record(r.nav->pushForResult(new QLabel(QStringLiteral("a"))), &page);
    r.nav->push(new QLabel(QStringLiteral("b")));
    record(r.nav->showSheet(new BottomSheet), &sheet);
    record(r.nav->showDialog(new QDialog), &dialog);
    // The first page, "a" and "b" make 3; the sheet and the dialog do not count towards the depth.
    EXPECT_EQ(r.nav->depth(), 3);
    r.nav->popToFirst();
    EXPECT_EQ(r.nav->depth(), 1);
    EXPECT_EQ(r.nav->top(), first);
    EXPECT_FALSE(r.nav->canPop());
    // All three waits must finish, each with its own "nothing chosen" value: an invalid QVariant,
    // 0 and Rejected.
    ASSERT_TRUE(waitUntil([&] { return page.value && sheet.value && dialog.value; }));
    EXPECT_FALSE(page.value->isValid());
    EXPECT_EQ(*sheet.value, 0);
    EXPECT_EQ(*dialog.value, QDialog::Rejected);
}

TEST(Navigator, ReplaceAllLeavesOnlyTheNewRoute) {
    Root r;
    r.nav->push(new QLabel(QStringLiteral("a")));
    auto* fresh = new QLabel(QStringLiteral("nueva"));
    r.nav->replaceAll(fresh);
    EXPECT_EQ(r.nav->depth(), 1);
    EXPECT_EQ(r.nav->firstRoute(), fresh);
}

TEST(Navigator, SheetsFollowTheWideRule) {
    Root r;
    r.view.resize(1280, 800);
    auto* sheet = new BottomSheet;
    Outcome<int> out;
    record(r.nav->showSheet(sheet), &out);
    EXPECT_EQ(sheet->width(), 560);
    // A 560 wide sheet centred in 1280 covers x from 360 to 919, and QRect rounds the middle,
    // 639.5, down to 639.
    EXPECT_EQ(sheet->geometry().center().x(), 640 - 1);
    r.nav->popToFirst();
}

}  // namespace
