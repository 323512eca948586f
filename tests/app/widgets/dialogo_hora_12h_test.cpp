/*
 * Checks the 12-hour time dialog on its own and through the asynchronous helper that opens it. The
 * helper's task stays pending while the test finds the dialog, edits it and closes it; awaiting
 * the task then gives the result.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>

#include "core/utils/time_utils.h"
#include "presentation/widgets/dialogo_hora_12h.h"
#include "test_support.h"

using testing_support::await;

namespace {

// Finds the visible dialog among the top-level widgets, or gives null, which the waits below use
// as "not open yet".
DialogoHora12h* openPicker() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DialogoHora12h*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(DialogoHora12h, ShowsTwelveHourTimeWhateverTheInitialTime) {
    struct Case { QTime time; int hour12; int minute; int period; };
    // Covers both twelves: 0:05 reads 12:05 with period 0, and 12:00 reads 12:00 with period 1.
    const Case cases[] = {{QTime(0, 5), 12, 5, 0}, {QTime(12, 0), 12, 0, 1}, {QTime(13, 45), 1, 45, 1}, {QTime(9, 30), 9, 30, 0}};
    for (const Case& c : cases) {
        DialogoHora12h d(nullptr, c.time);
        EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("horas"))->value(), c.hour12);
        EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("minutos"))->value(), c.minute);
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("periodo"))->currentIndex(), c.period);
        EXPECT_EQ(d.hora(), c.time);
    }
}

TEST(TimeUtils, PickTime12HourReturnsTheChosenTimeOrNoneWhenDismissed) {
    QWidget parent;
    auto chosen = TimeUtils::pickTime12Hour(&parent, QTime(18, 30));
    ASSERT_TRUE(testing_support::waitUntil([] { return openPicker() != nullptr; }));
    DialogoHora12h* d = openPicker();
    // Starts from 18:30; hour 12 with period 0 is midnight, and the untouched minutes make it
    // 0:30.
    d->findChild<QSpinBox*>(QStringLiteral("horas"))->setValue(12);
    d->findChild<QComboBox*>(QStringLiteral("periodo"))->setCurrentIndex(0);
    testing_support::grabToPng(d, QStringLiteral("dialogo_hora_12h"));
    d->accept();
    EXPECT_EQ(await(std::move(chosen)), std::optional<QTime>(QTime(0, 30)));

    auto dismissed = TimeUtils::pickTime12Hour(&parent, QTime(8, 0));
    ASSERT_TRUE(testing_support::waitUntil([] { return openPicker() != nullptr; }));
    openPicker()->reject();
    EXPECT_EQ(await(std::move(dismissed)), std::nullopt);
}

}  // namespace
