/*
 * Turns free text and numbers into names that gtest accepts. deletreado and comoTexto put signs
 * into words first, because nombreDePrueba reduces whatever is not an ASCII letter or digit to an
 * underscore.
 */
#include "case_names.h"

namespace testing_support {

std::string nombreDePrueba(const QString& texto) {
    // Decomposed, an accented letter is its base letter plus marks that are dropped.
    const QString plano = texto.normalized(QString::NormalizationForm_KD);
    std::string out;
    // An underscore that is owed but not yet written. It goes out only before the next letter or
    // digit, so "  ¿Cuánto queda?  " gives Cuanto_queda, with none at the ends and none doubled.
    bool separar = false;
    for (const QChar c : plano) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining) continue;
        const char16_t u = c.unicode();
        const bool alfanumerico = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!alfanumerico) {
            separar = !out.empty();
            continue;
        }
        if (separar) out += '_';
        separar = false;
        out += char(u);
    }
    if (out.empty()) return "vacio";
    if (out.find_first_not_of("0123456789") == std::string::npos) return "v" + out;
    return out;
}

QString deletreado(const QString& texto) {
    QStringList partes;
    QString palabra;
    // Closes the run of plain characters before a named sign: " 1.5" yields espacio, 1, punto, 5.
    const auto cerrar = [&] {
        if (!palabra.isEmpty()) partes.append(palabra);
        palabra.clear();
    };
    for (const QChar c : texto) {
        const char* nombre = c == u' ' ? "espacio" : c == u'\t' ? "tab" : c == u'.' ? "punto" : c == u',' ? "coma"
                           : c == u'-' ? "menos" : nullptr;
        if (!nombre) {
            palabra.append(c);
            continue;
        }
        cerrar();
        partes.append(QString::fromLatin1(nombre));
    }
    cerrar();
    return partes.isEmpty() ? QStringLiteral("vacio") : partes.join(QLatin1Char('_'));
}

QString detail::comoTexto(double v) {
    // The sign is taken off and put back as a word, so -12.5 gives menos12.5.
    const QString n = QString::number(v < 0 ? -v : v, 'g', 12);
    return v < 0 ? QStringLiteral("menos") + n : n;
}

}  // namespace testing_support
