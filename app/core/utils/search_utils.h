#pragma once
// Text search that ignores case, accents and simple Spanish plurals.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct Producto;
struct OpcionPersonalizacion;

class SearchUtils {
public:
    // Lower-cased, accents folded (á→a, ñ→n, ç→c, …), white space collapsed and trimmed.
    static QString normalize(const QString& text);

    // Every word of the query is found in the joined candidates (null or empty
    // candidates are skipped). An empty query matches everything; a query with
    // words against no candidate text matches nothing.
    static bool matches(const QString& query, const QStringList& candidates);

    // Name, SKU, description, category name, variants, active groups and their available options.
    static bool matchProduct(const Producto& producto, const QString& query,
                             const QString& categoriaNombre = QString());
    // The same in two steps, for searching many products per keystroke: the
    // query's normalized words once, each product's searched text once per catalogue.
    static QStringList queryWords(const QString& query);
    static QString productHaystack(const Producto& producto, const QString& categoriaNombre = QString());
    static bool matchesWords(const QStringList& words, const QString& haystack);

    // Labels of the options (or, when none of a group's options was hit, the
    // groups) that the query hit, in order and without repeats; an option with
    // an extra price reads "Queso extra (+$15)".
    static QStringList matchingModifiersLabels(const Producto& producto, const QString& query);

    // The options the query hit, in order, each id once.
    static QList<OpcionPersonalizacion> matchingModifierOptions(const Producto& producto, const QString& query);
};
