// The payroll proposal in centavos: the retention limit rounded down, a deduction
// never above the debt nor the gross pay, net = gross - deductions.
#include <gtest/gtest.h>

#include "presentation/providers/erp/nominas_provider.h"

using namespace Qt::StringLiterals;

namespace {

// Feeds pay settings, extras, tips, a debt and an optional manual deduction to the static payroll
// calculation and checks the returned map by key. A row of the table holds the inputs first and
// then the expected gross, limit, deduction and net. The last checks work in whole centavos, so
// the amounts must add up after rounding and not only match the table.
struct Caso {
    const char* nombre;
    double base, tope, bonos, propinas, deuda;
    std::optional<double> manual;
    double bruto, limite, deduccion, neto;
};

}  // namespace

TEST(NominaPropuesta, Tabla) {
    // In the first row the gross is 3000 + 50 + 450 = 3500 and 30 % of it is 1050, which cuts the
    // 2000 debt. A manual amount may pass that limit: 5000 against a debt of 9000 stops only at
    // the gross, 3500. Half of 100.05 is 50.025, so the limit drops to 50.02 and the net keeps the
    // odd centavo, 50.03.
    const Caso casos[] = {
        {"ejemplo", 3000, 30, 50, 450, 2000, std::nullopt, 3500, 1050, 1050, 2450},
        {"manual 2500 cortado a la deuda", 3000, 30, 50, 450, 2000, 2500, 3500, 1050, 2000, 1500},
        {"manual sobre el bruto", 3000, 30, 50, 450, 9000, 5000, 3500, 1050, 3500, 0},
        {"tope 0 es 50 %", 1000, 0, 0, 0, 5000, std::nullopt, 1000, 500, 500, 500},
        {"tope negativo es 50 %", 1000, -5, 0, 0, 5000, std::nullopt, 1000, 500, 500, 500},
        {"sin deuda", 3000, 30, 0, 0, 0, 800, 3000, 900, 0, 3000},
        {"deuda negativa", 3000, 30, 0, 0, -200, std::nullopt, 3000, 900, 0, 3000},
        {"manual negativo", 3000, 30, 0, 0, 2000, -50, 3000, 900, 0, 3000},
        {"100.05 al 50 %", 100.05, 50, 0, 0, 1000, std::nullopt, 100.05, 50.02, 50.02, 50.03},
        {"propinas negativas", 1000, 50, 0, -300, 0, std::nullopt, 1000, 500, 0, 1000},
        {"deuda menor al límite", 3000, 30, 0, 0, 120.5, std::nullopt, 3000, 900, 120.5, 2879.5},
    };
    for (const Caso& c : casos) {
        Empleado e;
        e.sueldoBase = c.base;
        e.topeRetencion = c.tope;
        const auto m = NominasProvider::calcularNominaAutomatica(c.manual, e, c.bonos, c.propinas, c.deuda);
        EXPECT_DOUBLE_EQ(m.value(u"totalPercepciones"_s), c.bruto) << c.nombre;
        EXPECT_DOUBLE_EQ(m.value(u"maxRetenible"_s), c.limite) << c.nombre;
        EXPECT_DOUBLE_EQ(m.value(u"deduccionPrestamo"_s), c.deduccion) << c.nombre;
        // The loan is the only deduction in these rows, so the total must equal it.
        EXPECT_DOUBLE_EQ(m.value(u"totalDeducciones"_s), c.deduccion) << c.nombre;
        EXPECT_DOUBLE_EQ(m.value(u"sueldoNeto"_s), c.neto) << c.nombre;
        EXPECT_EQ(m.value(u"deduccionesExtra"_s), 0) << c.nombre;
        // What the back end checks: the parts add up to the centavo.
        EXPECT_EQ(qRound64(m.value(u"totalPercepciones"_s) * 100),
                  qRound64(m.value(u"sueldoBase"_s) * 100) + qRound64(m.value(u"propinas"_s) * 100)
                      + qRound64(m.value(u"percepcionesExtra"_s) * 100)) << c.nombre;
        EXPECT_EQ(qRound64(m.value(u"sueldoNeto"_s) * 100),
                  qRound64(m.value(u"totalPercepciones"_s) * 100) - qRound64(m.value(u"totalDeducciones"_s) * 100))
            << c.nombre;
    }
}
