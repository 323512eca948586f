// Days and slots of the scheduling picker from weekly rows, exceptions and the
// booking interval, at a pinned "now".

#include <gtest/gtest.h>

#include "presentation/screens/cart/agendar_picker.h"
#include "case_names.h"

namespace {

// Tuesday 15 December 2026.
QDateTime at(int day, int h, int m) { return QDateTime(QDate(2026, 12, day), QTime(h, m)); }

// Builds one weekly opening row. The times stay as raw text, so the cases can feed both "09:00"
// and "09:00:00" through the same parsing.
HorarioEstandar fila(int dia, const char* abre, const char* cierra) {
    HorarioEstandar h;
    h.diaSemana = dia;
    h.horaApertura = QString::fromLatin1(abre);
    h.horaCierre = QString::fromLatin1(cierra);
    return h;
}

// Both ends are stored at midnight and count as inside the exception, so passing the same date
// twice covers that single day.
ExcepcionHorario excepcion(QDate desde, QDate hasta, bool cerrado) {
    ExcepcionHorario e;
    e.idExcepcion = QStringLiteral("x");
    e.fechaInicio = QDateTime(desde, QTime(0, 0));
    e.fechaFin = QDateTime(hasta, QTime(0, 0));
    e.estaCerrado = cerrado;
    return e;
}

// `offset` picks the day counted from `now`, and `intervalo` is the step between slots in minutes.
struct SlotCase {
    const char* name;
    QList<HorarioEstandar> filas;
    int intervalo;
    QDateTime now;
    int offset;
    QStringList esperados;  // the whole list, in order
};

// Builds the expected texts from minutes since midnight; `hasta` is included only when a step
// lands on it. cada(540, 1060, 40) runs from 09:00 to 17:40, as 1060 is 17 * 60 + 40. `paso` must
// be positive or the loop does not end.
QStringList cada(int desde, int hasta, int paso) {
    QStringList out;
    for (int v = desde; v <= hasta; v += paso) out << QStringLiteral("%1:%2").arg(v / 60, 2, 10, QLatin1Char('0')).arg(v % 60, 2, 10, QLatin1Char('0'));
    return out;
}

class AgendarSlots : public ::testing::TestWithParam<SlotCase> {};

}  // namespace

// Builds the seven day cells, then asks for the slots of one of them with the same `now`, so
// offset and cut-off agree. The cut-off applies to today only and keeps a slot exactly 15 minutes
// ahead: at 11:15 the 11:30 slot stays, at 13:50 the 14:00 one goes.
TEST_P(AgendarSlots, FromWeeklyRowsIntervalAndTheFifteenMinuteRule) {
    const SlotCase& c = GetParam();
    // With no exceptions passed, only the weekly rows decide whether a day is open.
    const QList<AgendarPicker::DayCell> dias = AgendarPicker::dias(c.now, c.filas, {});
    // Stops the test here on a wrong size, because the next line indexes the list by offset.
    ASSERT_EQ(dias.size(), 7);
    const QStringList got = AgendarPicker::horasDisponibles(dias[c.offset], c.filas, c.intervalo, c.now);
    EXPECT_EQ(got, c.esperados) << c.name << ": " << got.join(',').toStdString();
}

// Wednesday is weekday 3; "now" on Tuesday makes it offset 1, on Wednesday offset 0.
INSTANTIATE_TEST_SUITE_P(Cases, AgendarSlots, ::testing::Values(
    SlotCase{"every 30 from 9 to 18, both ends", {fila(3, "09:00:00", "18:00:00")}, 30, at(15, 10, 0), 1, cada(540, 1080, 30)},
    SlotCase{"every 40 ends at 17:40", {fila(3, "09:00", "18:00")}, 40, at(15, 10, 0), 1, cada(540, 1060, 40)},
    SlotCase{"split shifts keep their order", {fila(3, "16:00", "20:00"), fila(3, "09:00", "13:00")}, 60, at(15, 10, 0), 1,
             cada(960, 1200, 60) + cada(540, 780, 60)},
    SlotCase{"overlapping rows repeat", {fila(3, "09:00", "10:00"), fila(3, "09:30", "10:00")}, 30, at(15, 10, 0), 1,
             {"09:00", "09:30", "10:00", "09:30", "10:00"}},
    SlotCase{"closing before opening gives none", {fila(3, "18:00", "09:00")}, 30, at(15, 10, 0), 1, {}},
    SlotCase{"other weekdays' rows are not used", {fila(4, "09:00", "10:00"), fila(3, "11:00", "11:30")}, 30, at(15, 10, 0), 1,
             {"11:00", "11:30"}},
    SlotCase{"today at 13:50: 14:00 hidden, 14:30 first", {fila(3, "09:00", "15:00")}, 30, at(16, 13, 50), 0, {"14:30", "15:00"}},
    SlotCase{"today at 14:05 every 10: 14:20 first", {fila(3, "09:00", "14:40")}, 10, at(16, 14, 5), 0,
             {"14:20", "14:30", "14:40"}},
    SlotCase{"exactly 15 minutes ahead stays", {fila(3, "09:00", "12:00")}, 30, at(16, 11, 15), 0, {"11:30", "12:00"}},
    SlotCase{"from 23:45 nothing is left today", {fila(3, "00:00", "23:59")}, 5, at(16, 23, 45), 0, {}},
    SlotCase{"an interval of 0 gives none", {fila(3, "09:00", "18:00")}, 0, at(15, 10, 0), 1, {}},
    SlotCase{"a negative interval gives none", {fila(3, "09:00", "18:00")}, -15, at(15, 10, 0), 1, {}}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

// A day is open only if it has a weekly row and no closed exception covers it, and both conditions
// are tried here on one week.
TEST(AgendarDias, LabelsAndClosedDays) {
    // Rows for Wednesday and Friday only; Friday inside a closed exception,
    // Wednesday inside an exception that is not closed.
    const QList<HorarioEstandar> filas{fila(3, "09:00", "18:00"), fila(5, "09:00", "18:00")};
    const QList<ExcepcionHorario> exc{excepcion(QDate(2026, 12, 18), QDate(2026, 12, 18), true),
                                      excepcion(QDate(2026, 12, 16), QDate(2026, 12, 16), false)};
    const QList<AgendarPicker::DayCell> d = AgendarPicker::dias(at(15, 22, 0), filas, exc);
    QStringList labels;
    QList<bool> cerrados;
    QList<int> dias;
    for (const auto& c : d) {
        labels << c.label;
        cerrados << c.cerrado;
        dias << c.diaMes;
    }
    // The plain words come in mixed case here; the picker's chips show them in capitals.
    EXPECT_EQ(labels, (QStringList{"Hoy", "Mañana", "JUE", "VIE", "SÁB", "DOM", "LUN"}));
    EXPECT_EQ(dias, (QList<int>{15, 16, 17, 18, 19, 20, 21}));
    // Tuesday is closed for want of a row, Wednesday stays open because its exception is not a
    // closing one, and Friday is closed in spite of its row.
    EXPECT_EQ(cerrados, (QList<bool>{true, false, true, true, true, true, true}));
    // A closed day offers no slots even with weekly rows.
    EXPECT_TRUE(AgendarPicker::horasDisponibles(d[3], filas, 30, at(15, 22, 0)).isEmpty());
    // Hours not loaded yet: every day closed.
    for (const auto& c : AgendarPicker::dias(at(15, 22, 0), {}, {})) EXPECT_TRUE(c.cerrado);
}

// Hours and minutes are read separately, seconds are ignored, and a part that is missing or
// unreadable counts as 0: "18:xx" gives 18 * 60 = 1080 and "ab:15" gives 15.
TEST(AgendarTiempos, ParseTimeToMinutes) {
    const std::pair<const char*, int> cases[] = {{"09:30:00", 570}, {"9", 540}, {"ab:15", 15}, {"18:xx", 1080}, {"", 0}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(AgendarPicker::parseTimeToMinutes(QString::fromLatin1(text)), minutes) << text;
}

// Hour 0 and hour 12 both show as 12, with AM and PM telling them apart, and later hours drop by
// 12, so 13:05 becomes 1:05 PM. Text without a colon comes back unchanged.
TEST(AgendarTiempos, FormatTime12h) {
    const std::pair<const char*, const char*> cases[] = {
        {"13:05", "1:05 PM"}, {"00:30", "12:30 AM"}, {"12:00", "12:00 PM"}, {"09:00", "9:00 AM"},
        {"0:15", "12:15 AM"}, {"23:59", "11:59 PM"}, {"abc", "abc"},       {"7", "7"}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(AgendarPicker::formatTime12h(QString::fromLatin1(text)), QString::fromUtf8(shown)) << text;
}
