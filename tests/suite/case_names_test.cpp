// Case names made from Spanish text are valid gtest names that still read as the text.
#include <gtest/gtest.h>

#include "case_names.h"

namespace {

using testing_support::deletreado;
using testing_support::juntar;
using testing_support::nombreDePrueba;

// nombre labels the case in the test list, while texto goes through nombreDePrueba and must come
// out as esperado.
struct Caso {
    const char* nombre;
    QString texto;
    const char* esperado;
};

class NombreDePrueba : public ::testing::TestWithParam<Caso> {};

TEST_P(NombreDePrueba, ReadsAsTheTextInAscii) { EXPECT_EQ(nombreDePrueba(GetParam().texto), GetParam().esperado); }

// A run of signs gives one underscore, and none at either end: "💵 *Total:* $250" becomes
// Total_250. In numeros_con_signo, juntar still leaves the point of 12.5 in place, and
// nombreDePrueba turns it into the underscore.
INSTANTIATE_TEST_SUITE_P(
    Textos, NombreDePrueba,
    ::testing::Values(Caso{"acentos", QStringLiteral("Crédito último día"), "Credito_ultimo_dia"},
                      Caso{"enie", QStringLiteral("TACO de PIÑA"), "TACO_de_PINA"},
                      Caso{"signos_y_espacios", QStringLiteral("  ¿Cuánto queda?  "), "Cuanto_queda"},
                      Caso{"emoji", QStringLiteral("💵 *Total:* $250"), "Total_250"},
                      Caso{"solo_digitos", QStringLiteral("1280"), "v1280"},
                      Caso{"vacio", QString(), "vacio"},
                      Caso{"solo_signos", QStringLiteral("--"), "vacio"},
                      Caso{"numeros_con_signo", juntar(-12.5, 3, true, std::optional<int>()), "menos12_5_3_si_ninguno"},
                      Caso{"deletreado", deletreado(" 1.5,-"), "espacio_1_punto_5_coma_menos"}),
    testing_support::nombresDeCasos([](const Caso& c) { return c.nombre; }));

// Two cases described alike stay apart; gtest refuses a suite with a repeated name.
class Repetidos : public ::testing::TestWithParam<int> {};
TEST_P(Repetidos, AreNumbered) {
    // gtest reports a parameterised test as the test's name, a slash and the name of the case.
    const std::string nombre = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameter 0 keeps the plain name and parameter 1 becomes igual_2. This holds while the
    // values match their position in the list, as 0, 1, 2 do.
    EXPECT_EQ(nombre, GetParam() == 0 ? "AreNumbered/igual" : "AreNumbered/igual_" + std::to_string(GetParam() + 1));
}
INSTANTIATE_TEST_SUITE_P(Iguales, Repetidos, ::testing::Values(0, 1, 2),
                         testing_support::nombresDeCasos([](int) { return "igual"; }));

}  // namespace
