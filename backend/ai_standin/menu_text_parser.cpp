/*
 * Sorts menu text line by line into sections, products, modifier groups and descriptions, then
 * writes the result as JSON. The prices of a line are collected first; the line is then tried as a
 * group, as variants, as a single product and last as a heading or description. The first form
 * that fits wins, so the order of these tests matters. Groups and descriptions attach to the last
 * product of the last section, the only context carried between lines, and a line that fits
 * nothing is dropped without an error.
 */
#include "backend/ai_standin/menu_text_parser.h"

#include <QtCore/QJsonArray>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <optional>

namespace ai_standin {

namespace {

struct Priced {
    QString label;
    double price = 0;
};

struct Product {
    QString nombre;
    QString descripcion;
    double precioBase = 0;
    QJsonArray variantes;
    QJsonArray modificadores;
};

struct Section {
    QString nombre;
    QList<Product> productos;
};

// Thousands groups are tried before plain digits, and the lookahead refuses a match that ends
// right before another digit. In "$1,200" three digits follow the comma, so the whole part is
// 1,200; in "$22,50" only two do, so they are cents.
const QRegularExpression& priceRe() {
    // "$22", "$ 22.50", "$22,50", "$1,200"
    static const QRegularExpression re(QStringLiteral(R"(\$\s*(\d{1,3}(?:,\d{3})+|\d+)(?:[.,](\d{1,2}))?(?!\d))"));
    return re;
}

double priceOf(const QRegularExpressionMatch& m) {
    QString whole = m.captured(1);
    whole.remove(u',');
    const QString cents = m.captured(2);
    double value = whole.toDouble();
    // A single decimal digit counts tenths: "$22.5" is 22.50, not 22.05.
    if (!cents.isEmpty()) value += cents.toDouble() / (cents.size() == 1 ? 10.0 : 100.0);
    return value;
}

// Leaders and separators OCR leaves between a name and its price.
QString cleanLabel(QString label) {
    // Needs two or more dots in a row, or a dash with spaces on both sides, so a hyphen inside a
    // word stays.
    static const QRegularExpression leaders(QStringLiteral(R"([.·…_]{2,}|\s[-–—]+\s|\s[-–—.·:]+$)"));
    label.replace(leaders, QStringLiteral(" "));
    label = label.simplified();
    // Strips what is left at either end, such as the slash between variants: "/ Grande" becomes
    // "Grande".
    static const QString marks = QStringLiteral(".-–—:·|/");
    while (!label.isEmpty() && marks.contains(label.back())) label.chop(1);
    while (!label.isEmpty() && marks.contains(label.front())) label.remove(0, 1);
    return label.trimmed();
}

// "(1 obligatoria)", "(2 obligatorias)", "(hasta 2)", "(2 opcionales)".
struct Limits {
    int min = 0;
    std::optional<int> max;
};

// An obligatory count sets both ends, so "(2 obligatorias)" is 2 to 2, while "(hasta 2)" is 0 to
// 2. Any other text gives nullopt, and groupOf then rejects the whole line.
std::optional<Limits> limitsOf(const QString& marker) {
    static const QRegularExpression oblig(QStringLiteral(R"(^\s*(\d+)\s+obligatori[ao]s?\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upTo(QStringLiteral(R"(^\s*(?:hasta\s+(\d+)|(\d+)\s+opcional(?:es)?)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto m = oblig.match(marker); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        return Limits{n, n};
    }
    if (const auto m = upTo.match(marker); m.hasMatch()) {
        return Limits{0, (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt()};
    }
    return std::nullopt;
}

// "Salsas (1 obligatoria): Verde, Roja, Habanero +$10"
std::optional<QJsonObject> groupOf(const QString& line) {
    // The name cannot contain "$", so a line with a price ahead of its colon is not taken for a
    // group.
    static const QRegularExpression re(QStringLiteral(R"(^([^:()$]+?)\s*(?:\(([^)]*)\))?\s*:\s*(.+)$)"));
    const auto m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    const QString name = cleanLabel(m.captured(1));
    const std::optional<Limits> limits = m.captured(2).isEmpty() ? std::nullopt : limitsOf(m.captured(2));
    if (name.isEmpty() || (!m.captured(2).isEmpty() && !limits)) return std::nullopt;
    QJsonArray opciones;
    bool anyPrice = false;
    for (const QString& raw : m.captured(3).split(u',', Qt::SkipEmptyParts)) {
        QString option = raw;
        double extra = 0;
        // A price at the end of an option becomes its extra and is cut off along with the plus
        // sign: "Habanero +$10" leaves "Habanero" with 10. An option without a price has an extra
        // of 0.
        static const QRegularExpression extraRe(QStringLiteral(R"(\+?\s*(\$\s*[\d.,]+)\s*$)"));
        if (const auto e = extraRe.match(option); e.hasMatch()) {
            const auto p = priceRe().match(e.captured(1));
            if (p.hasMatch()) {
                extra = priceOf(p);
                anyPrice = true;
                option.truncate(e.capturedStart());
            }
        }
        option = cleanLabel(option);
        if (!option.isEmpty()) opciones.append(QJsonObject{{"nombre", option}, {"precio_extra", extra}});
    }
    // A plain "Incluye: arroz" stays a description: a group names its limits, a price or two choices.
    if (opciones.isEmpty() || (!limits && !anyPrice && opciones.size() < 2)) return std::nullopt;
    const int min = limits ? limits->min : 0;
    // Without limits the customer may choose from none up to all the options: three options give 0
    // to 3.
    const int max = limits && limits->max ? std::max(*limits->max, min) : int(opciones.size());
    return QJsonObject{{"nombre_grupo", name},
                       {"min_selecciones", min},
                       {"max_selecciones", max},
                       {"es_requerido", min >= 1},
                       {"opciones", opciones}};
}

// "Agua fresca Chica $25 / Grande $35": the first part names the product and its
// first variant; the variant takes as many words as the second part's label.
std::optional<Product> variantsOf(const QList<Priced>& parts) {
    if (parts.size() < 2) return std::nullopt;
    // The second label shows how many words a variant name takes. With "Agua fresca Chica" and
    // "Grande" that is one, so "Chica" is split off as the first variant and "Agua fresca" is the
    // product.
    const qsizetype variantWords = std::max<qsizetype>(1, parts[1].label.split(u' ', Qt::SkipEmptyParts).size());
    QStringList first = parts[0].label.split(u' ', Qt::SkipEmptyParts);
    // At least one word has to remain for the product's name.
    if (first.size() <= variantWords) return std::nullopt;
    Product p;
    p.nombre = first.mid(0, first.size() - variantWords).join(u' ');
    QList<Priced> named = parts;
    named[0].label = first.mid(first.size() - variantWords).join(u' ');
    p.precioBase = named[0].price;
    for (const Priced& v : named) {
        // One price without a label rejects the whole reading: "Agua Chica $25 $35" goes back to
        // parse, which keeps it as the product "Agua Chica" at 25.
        if (v.label.isEmpty()) return std::nullopt;
        p.variantes.append(QJsonObject{{"nombre", v.label}, {"precio", v.price}});
        p.precioBase = std::min(p.precioBase, v.price);
    }
    return p;
}

bool hasLetters(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetter(); });
}

// Digits and signs are passed over and one lower-case letter settles it. Two letters are required,
// so a stray capital does not open a section.
bool allCapitals(const QString& s) {
    int letters = 0;
    for (const QChar c : s) {
        if (!c.isLetter()) continue;
        if (c.isLower()) return false;
        ++letters;
    }
    return letters >= 2;
}

QJsonObject toJson(const QList<Section>& sections) {
    QJsonArray categorias;
    for (const Section& s : sections) {
        // A heading that gathered no products, such as a title above the first real section, is
        // left out.
        if (s.productos.isEmpty()) continue;
        QJsonArray productos;
        for (const Product& p : s.productos) {
            productos.append(QJsonObject{{"nombre", p.nombre},
                                         {"descripcion", p.descripcion.isEmpty() ? QJsonValue() : QJsonValue(p.descripcion)},
                                         {"precio_base", p.precioBase},
                                         {"variantes", p.variantes},
                                         {"modificadores", p.modificadores}});
        }
        categorias.append(QJsonObject{{"nombre", s.nombre}, {"productos", productos}});
    }
    return QJsonObject{{"categorias", categorias}};
}

}  // namespace

QJsonObject MenuTextParser::parse(const QString& text) {
    QList<Section> sections;
    // Creates "General" on first use, so it is called only when there is something to add. The
    // hasProduct test looks at sections directly for the same reason.
    auto current = [&]() -> Section& {
        if (sections.isEmpty()) sections.append(Section{QStringLiteral("General"), {}});
        return sections.last();
    };
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.simplified();
        // Skips blank lines, rules and bare numbers or prices.
        if (!hasLetters(line)) continue;

        QList<Priced> priced;
        qsizetype from = 0;
        auto it = priceRe().globalMatch(line);
        // Each label is the text between the previous price and this one; text after the last
        // price is not kept.
        while (it.hasNext()) {
            const auto m = it.next();
            priced.append(Priced{cleanLabel(line.mid(from, m.capturedStart() - from)), priceOf(m)});
            from = m.capturedEnd();
        }
        const bool hasProduct = !sections.isEmpty() && !sections.last().productos.isEmpty();

        // Tried before the prices because options carry their own: "Salsas: Verde, Habanero +$10"
        // would otherwise become a product costing 10. It needs a product above to attach to.
        if (hasProduct && line.contains(u':')) {
            if (auto group = groupOf(line)) {
                current().productos.last().modificadores.append(*group);
                continue;
            }
        }
        if (priced.size() >= 2) {
            if (auto p = variantsOf(priced)) {
                current().productos.append(*p);
                continue;
            }
        }
        // Lines with several prices that variantsOf rejected also land here and keep only the
        // first price.
        if (!priced.isEmpty() && !priced[0].label.isEmpty()) {
            current().productos.append(Product{priced[0].label, {}, priced[0].price, {}, {}});
            continue;
        }
        if (!priced.isEmpty()) continue;  // a price alone on its line
        const QString label = cleanLabel(line);
        if (label.isEmpty()) continue;
        // Capitals open a section anywhere; a mere capital initial does so only while the current
        // section has no product. Before that first product, a line without either matches neither
        // branch and is dropped.
        if (allCapitals(label) || (!hasProduct && label.front().isUpper())) {
            sections.append(Section{label, {}});
        } else if (hasProduct) {
            QString& d = current().productos.last().descripcion;
            d = d.isEmpty() ? label : d + u' ' + label;
        }
    }
    return toJson(sections);
}

}  // namespace ai_standin
