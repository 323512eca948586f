// The console's period window: its edges, the steps that move it and their limits,
// its label, and the movements and sums of a group context.

#include <gtest/gtest.h>

#include "presentation/utils/erp_indice_fechas.h"
#include "presentation/utils/erp_libro_resumido.h"
#include "presentation/utils/erp_periodo.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Reads the given date and time in the process's current local zone, as Qt does when no zone is
// passed. Call it after the zone of the test is set: the same arguments name another instant under
// another zone.
QDateTime en(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// Sets the filter field directly and skips the setters, so nothing is limited to a current moment
// and no custom range is stored. A period built here with the range filter therefore stands for a
// range without saved dates.
ErpPeriodo periodo(ErpPeriodoFiltro f, QDateTime r) {
    ErpPeriodo p(r);
    p.filtro = f;
    return p;
}

// Builds a movement whose id is a hash of its date text, type and amount, so two calls agreeing in
// those three give the same id. A non-empty split also marks the movement as prorated; the group
// passed stays as its own group even when the split does not name it.
ErpTransaccion mov(const QString& tipo, double monto, QDateTime fecha, std::optional<QString> grupo = std::nullopt,
                   std::optional<QString> categoria = std::nullopt, QList<ProrrateoItem> reparto = {}) {
    ErpTransaccion t;
    t.idTransaccion = QString::number(qHash(fecha.toString() + tipo + QString::number(monto)));
    t.tipo = tipo;
    t.monto = monto;
    t.fecha = fecha;
    t.idGrupo = grupo;
    t.idCategoriaErp = categoria;
    // With an empty split the assignment type keeps its default, so a prorated movement without
    // shares has to be marked by the test itself, as the reduced ledger test does.
    if (!reparto.isEmpty()) {
        t.tipoAsignacion = u"prorrateo"_s;
        t.distribucionProrrateo = reparto;
    }
    return t;
}

// The zone member stands before the clock member because members are built in declaration order:
// the fixed moment has to be read as Mexico City time. In the other order it would depend on the
// machine's own zone.
class Periodo : public ::testing::Test {
protected:
    testing_support::ScopedTimeZone tz{"America/Mexico_City"};
    // A Wednesday, so the current week runs from Monday 14 to Sunday 20 December. The expected
    // labels and the cases about this week and last week follow from that.
    const QDateTime ahora = en(2026, 12, 16, 10, 30);
};

// One window case: the instant a period is built around and the first and last instants it must
// cover. Both ends belong to the window, so the end is the last millisecond of a day and not the
// next midnight.
struct CasoVentana {
    const char* caso;
    ErpPeriodoFiltro filtro;
    QDateTime referencia;
    QDateTime inicio;
    QDateTime fin;
};

// Weeks run Monday to Sunday. Wednesday 31 December 2025 gives 29 December to 4 January, across
// the year's end, and Sunday 8 March 2026 closes the week begun on the 2nd instead of opening a
// new one.
TEST_F(Periodo, VentanasIncluyenSusDosExtremos) {
    const CasoVentana casos[] = {
        {"día", ErpPeriodoFiltro::dia, en(2026, 3, 5, 15), en(2026, 3, 5), en(2026, 3, 5, 23, 59, 59, 999)},
        {"semana que cruza el año", ErpPeriodoFiltro::semana, en(2025, 12, 31, 8), en(2025, 12, 29),
         en(2026, 1, 4, 23, 59, 59, 999)},
        {"semana desde su domingo", ErpPeriodoFiltro::semana, en(2026, 3, 8, 22), en(2026, 3, 2),
         en(2026, 3, 8, 23, 59, 59, 999)},
        {"febrero bisiesto", ErpPeriodoFiltro::mes, en(2024, 2, 10), en(2024, 2, 1), en(2024, 2, 29, 23, 59, 59, 999)},
        {"año", ErpPeriodoFiltro::anio, en(2025, 6, 1), en(2025, 1, 1), en(2025, 12, 31, 23, 59, 59, 999)},
        {"rango sin guardar: el mes", ErpPeriodoFiltro::periodo, en(2026, 4, 9), en(2026, 4, 1),
         en(2026, 4, 30, 23, 59, 59, 999)},
    };
    for (const CasoVentana& c : casos) {
        SCOPED_TRACE(c.caso);
        // The reference keeps its hour (15:00 in the day case), so the window has to cut it back
        // to midnight by itself.
        const ErpVentana v = periodo(c.filtro, c.referencia).ventana();
        EXPECT_EQ(v.inicio, c.inicio);
        EXPECT_EQ(v.fin, c.fin);
        EXPECT_TRUE(v.contiene(c.inicio));
        EXPECT_TRUE(v.contiene(c.fin));
        // One millisecond outside either end must already be out. Neighbouring windows then share
        // no instant, and a movement at an edge is counted in a single period.
        EXPECT_FALSE(v.contiene(c.inicio.addMSecs(-1)));
        EXPECT_FALSE(v.contiene(c.fin.addMSecs(1)));
    }
    // A stored range starts at its stored instant and ends at the end of its last day.
    ErpPeriodo p(ahora);
    // The end is given as 06:00 but the window runs on to 23:59:59.999 of 10 May, while the start
    // keeps its 09:15. The current moment goes in as the last argument because the setter limits
    // the range to it.
    p.setPeriodoPersonalizado(en(2026, 5, 3, 9, 15), en(2026, 5, 10, 6), ahora);
    EXPECT_EQ(p.ventana().inicio, en(2026, 5, 3, 9, 15));
    EXPECT_EQ(p.ventana().fin, en(2026, 5, 10, 23, 59, 59, 999));
}

TEST_F(Periodo, NadaPasaDeAhora) {
    ErpPeriodo p(ahora);
    // 2 January 2027 lies after the fixed moment of 16 December 2026, so the reference becomes
    // that moment itself, hour included, and not the start of its day.
    p.setFechaReferencia(en(2027, 1, 2), ahora);
    EXPECT_EQ(p.fechaReferencia, ahora);

    // The whole history is switched on first so that the next call has something to undo: storing
    // a range must select the range filter and switch the history off again.
    p.setFiltroTodos();
    // The start, 20 December, lies after the end, 1 December. The ends are not swapped: the start
    // is pulled back to the end, which leaves an empty-length range on 1 December.
    p.setPeriodoPersonalizado(en(2026, 12, 20), en(2026, 12, 1), ahora);
    EXPECT_EQ(p.filtro, ErpPeriodoFiltro::periodo);
    EXPECT_FALSE(p.filtroTodos);
    EXPECT_EQ(p.fechaInicio, en(2026, 12, 1));
    EXPECT_EQ(p.fechaFin, en(2026, 12, 1));
    // Here the end is the one in the future. It is cut to the current moment, 10:30 on the 16th,
    // and not to the end of that day.
    p.setPeriodoPersonalizado(en(2026, 12, 1), en(2027, 3, 1), ahora);
    EXPECT_EQ(p.fechaFin, ahora);

    // Advancing stops at the current period, never past now.
    for (ErpPeriodoFiltro f : {ErpPeriodoFiltro::dia, ErpPeriodoFiltro::semana, ErpPeriodoFiltro::mes, ErpPeriodoFiltro::anio}) {
        // The reference begins about a year back at 23:00, so the day filter takes some 370 steps.
        // The loop ends because a step returns false once the current period is reached, and the
        // check inside it runs after each successful step.
        ErpPeriodo q = periodo(f, en(2025, 12, 10, 23));
        while (q.avanzar(ahora)) ASSERT_LE(q.fechaReferencia, ahora);
        // Stopping early would satisfy the loop as well, so this makes sure the steps got as far
        // as the period that holds the current moment.
        EXPECT_TRUE(q.ventana().contiene(ahora));
    }
    // A day step from yesterday evening would pass now: it lands on now.
    ErpPeriodo ayer = periodo(ErpPeriodoFiltro::dia, en(2026, 12, 15, 23));
    // 15 December 23:00 plus one day is 16 December 23:00, later than 10:30. The step still counts
    // as done, since the day did change, but the reference is cut to the current moment.
    ASSERT_TRUE(ayer.avanzar(ahora));
    EXPECT_EQ(ayer.fechaReferencia, ahora);
}

// One case of the forward step: whether a period around the reference can still move when the
// current moment is the fixture's.
struct CasoAvance {
    const char* caso;
    ErpPeriodoFiltro filtro;
    QDateTime referencia;
    bool puede;
};

// The comparison is between whole periods and not instants. Sunday 13 December at 23:00 can
// advance although Monday is an hour away, and December 2025 can advance although its month number
// equals the current one. A range without saved dates has no length to move by, so it stays put
// even in January.
TEST_F(Periodo, PuedeAvanzarHastaElPeriodoActual) {
    const CasoAvance casos[] = {
        {"ayer", ErpPeriodoFiltro::dia, en(2026, 12, 15, 23), true},
        {"hoy", ErpPeriodoFiltro::dia, en(2026, 12, 16), false},
        {"semana pasada", ErpPeriodoFiltro::semana, en(2026, 12, 13, 23), true},
        {"esta semana desde su lunes", ErpPeriodoFiltro::semana, en(2026, 12, 14), false},
        {"noviembre", ErpPeriodoFiltro::mes, en(2026, 11, 30), true},
        {"diciembre de otro año", ErpPeriodoFiltro::mes, en(2025, 12, 31), true},
        {"este mes", ErpPeriodoFiltro::mes, en(2026, 12, 1), false},
        {"año pasado", ErpPeriodoFiltro::anio, en(2025, 12, 31), true},
        {"este año", ErpPeriodoFiltro::anio, en(2026, 1, 1), false},
        {"rango sin guardar", ErpPeriodoFiltro::periodo, en(2026, 1, 1), false},
    };
    for (const CasoAvance& c : casos) {
        SCOPED_TRACE(c.caso);
        ErpPeriodo p = periodo(c.filtro, c.referencia);
        EXPECT_EQ(p.puedeAvanzar(ahora), c.puede);
        // Kept to compare the whole object afterwards: a refused step must leave the reference,
        // the filter and the stored dates as they were, and not just return false.
        const ErpPeriodo antes = p;
        EXPECT_EQ(p.avanzar(ahora), c.puede);
        if (!c.puede) EXPECT_EQ(p, antes);
        // The filter of the case remains underneath, yet with the whole history on there is no
        // next period, even for the cases that could move a moment before.
        p.setFiltroTodos();
        EXPECT_FALSE(p.puedeAvanzar(ahora));
    }
}

// The length is the distance between the stored ends: 1 to 31 March is 30 days, so the next range
// starts on 31 March, the old end, and finishes on 30 April. Consecutive ranges share that day.
TEST_F(Periodo, UnRangoSeMuevePorSuLongitud) {
    ErpPeriodo p(ahora);
    p.setPeriodoPersonalizado(en(2026, 3, 1), en(2026, 3, 31), ahora);
    ASSERT_TRUE(p.avanzar(ahora));
    EXPECT_EQ(p.fechaInicio, en(2026, 3, 31));
    EXPECT_EQ(p.fechaFin, en(2026, 4, 30));
    // The first step back undoes the advance and the second goes 30 days before the original
    // range: 1 March less 30 days is 30 January. Going back takes no current moment because an
    // earlier range cannot pass it.
    p.retroceder();
    p.retroceder();
    EXPECT_EQ(p.fechaInicio, en(2026, 1, 30));
    EXPECT_EQ(p.fechaFin, en(2026, 3, 1));

    // Equal ends do not move.
    p.setPeriodoPersonalizado(en(2026, 6, 1), en(2026, 6, 1), ahora);
    // The call reports success although a length of zero leaves the start where it was, so a true
    // result does not prove that the range changed.
    ASSERT_TRUE(p.avanzar(ahora));
    EXPECT_EQ(p.fechaInicio, en(2026, 6, 1));

    // A range ending at the moment it was set keeps ending now; its start moves by the time passed.
    const QDateTime antes = ahora.addSecs(-3600);
    // Sets the range as if it were 09:30, with that moment as its end. An hour later a full step
    // of more than six days would pass the current moment, so both ends move by 3600 seconds only:
    // the end to 10:30 and the start to 01:00 on 10 December.
    p.setPeriodoPersonalizado(en(2026, 12, 10), antes, antes);
    ASSERT_TRUE(p.puedeAvanzar(ahora));
    ASSERT_TRUE(p.avanzar(ahora));
    EXPECT_EQ(p.fechaFin, ahora);
    EXPECT_EQ(p.fechaInicio, en(2026, 12, 10).addSecs(3600));
}

// The values fit (day of the year - weekday + 10) / 7 rounded down, with Monday as 1. For 1
// January 2027 that is (1 - 5 + 10) / 7 = 0, and for 29 December 2025 (363 - 1 + 10) / 7 = 53. ISO
// numbering would move these days to week 53 and week 1 of the neighbouring year.
TEST_F(Periodo, NumeroDeSemanaSinCorreccionDeAnio) {
    EXPECT_EQ(ErpPeriodo::numeroSemana(QDate(2027, 1, 1)), 0);   // a Friday
    EXPECT_EQ(ErpPeriodo::numeroSemana(QDate(2027, 1, 3)), 0);   // the Sunday after
    EXPECT_EQ(ErpPeriodo::numeroSemana(QDate(2027, 1, 4)), 1);   // the first Monday
    EXPECT_EQ(ErpPeriodo::numeroSemana(QDate(2025, 12, 29)), 53);
    EXPECT_EQ(ErpPeriodo::numeroSemana(QDate(2026, 1, 1)), 1);   // a Thursday
}

// One label case, with the expected text in UTF-8 because several labels carry accents.
struct CasoEtiqueta {
    const char* caso;
    ErpPeriodoFiltro filtro;
    QDateTime referencia;
    const char* texto;
};

// Today and yesterday are told apart by calendar day and not by hours passed: 15 December at 23:59
// is yesterday although the current moment is less than eleven hours later. A week shows its
// number and both ends without a year, so the one that crosses into January reads 29 dic - 4 ene.
TEST_F(Periodo, EtiquetasEnEspanolDeMexico) {
    const CasoEtiqueta casos[] = {
        {"hoy", ErpPeriodoFiltro::dia, en(2026, 12, 16, 9), "Hoy (16 dic)"},
        {"ayer", ErpPeriodoFiltro::dia, en(2026, 12, 15, 23, 59), "Ayer (15 dic)"},
        {"otro día", ErpPeriodoFiltro::dia, en(2026, 12, 14), "lun, 14 dic 2026"},
        {"semana", ErpPeriodoFiltro::semana, en(2026, 12, 16), "Semana 51 (14 dic - 20 dic)"},
        {"semana 53", ErpPeriodoFiltro::semana, en(2025, 12, 29), "Semana 53 (29 dic - 4 ene)"},
        {"mes", ErpPeriodoFiltro::mes, en(2026, 9, 3), "Septiembre 2026"},
        {"año", ErpPeriodoFiltro::anio, en(2024, 2, 29), "2024"},
        {"rango sin guardar", ErpPeriodoFiltro::periodo, en(2026, 9, 3), "Período Personalizado"},
    };
    for (const CasoEtiqueta& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(periodo(c.filtro, c.referencia).etiqueta(ahora), QString::fromUtf8(c.texto));
    }
    ErpPeriodo p(ahora);
    p.setPeriodoPersonalizado(en(2026, 11, 2), en(2026, 12, 1), ahora);
    EXPECT_EQ(p.etiqueta(ahora), u"2 nov 2026 - 1 dic 2026"_s);
    // The stored range is still there, but the whole history takes precedence over it in the
    // label.
    p.setFiltroTodos();
    EXPECT_EQ(p.etiqueta(ahora), u"Histórico Completo"_s);
}

// Covers three rules together: a subcategory adds to its parent, a split gives a group just its
// share of an expense, and a transfer is listed without entering either sum. The amounts 0.1 and
// 0.2 are there because binary addition does not give exactly 0.3.
TEST_F(Periodo, TotalesDelContextoDeGrupo) {
    const QString bar = u"bar"_s, rest = u"rest"_s;
    ErpCategoria luz;
    luz.idCategoriaErp = u"luz"_s;
    ErpCategoria cfe;
    cfe.idCategoriaErp = u"cfe"_s;
    cfe.idCategoriaPadre = u"luz"_s;
    const QList<ErpCategoria> cats{luz, cfe};
    const QDateTime dic = en(2026, 12, 5, 12);
    const QList<ErpTransaccion> movs{
        mov(u"gasto"_s, 0.1, dic, bar, u"cfe"_s),
        mov(u"gasto"_s, 0.2, dic, bar, u"luz"_s),
        mov(u"gasto"_s, 100, dic, rest, u"luz"_s,
            {{bar, u"Bar"_s, 33.33, 33.33}, {rest, u"Restaurante"_s, 66.67, 66.67}}),
        // Its own group is the bar, but the split does not name it: listed, counts 0.
        mov(u"gasto"_s, 50, dic, bar, std::nullopt, {{rest, u"Restaurante"_s, 100, 50}}),
        mov(u"ingreso"_s, 80, dic, rest, u"ventas"_s, {{bar, u"Bar"_s, 50, 40}, {rest, u"Restaurante"_s, 50, 40}}),
        mov(u"transferencia"_s, 20, dic, bar),
        mov(u"gasto"_s, 7, en(2026, 11, 30, 23, 59, 59, 999), bar, u"luz"_s),  // November
    };
    const ErpPeriodo diciembre = periodo(ErpPeriodoFiltro::mes, dic);

    // Without a group each expense counts in full, split or not: 0.1 + 0.2 + 100 + 50 = 150.3. The
    // movement from the last millisecond of November is left out, so six of the seven remain.
    const ErpTotalesPeriodo todos = calcularTotalesPeriodo(movs, diciembre, std::nullopt, cats);
    EXPECT_EQ(todos.filtradas.size(), 6);
    EXPECT_DOUBLE_EQ(todos.totalGastos, 150.3);
    EXPECT_DOUBLE_EQ(todos.totalIngresos, 80);
    EXPECT_DOUBLE_EQ(todos.balanceNeto, 80 - 150.3);
    // The 0.1 under cfe joins its parent: 0.1 + 0.2 + 100 = 100.3 under luz. The 50 without a
    // category goes to the sin_categoria key.
    const ErpMontosPorCategoria esperado{{u"luz"_s, 100.3}, {u"sin_categoria"_s, 50}};
    EXPECT_EQ(todos.porCategoriaGastos, esperado);

    // A movement is listed when the bar is its own group or appears in its split, which again
    // makes six. The 50 enters neither the sum nor its category beyond 0, yet its key stays in the
    // breakdown.
    const ErpTotalesPeriodo delBar = calcularTotalesPeriodo(movs, diciembre, bar, cats);
    EXPECT_EQ(delBar.filtradas.size(), 6);
    EXPECT_DOUBLE_EQ(delBar.totalGastos, 33.63);  // 0.1 + 0.2 + 33.33 + 0, in centavos
    EXPECT_DOUBLE_EQ(delBar.totalIngresos, 80);   // income counts in full
    const ErpMontosPorCategoria delBarEsperado{{u"luz"_s, 33.63}, {u"sin_categoria"_s, 0}};
    EXPECT_EQ(delBar.porCategoriaGastos, delBarEsperado);
    EXPECT_EQ(delBar.gastos.size(), 4);

    // The whole history with a group: every movement of that group, whatever its date.
    ErpPeriodo historico = diciembre;
    // Dropping the dates brings the November expense back, so the bar has all seven. The
    // restaurant gets three: the 100 and the 80 by their own group, and the 50 through its split.
    historico.setFiltroTodos();
    EXPECT_EQ(calcularTotalesPeriodo(movs, historico, bar, cats).filtradas.size(), 7);
    EXPECT_EQ(calcularTotalesPeriodo(movs, historico, rest, cats).filtradas.size(), 3);
}

// The index finds a window by search: it must give what the walk over every
// movement gives, in the ledger's order, at both edges and for a dateless one.
TEST_F(Periodo, ElIndiceDaLoMismoQueRecorrerTodo) {
    // Replaces the fixture's zone and has to come before the first date below, since those are
    // read as local times.
    testing_support::ScopedTimeZone nuevaYork{"America/New_York"};  // a zone that still changes its clock
    // The list is not in date order on purpose of the checks: 31 March stands before 8 March, so
    // an answer sorted by date differs from one in the ledger's order. Each amount is unique and
    // serves as the movement's name in the comparisons.
    QList<ErpTransaccion> movs{
        mov(u"gasto"_s, 1, en(2026, 3, 1)),                        // first instant of March
        mov(u"ingreso"_s, 2, en(2026, 3, 31, 23, 59, 59, 999)),    // last instant of March
        mov(u"gasto"_s, 3, en(2026, 2, 28, 23, 59, 59, 999)),      // just before
        mov(u"gasto"_s, 4, en(2026, 4, 1)),                        // just after
        mov(u"gasto"_s, 5, en(2026, 3, 8, 3, 30)),                 // after the spring-forward hour
        mov(u"gasto"_s, 6, QDateTime()),                           // no date
        mov(u"gasto"_s, 7, en(2026, 3, 15, 12)),
        mov(u"ingreso"_s, 8, en(2026, 3, 15, 12)),                 // same instant as the one before
        mov(u"gasto"_s, 9, en(2026, 11, 1, 1, 30)),                // the repeated autumn hour
    };
    const ErpIndiceFechas indice(movs);
    // The totals hold positions, not movements, so each one is resolved through the totals object
    // that produced it.
    auto ids = [&](const ErpTotalesPeriodo& t, const QList<qsizetype>& pos) {
        QStringList out;
        for (const qsizetype i : pos) out << QString::number(t.en(i).monto);
        return out.join(u',');
    };
    // 02:30 on 8 March 2026 does not exist in New York, where the clock jumps from 02:00 to 03:00.
    // The stored range then runs through the end of 15 March and so takes in both movements at
    // noon.
    ErpPeriodo personalizado(en(2026, 3, 8, 2, 30));
    personalizado.setPeriodoPersonalizado(en(2026, 3, 8), en(2026, 3, 15), en(2026, 12, 1));
    const std::pair<const char*, ErpPeriodo> casos[] = {
        {"marzo", periodo(ErpPeriodoFiltro::mes, en(2026, 3, 10))},
        {"día del cambio de hora", periodo(ErpPeriodoFiltro::dia, en(2026, 3, 8, 12))},
        {"semana", periodo(ErpPeriodoFiltro::semana, en(2026, 3, 15, 12))},
        {"año", periodo(ErpPeriodoFiltro::anio, en(2026, 6, 1))},
        {"noviembre", periodo(ErpPeriodoFiltro::mes, en(2026, 11, 1, 1, 30))},
        {"personalizado", personalizado},
    };
    for (const auto& [caso, p] : casos) {
        SCOPED_TRACE(caso);
        const ErpTotalesPeriodo recorrido = calcularTotalesPeriodo(movs, p, std::nullopt, {});
        const ErpTotalesPeriodo buscado = calcularTotalesPeriodo(movs, p, std::nullopt, {}, &indice);
        EXPECT_EQ(ids(buscado, buscado.filtradas), ids(recorrido, recorrido.filtradas));
        EXPECT_EQ(ids(buscado, buscado.gastos), ids(recorrido, recorrido.gastos));
        // Compared exactly and not within a tolerance: both ways have to reach the same sum, not a
        // close one.
        EXPECT_EQ(buscado.totalIngresos, recorrido.totalIngresos);
        EXPECT_EQ(buscado.totalGastos, recorrido.totalGastos);
        EXPECT_EQ(buscado.listaFiltradas().size(), recorrido.filtradas.size());
    }
    // Comparing two results would miss an error they share, so the answer for March is also
    // written out. Both edges are in; the neighbours one millisecond before and at the first
    // instant of April are out, as is the movement without a date.
    EXPECT_EQ(ids(calcularTotalesPeriodo(movs, casos[0].second, std::nullopt, {}, &indice),
                  calcularTotalesPeriodo(movs, casos[0].second, std::nullopt, {}, &indice).filtradas),
              u"1,2,5,7,8"_s);

    // An index of another list is not used: the walk answers.
    QList<ErpTransaccion> otra = movs;
    // The copy separates from the original when it is appended to, so the index still describes
    // nine movements while this list has ten. The new expense falls in March, giving 5 + 1 = 6; a
    // search in the old index would leave it out.
    otra.append(mov(u"gasto"_s, 10, en(2026, 3, 20)));
    EXPECT_FALSE(indice.indexa(otra));
    EXPECT_EQ(calcularTotalesPeriodo(otra, casos[0].second, std::nullopt, {}, &indice).filtradas.size(), 6);
}

// The reduced ledger the holder keeps answers for the very lists it was made
// from; after the category tree or the ledger changed, the totals read the new lists.
TEST_F(Periodo, ElLibroResumidoSoloSirveASusListas) {
    ErpCategoria luz;
    luz.idCategoriaErp = u"luz"_s;
    ErpCategoria cfe;
    cfe.idCategoriaErp = u"cfe"_s;
    cfe.idCategoriaPadre = u"luz"_s;
    const QList<ErpCategoria> cats{luz, cfe};
    const QDateTime dic = en(2026, 12, 5, 12);
    ErpTransaccion sinReparto = mov(u"gasto"_s, 9, dic, u"rest"_s, u"luz"_s);
    sinReparto.tipoAsignacion = u"prorrateo"_s;  // a split with no shares: nothing for a group
    const QList<ErpTransaccion> movs{
        mov(u"gasto"_s, 10, dic, u"bar"_s, u"cfe"_s),
        mov(u"gasto"_s, 5, dic, u"rest"_s, u"cfe"_s, {{u"bar"_s, u"Bar"_s, 20, 1}, {u"bar"_s, u"Bar"_s, 80, 4}}),
        sinReparto,
        mov(u"ingreso"_s, 3, dic, std::nullopt, u"luz"_s),
    };
    const ErpPeriodo diciembre = periodo(ErpPeriodoFiltro::mes, dic);
    const ErpIndiceFechas indice(movs);
    // Made from the same two lists that the calls below pass, which is what allows those calls to
    // use it.
    const ErpLibroResumido libro(movs, cats);
    // Puts the expense and income breakdowns, the count and both sums into one text, so a single
    // comparison covers them in order. Numbers are printed with six significant digits, and
    // differences beyond that do not show.
    auto resumen = [](const ErpTotalesPeriodo& t) {
        QStringList out;
        for (const auto& [clave, monto] : t.porCategoriaGastos) out << clave + u'=' + QString::number(monto);
        for (const auto& [clave, monto] : t.porCategoriaIngresos) out << clave + u'=' + QString::number(monto);
        return out.join(u' ') + u" | "_s + QString::number(t.filtradas.size()) + u' ' + QString::number(t.totalGastos) +
               u' ' + QString::number(t.totalIngresos);
    };
    // The last group appears in no movement, which covers the empty result; no group at all stands
    // for the total.
    for (const std::optional<QString>& grupo : {std::optional<QString>(), std::optional<QString>(u"bar"_s),
                                                std::optional<QString>(u"rest"_s), std::optional<QString>(u"nadie"_s)}) {
        SCOPED_TRACE(grupo.value_or(u"Total"_s).toStdString());
        EXPECT_EQ(resumen(calcularTotalesPeriodo(movs, diciembre, grupo, cats, &indice, &libro)),
                  resumen(calcularTotalesPeriodo(movs, diciembre, grupo, cats)));
    }
    // A selected group takes the first share naming it; a split that does not name it counts 0.
    EXPECT_EQ(resumen(calcularTotalesPeriodo(movs, diciembre, u"bar"_s, cats, &indice, &libro)), u"luz=11 | 2 11 0"_s);
    // Two movements belong to the restaurant by their own group, but one split names just the bar
    // and the other has no shares. Both are listed at 0 and the category key stays. For the bar
    // above, 10 + 1 = 11: taking both of its shares would give 15.
    EXPECT_EQ(resumen(calcularTotalesPeriodo(movs, diciembre, u"rest"_s, cats, &indice, &libro)), u"luz=0 | 2 0 0"_s);
    EXPECT_EQ(resumen(calcularTotalesPeriodo(movs, diciembre, u"nadie"_s, cats, &indice, &libro)), u" | 0 0 0"_s);

    QList<ErpCategoria> otroArbol = cats;
    // Without its parent, cfe becomes a category of its own: 10 + 5 = 15 stays there instead of
    // adding to the 9 of luz. The old reduced ledger is still passed below and must not bring the
    // former tree back.
    otroArbol[1].idCategoriaPadre.reset();
    EXPECT_FALSE(libro.resume(movs, otroArbol));
    EXPECT_EQ(resumen(calcularTotalesPeriodo(movs, diciembre, std::nullopt, otroArbol, &indice, &libro)),
              u"cfe=15 luz=9 luz=3 | 4 24 3"_s);
    QList<ErpTransaccion> otroLibro = movs;
    // The length and the ids are unchanged and just one amount differs, which is enough for the
    // reduced ledger to refuse the list. The sum then comes from the new values: 20 + 5 + 9 = 34.
    otroLibro[0].monto = 20;
    EXPECT_FALSE(libro.resume(otroLibro, cats));
    EXPECT_EQ(calcularTotalesPeriodo(otroLibro, diciembre, std::nullopt, cats, nullptr, &libro).totalGastos, 34);
}

}  // namespace
