/*
 * Turns text into one plain form and tests query words against it. Both sides must go through
 * normalize, because the comparison itself is exact: the query becomes a list of words, the
 * product or option one long blank-joined string. matchProduct runs queryWords, productHaystack
 * and matchesWords in turn, and a caller with many products can keep the first two results.
 * Product search wants every word found, while the modifier lookups use the looser hits, where one
 * longer word is enough. All of them end in wordMatches, which also tries the word without its
 * plural ending.
 */
#include "core/utils/search_utils.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <initializer_list>

#include "core/utils/money.h"
#include "domain/entities/producto.h"

namespace {

// Knows only lower-case letters, so normalize lower-cases first; a capital 'Á' would come out
// unchanged. Accents written as separate combining marks also pass through.
QChar fold(QChar c) {
    switch (c.unicode()) {
    case u'á': case u'à': case u'ä': case u'â': case u'ã': case u'å': return u'a';
    case u'é': case u'è': case u'ë': case u'ê': return u'e';
    case u'í': case u'ì': case u'ï': case u'î': return u'i';
    case u'ó': case u'ò': case u'ö': case u'ô': case u'õ': return u'o';
    case u'ú': case u'ù': case u'ü': case u'û': return u'u';
    case u'ñ': return u'n';
    case u'ç': return u'c';
    default: return c;
    }
}

// An empty string gives an empty list, which callers read as "no filter" or stop on.
QStringList wordsOf(const QString& normalized) {
    return normalized.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether `texto` holds `w`: its first character is found with the library's
// vectorised character search and only there is the rest compared, much
// cheaper than a general substring search over a product's long text.
bool contiene(QStringView texto, QStringView w) {
    // Besides matching everything, this keeps front() and sliced(1) off an empty view.
    if (w.isEmpty()) return true;
    const QChar primero = w.front();
    const QStringView resto = w.sliced(1);
    // Last index where `w` still fits: 7 characters searched for 2 gives 5. It is negative when
    // `w` is the longer one, so the loop is skipped and the result is false.
    const qsizetype ultimo = texto.size() - w.size();
    for (qsizetype i = 0; i <= ultimo; ++i) {
        // Jumps straight to the next candidate; after a failed comparison ++i moves past it, so
        // the same spot is not found again.
        i = texto.indexOf(primero, i);
        if (i < 0 || i > ultimo) return false;
        if (texto.sliced(i + 1, resto.size()) == resto) return true;
    }
    return false;
}

// Only the query word loses its plural ending. The reverse needs no work, since "flor" is already
// a substring of "flores", while "flores" finds "flor" through the "es" step.
bool wordMatches(const QString& word, const QString& searched) {
    if (contiene(searched, word)) return true;
    const QStringView w(word);
    // The length floors leave at least two letters to search for: "panes" becomes "pan" and "tes"
    // becomes "te", but "es" stays whole.
    if (w.size() >= 4 && w.endsWith(QLatin1String("es")) && contiene(searched, w.chopped(2))) return true;
    if (w.size() >= 3 && w.endsWith(QLatin1Char('s')) && contiene(searched, w.chopped(1))) return true;
    return false;
}

// The candidates normalized and joined, the text SearchUtils::matches searches.
QString searchedText(std::initializer_list<QString> candidates) {
    QStringList parts;
    for (const QString& c : candidates) {
        if (c.isEmpty()) continue;
        const QString n = SearchUtils::normalize(c);
        if (!n.isEmpty()) parts << n;
    }
    return parts.join(QLatin1Char(' '));
}

// The whole query (its normalized words), or one of its words of 3+ characters by itself.
bool hits(const QStringList& words, const QString& searched) {
    // Must come first: all_of is true for an empty word list, and an option without text should
    // not count as hit.
    if (searched.isEmpty()) return false;
    if (std::all_of(words.cbegin(), words.cend(), [&](const QString& w) { return wordMatches(w, searched); }))
        return true;
    // With "hamburguesa con queso" against "queso extra" not all words match, but "queso" alone
    // does. A word of one or two letters counts only when the whole query matches.
    for (const QString& w : words)
        if (w.size() >= 3 && wordMatches(w, searched)) return true;
    return false;
}

// Fills `words` only after the blank query and the product without groups are ruled out; on true
// the list has at least one word, which hits relies on.
bool guardsPass(const Producto& p, const QString& query, QStringList& words) {
    if (query.trimmed().isEmpty() || p.gruposPersonalizacion.isEmpty()) return false;
    const QString n = SearchUtils::normalize(query);
    if (n.isEmpty()) return false;
    words = wordsOf(n);
    return !words.isEmpty();
}

}  // namespace

QString SearchUtils::normalize(const QString& text) {
    if (text.isEmpty()) return QString();
    // One pass: folded letters, runs of white space as one blank, none at the ends.
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    // A blank is only remembered here and written before the next visible character. Trailing
    // space is thus dropped, and the check on `out` drops leading space: "  Café  Olé " becomes
    // "cafe ole".
    bool blank = false;
    for (QChar c : lower) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty()) out += QLatin1Char(' ');
        blank = false;
        out += fold(c);
    }
    return out;
}

// Words may be found in different candidates, but one word cannot match across two of them,
// because the join puts a blank between them and a query word holds none.
bool SearchUtils::matches(const QString& query, const QStringList& candidates) {
    const QString q = normalize(query);
    if (q.isEmpty()) return true;
    const QStringList words = wordsOf(q);
    if (words.isEmpty()) return true;
    QStringList parts;
    for (const QString& c : candidates) {
        if (c.isEmpty()) continue;
        const QString n = normalize(c);
        if (!n.isEmpty()) parts << n;
    }
    if (parts.isEmpty()) return false;
    const QString searched = parts.join(QLatin1Char(' '));
    for (const QString& w : words)
        if (!wordMatches(w, searched)) return false;
    return true;
}

bool SearchUtils::matchProduct(const Producto& p, const QString& query, const QString& categoriaNombre) {
    // Answers a blank query before the product's text is built, which is the costly part.
    if (query.trimmed().isEmpty()) return true;
    const QStringList words = queryWords(query);
    if (words.isEmpty()) return true;
    return matchesWords(words, productHaystack(p, categoriaNombre));
}

QStringList SearchUtils::queryWords(const QString& query) { return wordsOf(normalize(query)); }

// The result is already normalized and can be kept while the product stays the same. Any change to
// a name, option or availability needs a new one.
QString SearchUtils::productHaystack(const Producto& p, const QString& categoriaNombre) {
    QStringList c;
    c << p.nombre << p.sku.value_or(QString()) << p.descripcion.value_or(QString()) << categoriaNombre;
    for (const ProductoVariante& v : p.variantes) {
        c << v.nombre;
        if (v.sku && !v.sku->isEmpty()) c << *v.sku;
    }
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        // An inactive group takes its options out of the search with it.
        if (!g.activo) continue;
        c << g.nombre;
        if (g.etiquetaDistintiva && !g.etiquetaDistintiva->isEmpty()) c << *g.etiquetaDistintiva;
        for (const OpcionPersonalizacion& o : g.opciones)
            if (o.disponible) c << o.nombre;
    }
    QStringList parts;
    for (const QString& x : c) {
        if (x.isEmpty()) continue;
        const QString n = normalize(x);
        if (!n.isEmpty()) parts << n;
    }
    return parts.join(QLatin1Char(' '));
}

// Expects `words` from queryWords and `haystack` from productHaystack; raw text with capitals or
// accents would miss.
bool SearchUtils::matchesWords(const QStringList& words, const QString& haystack) {
    if (words.isEmpty()) return true;
    if (haystack.isEmpty()) return false;
    for (const QString& w : words)
        if (!wordMatches(w, haystack)) return false;
    return true;
}

QStringList SearchUtils::matchingModifiersLabels(const Producto& p, const QString& query) {
    QStringList words;
    if (!guardsPass(p, query, words)) return {};
    QStringList labels;
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        if (!g.activo) continue;
        bool optionHit = false;
        for (const OpcionPersonalizacion& o : g.opciones) {
            if (!o.disponible || !hits(words, searchedText({o.nombre}))) continue;
            // Set before the check for repeats, so a group whose hit options only repeat earlier
            // labels still does not add its own name.
            optionHit = true;
            QString label = o.nombre;
            if (o.precioAdicional > 0)
                label += QStringLiteral(" (+$") + QString::number(qint64(Money::roundPesos(o.precioAdicional))) + QLatin1Char(')');
            // Compared with the price included, so the same option name at two prices gives two
            // labels.
            if (!labels.contains(label)) labels << label;
        }
        if (optionHit) continue;
        if (hits(words, searchedText({g.nombre, g.etiquetaDistintiva.value_or(QString())})) && !labels.contains(g.nombre))
            labels << g.nombre;
    }
    return labels;
}

// Unlike the labels, a hit on a group's name alone returns nothing here.
QList<OpcionPersonalizacion> SearchUtils::matchingModifierOptions(const Producto& p, const QString& query) {
    QStringList words;
    if (!guardsPass(p, query, words)) return {};
    QList<OpcionPersonalizacion> out;
    QSet<QString> seen;
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        if (!g.activo) continue;
        for (const OpcionPersonalizacion& o : g.opciones) {
            // The cheap checks run first, so text is normalized only for options that could still
            // be added.
            if (!o.disponible || seen.contains(o.id) || !hits(words, searchedText({o.nombre}))) continue;
            seen.insert(o.id);
            out << o;
        }
    }
    return out;
}
