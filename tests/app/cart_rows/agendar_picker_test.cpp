// The scheduling picker over the real cart with the demo business's hours
// (every day 08:00-23:00, every 30 minutes) and a pinned clock; the time
// dialog's wheels and typed values.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

#include "cart_phone_world.h"
#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/cart/agendar_picker.h"
#include "presentation/screens/cart/rejilla_horarios.h"
#include "presentation/screens/cart/time_wheel.h"
#include "presentation/screens/cart/windows_time_picker_dialog.h"
#include "case_names.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Drives the scheduling picker and its time widgets with Qt mouse and key events and checks what
// reaches the cart. The live tests pin the clock, set a modality, push a page holding the picker
// through the navigator, then compare the cart's optional `scheduled` text, "dayOffset|HH:MM",
// with what the picker shows. They share one world per suite, so the opening hours are awaited
// once, before the first test. The chip grid is then tested alone, for its geometry and its press
// and release rule. The last table types values into the time dialog and reads the resulting QTime
// back.
class AgendarPickerLive : public cart_phone::WorldSuite<ui_test::kDemoCajero> {
protected:
    static void SetUpTestSuite() {
        WorldSuite::SetUpTestSuite();
        auto& horarios = world_->app.container().get<HorariosProvider>();
        // Slots are computed from these hours, so a test that started before they arrived would
        // count none. The wait gives up after 20 seconds, and the first test asserts that the list
        // is filled before it relies on it.
        waitUntil([&] { return !horarios.horarios().isEmpty(); }, std::chrono::seconds(20));
    }

    // The struct only carries the addresses of the container's providers, so a picker built from
    // it must not outlive the world.
    AgendarPicker::Fuentes fuentes() {
        AgendarPicker::Fuentes f;
        f.horarios = &world_->app.container().get<HorariosProvider>();
        f.modulos = &world_->app.container().get<ModulosProvider>();
        return f;
    }
    // A picker in a phone-wide page shown in the window.
    AgendarPicker* picker(bool opcional) {
        auto* page = new QWidget;
        page->setProperty("page", true);
        page->setAttribute(Qt::WA_StyledBackground);
        auto* col = new QVBoxLayout(page);
        // The picker is a child of `page`, so the returned pointer is good only while that page
        // exists.
        auto* p = AgendarPicker::paraCarrito(world_->cart(), opcional, fuentes(), page);
        col->addWidget(p);
        // The stretch takes up the spare height, which keeps the picker at the top of the page at
        // its own height.
        col->addStretch(1);
        Navigator::navigatorKey()->push(page);
        // The page has to be laid out before a test clicks in it, because click positions come
        // from the chips' rectangles.
        QCoreApplication::processEvents();
        return p;
    }
    // A click on the slot `text` where the grid draws it; false when it is not shown.
    static bool clicHorario(AgendarPicker* p, const QString& text) {
        // The chips are painted inside one widget, so there is no button to click and the position
        // has to be worked out. This relies on horarios() and caja() using the same order of
        // slots.
        const int i = int(p->horarios().indexOf(text));
        if (i < 0) return false;
        QTest::mouseClick(p->rejilla(), Qt::LeftButton, {}, p->rejilla()->caja(i).center());
        return true;
    }
};

TEST_F(AgendarPickerLive, FullFormWritesDayThenSlotAndKeepsTheTimeAcrossDays) {
    ASSERT_FALSE(world_->app.container().get<HorariosProvider>().horarios().isEmpty());
    // Pinned for the scope of the test: the chip labels, the meaning of offset 0 and the slots
    // still open today all depend on it.
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(13, 50)));  // Tuesday
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::agendar);
    AgendarPicker* p = picker(false);
    ASSERT_EQ(p->dayChips().size(), 7);
    EXPECT_EQ(p->dayChips()[0]->text(), u"HOY\n15"_s);
    EXPECT_EQ(p->dayChips()[1]->text(), u"MAÑANA\n16"_s);
    // From offset 2 on, the label is the weekday: 15 + 2 is Thursday the 17th.
    EXPECT_EQ(p->dayChips()[2]->text(), u"JUE\n17"_s);
    EXPECT_EQ(p->mensaje(), u"Selecciona un día para ver los horarios"_s);
    EXPECT_EQ(p->subtitulo(), u"Selecciona un día y horario disponible"_s);
    EXPECT_EQ(p->quitar(), nullptr);

    // A day before any time: the offset and an empty time.
    QTest::mouseClick(p->dayChips()[1], Qt::LeftButton);
    EXPECT_EQ(cart.state().scheduled, u"1|"_s);
    // From 08:00 to 23:00 is 15 hours, or 30 half-hour steps, plus one because both ends are
    // offered.
    ASSERT_EQ(p->horarios().size(), 31);  // 08:00 … 23:00
    EXPECT_EQ(p->horarios().first(), u"08:00"_s);
    EXPECT_EQ(p->horarios().last(), u"23:00"_s);
    EXPECT_EQ(p->rejilla()->elegido(), std::nullopt);
    EXPECT_TRUE(p->dayChips()[1]->isChecked());

    ASSERT_TRUE(clicHorario(p, u"10:00"_s));
    EXPECT_EQ(cart.state().scheduled, u"1|10:00"_s);
    EXPECT_EQ(p->subtitulo(), u"Mañana 16 · 10:00"_s);
    ASSERT_TRUE(p->horarios().contains(u"10:00"_s));
    EXPECT_EQ(p->rejilla()->elegido(), u"10:00"_s);
    ui_test::screenshot(&world_->window(), {390, 844}, u"agendar_full_390"_s);

    // Today at 13:50: 10:00 is gone, the time stays in the text, nothing selected.
    QTest::mouseClick(p->dayChips()[0], Qt::LeftButton);
    // A change of day rewrites only the part before the bar, so the time chosen for tomorrow is
    // carried over even though today no longer offers it.
    EXPECT_EQ(cart.state().scheduled, u"0|10:00"_s);
    ASSERT_FALSE(p->horarios().isEmpty());
    // A slot today must be at least 15 minutes ahead: 13:50 + 15 is 14:05, so 14:00 is dropped and
    // 14:30 comes first.
    EXPECT_EQ(p->horarios().first(), u"14:30"_s);
    EXPECT_FALSE(p->horarios().contains(u"10:00"_s));
    // The subtitle names a choice only when the stored time is among the day's slots, so with
    // 10:00 gone it falls back to the prompt.
    EXPECT_EQ(p->subtitulo(), u"Selecciona un día y horario disponible"_s);

    // "Quitar horario" stores none.
    ASSERT_NE(p->quitar(), nullptr);
    EXPECT_EQ(p->quitar()->toolTip(), u"Quitar horario"_s);
    QTest::mouseClick(p->quitar(), Qt::LeftButton);
    EXPECT_EQ(cart.state().scheduled, std::nullopt);
    // The button goes away with the schedule, so fetch it again through quitar() and never keep
    // its pointer across a clear.
    EXPECT_EQ(p->quitar(), nullptr);
}

TEST_F(AgendarPickerLive, UnreadableTextsShowNoChoice) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::agendar);
    AgendarPicker* p = picker(false);
    // The seven chips stand for offsets 0 to 6: 9 is past the end, "x" is not a number and -1 lies
    // below the range.
    for (const QString& text : {u"9|10:00"_s, u"x|10:00"_s, u"-1|"_s}) {
        cart.setScheduled(text);
        EXPECT_EQ(p->mensaje(), u"Selecciona un día para ver los horarios"_s) << text.toStdString();
        for (QAbstractButton* d : p->dayChips()) EXPECT_FALSE(d->isChecked());
    }
    // Day 3 with no time chosen yet: its slots, none selected.
    cart.setScheduled(u"3|"_s);
    // Offset 3 is a later day, so the 09:00 clock hides nothing and all 31 slots appear.
    EXPECT_EQ(p->horarios().size(), 31);
    EXPECT_EQ(p->rejilla()->elegido(), std::nullopt);
}

TEST_F(AgendarPickerLive, OptionalFormSetsATimeTodayThroughTheDialog) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(16, 20)));
    CartProvider& cart = world_->cart();
    cart.setModality(OrderModality::llevar);
    cart.setScheduled(u"3|09:05"_s);  // a full-form schedule shows its time without its day
    AgendarPicker* p = picker(true);
    // The row shows the 12-hour form without a leading zero, so 09:05 reads 9:05 AM.
    EXPECT_EQ(p->textoFila(), u"9:05 AM"_s);
    ASSERT_NE(p->quitar(), nullptr);
    QTest::mouseClick(p->quitar(), Qt::LeftButton);
    EXPECT_EQ(cart.state().scheduled, std::nullopt);
    EXPECT_EQ(p->textoFila(), u"Establecer hora programada (opcional)"_s);
    ui_test::screenshot(&world_->window(), {390, 844}, u"agendar_opcional_390"_s);

    // The dialog starts at now (16:20 → 4 PM, minute 20).
    QTest::mouseClick(p->filaHora(), Qt::LeftButton);
    // The wait simply ends after 3 seconds if no dialog appears, so the count is asserted before
    // first() is called on the list.
    waitUntil([] { return Navigator::navigatorKey()->openDialogs().size() == 1; }, std::chrono::seconds(3));
    ASSERT_EQ(Navigator::navigatorKey()->openDialogs().size(), 1);
    auto* d = qobject_cast<WindowsTimePickerDialog*>(Navigator::navigatorKey()->openDialogs().first());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->horas()->currentText(), u"4"_s);
    EXPECT_EQ(d->minutos()->currentText(), u"20"_s);
    EXPECT_EQ(d->periodo()->currentText(), u"PM"_s);
    ui_test::screenshot(d, {320, 380}, u"agendar_dialogo_hora"_s);

    // Typed 7 as the minute, then "Aceptar" while the field is still open.
    QTest::mouseDClick(d->minutos(), Qt::LeftButton);
    // A double click on the wheel swaps in a text field that holds the wheel's current value.
    ASSERT_TRUE(d->campoMinuto()->isVisible());
    EXPECT_EQ(d->campoMinuto()->text(), u"20"_s);
    // Without the selection the typed 7 would be added to the 20 instead of replacing it.
    d->campoMinuto()->selectAll();
    QTest::keyClicks(d->campoMinuto(), u"7"_s);
    QTest::mouseClick(d->aceptar(), Qt::LeftButton);
    waitUntil([&] { return cart.state().scheduled == u"0|16:07"_s; }, std::chrono::seconds(3));
    // Accepting has to take over the open entry first: minute 7 joins the untouched 4 PM as 16:07.
    // The offset is 0 because the optional form schedules for today.
    EXPECT_EQ(cart.state().scheduled, u"0|16:07"_s);
    EXPECT_EQ(p->textoFila(), u"4:07 PM"_s);

    // Reopened from the stored time; "Cancelar" changes nothing.
    QTest::mouseClick(p->filaHora(), Qt::LeftButton);
    waitUntil([] { return Navigator::navigatorKey()->openDialogs().size() == 1; }, std::chrono::seconds(3));
    ASSERT_EQ(Navigator::navigatorKey()->openDialogs().size(), 1);
    // Looked up again because the dialog accepted above may already be gone, which would leave the
    // old pointer dangling.
    d = qobject_cast<WindowsTimePickerDialog*>(Navigator::navigatorKey()->openDialogs().first());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->minutos()->currentText(), u"07"_s);
    QTest::mouseClick(d->cancelar(), Qt::LeftButton);
    waitUntil([] { return Navigator::navigatorKey()->openDialogs().isEmpty(); }, std::chrono::seconds(3));
    EXPECT_EQ(cart.state().scheduled, u"0|16:07"_s);
}


// The grid draws its chips where a grid layout of four equally stretched
// columns, 6 apart, puts widgets of the same height.
class RejillaGeometria : public ::testing::TestWithParam<int> {};

// Lays out ten chips in the painted grid and ten plain widgets in a QGridLayout of the same width,
// then compares the rectangles one by one. An exact match matters because clicks are resolved from
// caja().
TEST_P(RejillaGeometria, ChipsWhereAGridLayoutPutsThem) {
    const int ancho = GetParam();
    QStringList horas;
    // Padded to two digits: i = 0 gives "08:00" and i = 9 gives "17:00".
    for (int i = 0; i < 10; ++i) horas << QStringLiteral("%1:00").arg(8 + i, 2, 10, QLatin1Char('0'));
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    col->setContentsMargins(0, 0, 0, 0);
    auto* rejilla = new RejillaHorarios(horas, std::nullopt, &host);
    rejilla->setAltoChip(38);
    col->addWidget(rejilla);
    QWidget modelo;
    auto* grid = new QGridLayout(&modelo);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    QList<QWidget*> celdas;
    for (int i = 0; i < horas.size(); ++i) {
        auto* w = new QWidget(&modelo);
        // An ignored width keeps size hints out of the calculation, so only the column stretch
        // decides how wide each cell is.
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        w->setFixedHeight(38);
        // Filled row by row: chip 9 lands in row 2, column 1, so the last row holds two chips.
        grid->addWidget(w, i / 4, i % 4);
        celdas << w;
    }
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
    // The host is much taller than the chips need, so the height check below shows that the grid
    // keeps to its own 126 pixels instead of filling the space.
    host.resize(ancho, 400);
    modelo.resize(ancho, 3 * 38 + 2 * 6);  // the rows' own height: no spare to share out
    host.show();
    modelo.show();
    QCoreApplication::processEvents();
    // Both layouts are brought up to date here, since a pending one would leave old rectangles to
    // compare.
    grid->activate();
    col->activate();
    EXPECT_EQ(rejilla->height(), 3 * 38 + 2 * 6);
    for (int i = 0; i < horas.size(); ++i) EXPECT_EQ(rejilla->caja(i), celdas[i]->geometry()) << "chip " << i;
}

// Three gaps of 6 take 18 pixels: 366 leaves 348, exactly 87 per column, while 367, 368 and 369
// leave 1, 2 and 3 extra pixels that must go to the same columns as in QGridLayout. 250 leaves
// 232, or 58 each.
INSTANTIATE_TEST_SUITE_P(Anchos, RejillaGeometria, ::testing::Values(366, 367, 368, 369, 250),
                         testing_support::nombresDeCasos([](int ancho) { return testing_support::juntar("ancho", ancho); }));

// A chip is chosen by a press and a release on it; between chips, or released
// on another chip, nothing.
TEST(RejillaHorarios, ChoosesOnAPressAndReleaseOnTheSameChip) {
    RejillaHorarios rejilla({u"09:00"_s, u"09:05"_s, u"09:10"_s, u"09:15"_s, u"09:20"_s}, u"09:05"_s);
    rejilla.resize(366, 100);
    rejilla.setAltoChip(38);
    rejilla.show();
    QCoreApplication::processEvents();
    QStringList elegidos;
    QObject::connect(&rejilla, &RejillaHorarios::elegidoHorario, [&](const QString& h) { elegidos << h; });
    QTest::mouseClick(&rejilla, Qt::LeftButton, {}, rejilla.caja(4).center());
    // QRect::right() is the last pixel inside the chip, so 3 further on lies within the gap of 6.
    const QPoint entre(rejilla.caja(0).right() + 3, rejilla.caja(0).center().y());
    EXPECT_EQ(rejilla.indiceEn(entre), -1);
    QTest::mouseClick(&rejilla, Qt::LeftButton, {}, entre);
    QTest::mousePress(&rejilla, Qt::LeftButton, {}, rejilla.caja(1).center());
    QTest::mouseRelease(&rejilla, Qt::LeftButton, {}, rejilla.caja(2).center());
    QTest::mouseClick(&rejilla, Qt::RightButton, {}, rejilla.caja(3).center());
    // Only the first click counts: the gap, the press and release on different chips and the right
    // button each report nothing.
    EXPECT_EQ(elegidos, QStringList{u"09:20"_s});
    // A choice is reported through the signal alone; the grid's selection stays at the value given
    // to the constructor.
    EXPECT_EQ(rejilla.elegido(), u"09:05"_s);
}

// One entry scenario and the time it must give. A null text leaves that field closed, while an
// empty one opens it and confirms it with nothing typed.
struct WheelCase {
    const char* name;
    QTime inicial;
    const char* hora;     // typed into the hours field, or nullptr
    const char* minuto;   // typed into the minutes field, or nullptr
    int periodo;          // AM/PM wheel index afterwards (-1: untouched)
    QTime esperada;
};

class WheelEntry : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelEntry, TypedValuesAndThePeriod) {
    const WheelCase& c = GetParam();
    WindowsTimePickerDialog d(c.inicial);
    d.show();
    // A field can take keyboard focus only in the active window, and the typed keys and the end of
    // the entry depend on it.
    QApplication::setActiveWindow(&d);
    QCoreApplication::processEvents();
    if (c.hora) {
        QTest::mouseDClick(d.horas(), Qt::LeftButton);
        d.campoHora()->selectAll();
        QTest::keyClicks(d.campoHora(), QString::fromLatin1(c.hora));
        // Return ends the hour entry; the minute entry below ends by losing its field to a click
        // instead, so both ways out are covered.
        QTest::keyClick(d.campoHora(), Qt::Key_Return);
    }
    if (c.minuto) {
        QTest::mouseDClick(d.minutos(), Qt::LeftButton);
        d.campoMinuto()->selectAll();
        QTest::keyClicks(d.campoMinuto(), QString::fromLatin1(c.minuto));
        // Leaving the field by a press elsewhere ends the entry too.
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(10, 10));
    }
    // Moved after the typing, so the hour is read as a 12-hour figure under the final period: 11
    // typed at 9:30 AM, then PM, gives 23:30.
    if (c.periodo >= 0) d.periodo()->jumpTo(c.periodo);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.campoHora()->isVisible()) << c.name;
    EXPECT_FALSE(d.campoMinuto()->isVisible()) << c.name;
    // Checked on the wheels before accepting and on the result after, so an ignored value must
    // leave both at the starting time.
    EXPECT_EQ(d.leerRuedas(), c.esperada) << c.name;
    QTest::mouseClick(d.aceptar(), Qt::LeftButton);
    EXPECT_EQ(d.resultado(), c.esperada) << c.name;
}

// Typed hours are on the 12-hour dial, so 0, 13 and an empty text leave the wheel where it was, as
// minute 60 does. Twelve is the special case: from 15:00, typing 12 and switching to AM gives
// 00:00, while 12 with PM stays 12.
INSTANTIATE_TEST_SUITE_P(Cases, WheelEntry, ::testing::Values(
    WheelCase{"hour 13 ignored", QTime(9, 30), "13", nullptr, -1, QTime(9, 30)},
    WheelCase{"hour 0 ignored", QTime(9, 30), "0", nullptr, -1, QTime(9, 30)},
    WheelCase{"empty hour ignored", QTime(9, 30), "", nullptr, -1, QTime(9, 30)},
    WheelCase{"minute 60 ignored", QTime(9, 30), nullptr, "60", -1, QTime(9, 30)},
    WheelCase{"minute 7 is 07", QTime(9, 30), nullptr, "7", -1, QTime(9, 7)},
    WheelCase{"hour 11 PM", QTime(9, 30), "11", nullptr, 1, QTime(23, 30)},
    WheelCase{"12 AM is hour 0", QTime(15, 0), "12", nullptr, 0, QTime(0, 0)},
    WheelCase{"12 PM is hour 12", QTime(3, 45), "12", nullptr, 1, QTime(12, 45)},
    WheelCase{"midnight starts at 12 AM", QTime(0, 5), nullptr, nullptr, -1, QTime(0, 5)}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

}  // namespace
