/*
 * Pins the exact text that Formato and TextosDeError return for given inputs. Amounts and regular
 * plurals are table-driven: a plain struct holds one row, a TEST_P body compares the helpers'
 * results with its columns, and the instantiation after it supplies rows and their names. Dates,
 * phone numbers and the rest are single tests with literal values. Where a result is relative to
 * today, the reference day or moment is passed in, so the outcome does not depend on the clock.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include "case_names.h"
#include "core/utils/formato.h"
#include "core/utils/textos_de_error.h"

namespace {

struct CasoDinero {
    const char* nombre;
    double pesos;
    const char* dinero;
    const char* compacto;
};
class FormatoDinero : public ::testing::TestWithParam<CasoDinero> {};

TEST_P(FormatoDinero, KeepsTheCentavosAndGroupsThousands) {
    const CasoDinero& c = GetParam();
    EXPECT_EQ(Formato::dinero(c.pesos), QString::fromUtf8(c.dinero));
    EXPECT_EQ(Formato::dineroCompacto(c.pesos), QString::fromUtf8(c.compacto));
}

// Two rows guard the rounding. The double for 1.005 is slightly below 1.005, so rounding the raw
// binary value would give $1.00; the expected $1.01 needs that noise absorbed first. -0.001 rounds
// to zero, and the sign has to be decided after rounding or the result would be -$0.00.
INSTANTIATE_TEST_SUITE_P(
    Montos, FormatoDinero,
    ::testing::Values(CasoDinero{"medioPesoNoSeRedondea", 666.5, "$666.50", "$666.50"},
                      CasoDinero{"precioDeCatalogo", 22.5, "$22.50", "$22.50"},
                      CasoDinero{"miles", 1234.5, "$1,234.50", "$1,234.50"},
                      CasoDinero{"millones", 1234567.891, "$1,234,567.89", "$1,234,567.89"},
                      CasoDinero{"enteroCompacto", 1500, "$1,500.00", "$1,500"},
                      CasoDinero{"cero", 0, "$0.00", "$0"},
                      CasoDinero{"negativo", -12.5, "-$12.50", "-$12.50"},
                      CasoDinero{"ruidoBinario", 1.005, "$1.01", "$1.01"},
                      CasoDinero{"menosCeroNoExiste", -0.001, "$0.00", "$0"}),
    [](const ::testing::TestParamInfo<CasoDinero>& i) { return std::string(i.param.nombre); });

// The two forms some screens are given: no thousands separator, and whole pesos cut (not rounded).
struct CasoSinSeparador {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold just
    // ASCII letters, digits and underscores, or GoogleTest rejects it.
    const char* nombre;
    double pesos;
    const char* sinSeparador;
    const char* enteros;
};
class FormatoSinSeparador : public ::testing::TestWithParam<CasoSinSeparador> {};

TEST_P(FormatoSinSeparador, WritesTheFormTheScreenIsGiven) {
    const CasoSinSeparador& c = GetParam();
    EXPECT_EQ(Formato::dineroSinSeparador(c.pesos), QString::fromUtf8(c.sinSeparador));
    EXPECT_EQ(Formato::pesosEnteros(c.pesos), QString::fromUtf8(c.enteros));
}

// Cutting goes towards zero, so -12.7 becomes -$12 and not -$13. With -0.4 the centavo form keeps
// its sign, -$0.40, while the whole form has nothing left to negate and reads $0.
INSTANTIATE_TEST_SUITE_P(
    Montos, FormatoSinSeparador,
    ::testing::Values(CasoSinSeparador{"centavosSeCortan", 149.9, "$149.90", "$149"},
                      CasoSinSeparador{"milesSinComa", 1490.99, "$1490.99", "$1490"},
                      CasoSinSeparador{"redondeoAlCentavo", 1.005, "$1.01", "$1"},
                      CasoSinSeparador{"negativo", -12.7, "-$12.70", "-$12"},
                      CasoSinSeparador{"menosDeUnPeso", -0.4, "-$0.40", "$0"},
                      CasoSinSeparador{"cero", 0, "$0.00", "$0"}),
    [](const ::testing::TestParamInfo<CasoSinSeparador>& i) { return std::string(i.param.nombre); });

// The plain figures of amount fields and of texts a Part writes with a bare decimal.
struct CasoEditable {
    const char* nombre;
    double pesos;
    const char* editable;
    const char* sinCentavosSiEntero;
    const char* decimalSimple;
};
class FormatoEditable : public ::testing::TestWithParam<CasoEditable> {};

TEST_P(FormatoEditable, NeitherGroupsNorWritesTheSign) {
    const CasoEditable& c = GetParam();
    EXPECT_EQ(Formato::importeEditable(c.pesos), QString::fromUtf8(c.editable));
    EXPECT_EQ(Formato::importeEditable(c.pesos, true), QString::fromUtf8(c.sinCentavosSiEntero));
    EXPECT_EQ(Formato::decimalSimple(c.pesos), QString::fromUtf8(c.decimalSimple));
}

// Wholeness is judged after rounding: 12.999 becomes 13.00, so the shortened form is 13. The
// simple decimal keeps at least one digit after the point and at most two, as 150.0, 150.5 and
// 150.25 show.
INSTANTIATE_TEST_SUITE_P(
    Montos, FormatoEditable,
    ::testing::Values(CasoEditable{"entero", 150, "150.00", "150", "150.0"},
                      CasoEditable{"medio", 150.5, "150.50", "150.50", "150.5"},
                      CasoEditable{"centavos", 150.25, "150.25", "150.25", "150.25"},
                      CasoEditable{"milesSinComa", 12500, "12500.00", "12500", "12500.0"},
                      CasoEditable{"redondeoAlCentavo", 1.005, "1.01", "1.01", "1.01"},
                      CasoEditable{"casiEntero", 12.999, "13.00", "13", "13.0"},
                      CasoEditable{"cero", 0, "0.00", "0", "0.0"},
                      CasoEditable{"menosCeroNoExiste", -0.001, "0.00", "0", "0.0"}),
    testing_support::nombresDeCasos([](const CasoEditable& c) { return c.nombre; }));

struct CasoPlural {
    const char* nombre;
    qint64 n;
    const char* singular;
    const char* esperado;
};
class FormatoConteo : public ::testing::TestWithParam<CasoPlural> {};

TEST_P(FormatoConteo, SpanishPluralOfTheWord) {
    const CasoPlural& c = GetParam();
    EXPECT_EQ(Formato::conteo(c.n, QString::fromUtf8(c.singular)), QString::fromUtf8(c.esperado));
}

// Exactly 1 keeps the singular and 0 takes the plural. A final vowel adds s, a consonant adds es,
// and a final z turns into c. An accent on the last syllable goes, as camión gives camiones, but
// the one in lápices stays. A final s leaves lunes alone, yet autobús, stressed at the end, gives
// autobuses. In a phrase the first word changes.
INSTANTIATE_TEST_SUITE_P(
    Palabras, FormatoConteo,
    ::testing::Values(CasoPlural{"unPedido", 1, "pedido", "1 pedido"}, CasoPlural{"dosPedidos", 2, "pedido", "2 pedidos"},
                      CasoPlural{"ceroEsPlural", 0, "pedido", "0 pedidos"},
                      CasoPlural{"unaCategoria", 1, "categoría", "1 categoría"},
                      CasoPlural{"categoriasConAcento", 3, "categoría", "3 categorías"},
                      CasoPlural{"consonante", 2, "actividad", "2 actividades"},
                      CasoPlural{"acentoAgudoSeVa", 2, "camión", "2 camiones"},
                      CasoPlural{"zetaACe", 2, "lápiz", "2 lápices"},
                      CasoPlural{"ese_Llana", 2, "lunes", "2 lunes"},
                      CasoPlural{"eseAguda", 2, "autobús", "2 autobuses"},
                      CasoPlural{"dosPalabras", 5, "método de pago", "5 métodos de pago"},
                      CasoPlural{"milesAgrupados", 1250, "producto", "1,250 productos"}),
    [](const ::testing::TestParamInfo<CasoPlural>& i) { return std::string(i.param.nombre); });

TEST(Formato, IrregularPluralGivenByTheCaller) {
    EXPECT_EQ(Formato::conteo(1, QStringLiteral("orden"), QStringLiteral("órdenes")), QStringLiteral("1 orden"));
    EXPECT_EQ(Formato::conteo(4, QStringLiteral("orden"), QStringLiteral("órdenes")), QStringLiteral("4 órdenes"));
}

TEST(Formato, QuantitiesWithoutTrailingZeros) {
    EXPECT_EQ(Formato::cantidad(1.5, QStringLiteral("kg")), QStringLiteral("1.5 kg"));
    EXPECT_EQ(Formato::cantidad(0.25, QStringLiteral("l")), QStringLiteral("0.25 l"));
    EXPECT_EQ(Formato::cantidad(3, QStringLiteral("pzas")), QStringLiteral("3 pzas"));
    // At most three decimals survive, and without a unit no trailing space is left behind.
    EXPECT_EQ(Formato::cantidad(1.2346), QStringLiteral("1.235"));
    EXPECT_EQ(Formato::cantidad(1250), QStringLiteral("1,250"));
    EXPECT_EQ(Formato::porcentaje(15), QStringLiteral("15%"));
    EXPECT_EQ(Formato::porcentaje(12.5), QStringLiteral("12.5%"));
}

// A count of units: whole counts without decimals, anything else with two; grouped either way.
TEST(Formato, FiguresWholeOrWithTwoDecimals) {
    EXPECT_EQ(Formato::cifra(3), QStringLiteral("3"));
    EXPECT_EQ(Formato::cifra(1500), QStringLiteral("1,500"));
    EXPECT_EQ(Formato::cifra(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(Formato::cifra(1234.567), QStringLiteral("1,234.57"));
    EXPECT_EQ(Formato::cifra(0.1 + 0.2 + 0.7), QStringLiteral("1")) << "binary noise does not read as decimals";
    EXPECT_EQ(Formato::cifra(0), QStringLiteral("0"));
}

TEST(Formato, DatesAndTimesInMexicanSpanish) {
    const QDate d(2026, 12, 15);
    EXPECT_EQ(Formato::fecha(d), QStringLiteral("15/12/2026"));
    EXPECT_EQ(Formato::fechaLarga(d), QStringLiteral("martes, 15 de diciembre de 2026"));
    EXPECT_EQ(Formato::fechaCorta(d), QStringLiteral("15 dic"));
    EXPECT_EQ(Formato::hora(QTime(14, 5)), QStringLiteral("14:05"));
    EXPECT_EQ(Formato::hora(QTime(9, 0)), QStringLiteral("09:00"));
    // Half past midnight is the edge of the 12-hour clock: hour 0 must be written as 12.
    EXPECT_EQ(Formato::hora12(QTime(0, 30)), QStringLiteral("12:30 a. m."));
    // Weekdays count from Monday as 1, matching QDate::dayOfWeek, so 3 is Wednesday. Month 0
    // yields an empty string instead of a name.
    EXPECT_EQ(Formato::dia(3), QStringLiteral("miércoles"));
    EXPECT_EQ(Formato::dia(6), QStringLiteral("sábado"));
    EXPECT_EQ(Formato::capital(Formato::dia(6)), QStringLiteral("Sábado"));
    EXPECT_EQ(Formato::mes(0), QString());
}

TEST(Formato, RelativeDaysAroundToday) {
    const QDate hoy(2026, 12, 15);
    EXPECT_EQ(Formato::diaRelativo(hoy, hoy), QStringLiteral("Hoy"));
    EXPECT_EQ(Formato::diaRelativo(hoy.addDays(1), hoy), QStringLiteral("Mañana"));
    EXPECT_EQ(Formato::diaRelativo(hoy.addDays(-1), hoy), QStringLiteral("Ayer"));
    // Five days ahead is already written as a date. The year is added when it differs from the
    // reference day's, as in 2 ene 2027.
    EXPECT_EQ(Formato::diaRelativo(QDate(2026, 12, 20), hoy), QStringLiteral("20 dic"));
    EXPECT_EQ(Formato::diaRelativo(QDate(2027, 1, 2), hoy), QStringLiteral("2 ene 2027"));
    const QDateTime ahora(hoy, QTime(12, 0));
    EXPECT_EQ(Formato::hace(ahora.addSecs(-30), ahora), QStringLiteral("hace un momento"));
    // 86400 seconds are one full day, which takes the singular. The duration further down is given
    // in minutes, so 80 is one hour and 20 minutes.
    EXPECT_EQ(Formato::hace(ahora.addSecs(-86400), ahora), QStringLiteral("hace 1 día"));
    EXPECT_EQ(Formato::hace(ahora.addSecs(-3 * 86400), ahora), QStringLiteral("hace 3 días"));
    EXPECT_EQ(Formato::duracion(80), QStringLiteral("1 h 20 min"));
}

TEST(Formato, MexicanPhoneNumbers) {
    // Ten digits split by area code: 55 is followed by two groups of four, while 999 uses three,
    // three and four. Punctuation is dropped and the +52 prefix kept. Five digits form no complete
    // number and come back unchanged.
    EXPECT_EQ(Formato::telefono(QStringLiteral("5512345678")), QStringLiteral("55 1234 5678"));
    EXPECT_EQ(Formato::telefono(QStringLiteral("+52 (999) 123-4567")), QStringLiteral("+52 999 123 4567"));
    EXPECT_EQ(Formato::telefono(QStringLiteral("12345")), QStringLiteral("12345"));
}

// What Qt reports in English reaches a user in Spanish, with where the text broke.
TEST(TextosDeError, FileAndJsonFailuresReadInSpanish) {
    // Where an object, list or number is cut off, the position equals the text's length in bytes:
    // the third row is 7 bytes long and breaks at 7. Text after a complete value is located where
    // it starts, so the x in the last row gives 3.
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"{\"a\": {} ", "un objeto no se cierra (posición 9)"},
        {"[[] ", "una lista no se cierra (posición 4)"},
        {"{\"a\": 1", "el texto termina a mitad de un número (posición 7)"},
        {"{\"a\" 1}", "falta «:» tras un nombre (posición 6)"},
        {"No pude leer el menú.", "valor no válido (posición 1)"},
        {"{} x", "sobra texto al final (posición 3)"},
    };
    for (const auto& c : casos) {
        QJsonParseError error{};
        QJsonDocument::fromJson(QByteArray(c.texto), &error);
        EXPECT_EQ(TextosDeError::json(error).toStdString(), std::string(c.esperado)) << c.texto;
    }
    // A fresh temporary directory guarantees that the name does not exist. The open has to fail
    // before archivo is called, because the failed attempt is what leaves an error in the QFile;
    // hence an assertion that stops the test.
    QTemporaryDir dir;
    QFile falta(dir.filePath(QStringLiteral("no_existe.png")));
    ASSERT_FALSE(falta.open(QIODevice::ReadOnly));
    EXPECT_EQ(TextosDeError::archivo(falta), QStringLiteral("no se pudo abrir (no existe o falta permiso)"));
}

}  // namespace
