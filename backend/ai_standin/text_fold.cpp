/*
 * Compares short Spanish texts word by word after bringing them to a common form. fold does the
 * normalising and words splits its result; containsAll and sameName build on words and leave the
 * single comparison to sameWord, which tolerates a plural ending.
 */
#include "backend/ai_standin/text_fold.h"

#include <QtCore/QRegularExpression>

namespace ai_standin {

QString TextFold::fold(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toLower()) {
        switch (c.unicode()) {
        case u'á': case u'à': case u'ä': case u'â': out += u'a'; break;
        case u'é': case u'è': case u'ë': case u'ê': out += u'e'; break;
        case u'í': case u'ì': case u'ï': case u'î': out += u'i'; break;
        case u'ó': case u'ò': case u'ö': case u'ô': out += u'o'; break;
        case u'ú': case u'ù': case u'ü': case u'û': out += u'u'; break;
        // Marks become blanks instead of vanishing, so "agua,limon" still splits into two words;
        // simplified() then collapses the extra blanks.
        case u'¿': case u'?': case u'¡': case u'!': case u'.': case u',': case u';': case u':':
        case u'"': case u'\'': case u'«': case u'»':
            out += u' ';
            break;
        // ñ passes through unchanged: "piña" and "pina" stay different words.
        default: out += c;
        }
    }
    return out.simplified();
}

QStringList TextFold::words(const QString& text) {
    return fold(text).split(u' ', Qt::SkipEmptyParts);
}

// Works in both directions: "taco" equals "tacos" and "limon" equals "limones", while "luz" and
// "luces" differ.
bool TextFold::sameWord(const QString& a, const QString& b) {
    if (a == b) return true;
    const QString& longer = a.size() > b.size() ? a : b;
    const QString& shorter = a.size() > b.size() ? b : a;
    if (shorter.isEmpty() || !longer.startsWith(shorter)) return false;
    const QStringView rest = QStringView(longer).mid(shorter.size());
    return rest == u"s" || rest == u"es";
}

bool TextFold::containsAll(const QString& candidate, const QString& query) {
    const QStringList have = words(candidate);
    const QStringList want = words(query);
    // Without this an empty query would match every candidate.
    if (want.isEmpty()) return false;
    for (const QString& w : want) {
        bool found = false;
        for (const QString& h : have) {
            if (sameWord(h, w)) { found = true; break; }
        }
        if (!found) return false;
    }
    return true;
}

// Unlike containsAll, order and word count matter: "aguas frescas" equals "Agua fresca", but
// "fresca agua" does not.
bool TextFold::sameName(const QString& a, const QString& b) {
    const QStringList x = words(a), y = words(b);
    if (x.isEmpty() || x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        if (!sameWord(x[i], y[i])) return false;
    }
    return true;
}

}  // namespace ai_standin
