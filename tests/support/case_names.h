#pragma once
// Readable names for the cases of a parameterised suite:
//
//   INSTANTIATE_TEST_SUITE_P(Casos, Cobro, ::testing::Values(...),
//       testing_support::nombresDeCasos([](const Caso& c) { return c.nombre; }));
//   INSTANTIATE_TEST_SUITE_P(Anchos, Panel, ::testing::Values(390, 1280),
//       testing_support::nombresDeCasos([](int ancho) { return testing_support::juntar("ancho", ancho); }));
//
// The text may be Spanish: accents are dropped, "ñ" becomes "n" and anything that is
// not a letter or a digit becomes "_". A name repeated in one suite gets "_2", "_3"…

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace testing_support {

// A gtest-valid name: ASCII letters, digits and single '_' between words; never empty
// and never digits alone.
std::string nombreDePrueba(const QString& texto);

namespace detail {
inline QString comoTexto(const QString& t) { return t; }
inline QString comoTexto(QStringView t) { return t.toString(); }
inline QString comoTexto(const char* t) { return t ? QString::fromUtf8(t) : QString(); }
inline QString comoTexto(const char8_t* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }
inline QString comoTexto(const std::string& t) { return QString::fromStdString(t); }
inline QString comoTexto(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }
inline QString comoTexto(bool b) { return b ? QStringLiteral("si") : QStringLiteral("no"); }
QString comoTexto(double v);
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
QString comoTexto(T v) {
    return v < 0 ? QStringLiteral("menos") + QString::number(-static_cast<long long>(v)) : QString::number(v);
}
inline QString comoTexto(float v) { return comoTexto(double(v)); }
template <class T>
QString comoTexto(const std::optional<T>& v) {
    return v ? comoTexto(*v) : QStringLiteral("ninguno");
}
}  // namespace detail

// Typed text spelt out where its punctuation is what the case tries: " 1.5" gives
// "espacio_1_punto_5" (space, tab, point, comma and minus are named).
QString deletreado(const QString& texto);
inline QString deletreado(const char* texto) { return deletreado(detail::comoTexto(texto)); }

// The parts joined by '_' (text as it is, numbers with "menos" for the sign, bool as si/no).
template <class... Partes>
QString juntar(const Partes&... partes) {
    QStringList out;
    (out.append(detail::comoTexto(partes)), ...);
    return out.join(QLatin1Char('_'));
}

// A name generator for INSTANTIATE_TEST_SUITE_P from a function that describes one case.
// gtest evaluates the generator expression for every case, so what the suite has named
// so far lives in statics of this closure type (one type per describing function).
template <class Describe>
auto nombresDeCasos(Describe describe) {
    return [describe](const auto& info) {
        static std::map<std::size_t, std::string> porIndice;
        static std::set<std::string> usados;
        if (const auto it = porIndice.find(info.index); it != porIndice.end()) return it->second;
        const std::string base = nombreDePrueba(detail::comoTexto(describe(info.param)));
        std::string nombre = base;
        for (int n = 2; !usados.insert(nombre).second; ++n) nombre = base + "_" + std::to_string(n);
        porIndice.emplace(info.index, nombre);
        return nombre;
    };
}

}  // namespace testing_support
