/*
 * Answers stock questions in Spanish by fixed rules, working from the request alone and keeping
 * nothing between calls. parseAsk turns the last user text into an Ask, and answer reads the
 * function turns after it to pick the next step. With no function response yet it calls
 * consultar_inventario; after that search, afterSearch gives the final text or one
 * modificar_estado_* call; after a change, afterChange writes the confirmation. candidates narrows
 * the search result through TextFold, so the ids sent in a change come from that result and not
 * from the user's words.
 */
#include "backend/ai_standin/stock_chat_rules.h"

#include "backend/ai_standin/text_fold.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <optional>

namespace ai_standin {

namespace {

enum class Kind { Query, Change };
// Any searches products and options alike; Option leaves the products out, and Variant leaves the
// options out because sizes belong to products.
enum class Target { Any, Option, Variant };

// A parsed request. "Desactiva el tamaño grande del agua fresca" gives Change, activate false,
// Target::Variant, variant "grande" and term "agua fresca".
struct Ask {
    Kind kind = Kind::Query;
    // Has a meaning for Kind::Change; a Query leaves it false.
    bool activate = false;
    Target target = Target::Any;
    QString term;     // what is searched
    QString variant;  // Target::Variant: the size asked for
};

struct Candidate {
    QString tipo;  // "producto", "variante", "modificador"
    QString id;
    QString nombre;
    // The whole search row, so that stockLine and afterSearch can still read stock, variantes and
    // activo; an option's row also gets its nombre_grupo in candidates.
    QJsonObject row;
};

// Repeats until a pass removes nothing: "de la horchata" loses "de " in the first pass and "la "
// in the second. The blank that ends each entry keeps "elote" whole, and a "de" further inside, as
// in "agua de jamon", stays.
QString stripArticle(QString t) {
    static const QStringList articles{QStringLiteral("el "), QStringLiteral("la "), QStringLiteral("los "),
                                      QStringLiteral("las "), QStringLiteral("un "), QStringLiteral("una "),
                                      QStringLiteral("de "), QStringLiteral("del ")};
    for (bool again = true; again;) {
        again = false;
        for (const QString& a : articles) {
            if (t.startsWith(a)) {
                t = t.mid(a.size()).trimmed();
                again = true;
            }
        }
    }
    return t;
}

// Removes the first listed prefix that matches in whole words, and leaves the text untouched when
// none does. "activa" does not match "activar la sopa", because a blank or the end of the text
// must follow it.
bool takePrefix(QString& text, const QStringList& prefixes) {
    for (const QString& p : prefixes) {
        if (text == p || text.startsWith(p + u' ')) {
            text = text.mid(p.size()).trimmed();
            return true;
        }
    }
    return false;
}

std::optional<Ask> parseAsk(const QString& message) {
    QString t = TextFold::fold(message);
    Ask ask;
    // Entries are lower case without vowel accents, since they are compared with folded text. The
    // forms with "de" come before the shorter ones: a bare "cuanto queda de" then leaves an empty
    // term, refused below, where "cuanto queda" would leave "de" as the term.
    static const QStringList query{
        QStringLiteral("cuanto queda de"), QStringLiteral("cuanto queda"), QStringLiteral("cuantos quedan de"),
        QStringLiteral("cuantas quedan de"), QStringLiteral("cuantos quedan"), QStringLiteral("cuantas quedan"),
        QStringLiteral("cuanto hay de"), QStringLiteral("cuanto hay"), QStringLiteral("cuantos hay de"),
        QStringLiteral("cuantas hay de"), QStringLiteral("cuantos hay"), QStringLiteral("cuantas hay")};
    static const QStringList off{QStringLiteral("desactiva"), QStringLiteral("desactivar"), QStringLiteral("se acabo"),
                                 QStringLiteral("se acabaron"), QStringLiteral("se termino"),
                                 QStringLiteral("se terminaron"), QStringLiteral("ya no hay"), QStringLiteral("no hay"),
                                 QStringLiteral("agota"), QStringLiteral("agotar")};
    static const QStringList on{QStringLiteral("activa"), QStringLiteral("activar"), QStringLiteral("ya hay"),
                                QStringLiteral("ya llego"), QStringLiteral("ya llegaron"), QStringLiteral("volvio"),
                                QStringLiteral("volvieron")};
    if (takePrefix(t, query)) {
        ask.kind = Kind::Query;
    } else if (takePrefix(t, off)) {
        ask.kind = Kind::Change;
    } else if (takePrefix(t, on)) {
        ask.kind = Kind::Change;
        ask.activate = true;
    } else {
        return std::nullopt;
    }
    // Has to run before the option and size words are tried: "la opcion queso" does not begin with
    // "opcion" until the article is gone.
    t = stripArticle(t);
    if (ask.kind == Kind::Change) {
        static const QStringList option{QStringLiteral("opcion"), QStringLiteral("opciones"),
                                        QStringLiteral("ingrediente"), QStringLiteral("ingredientes")};
        // fold keeps the ñ, so both spellings are listed.
        static const QStringList size{QStringLiteral("tamaño"), QStringLiteral("tamano"), QStringLiteral("variante")};
        if (takePrefix(t, option)) {
            ask.target = Target::Option;
        } else if (takePrefix(t, size)) {
            // "el tamaño grande de(l) agua fresca"
            static const QRegularExpression de(QStringLiteral(R"(\s(?:de|del)\s)"));
            // The first "de" or "del" splits size from product, and later ones stay in the
            // product: "grande de agua de jamon" gives "grande" and "agua de jamon". A size
            // without a product is not understood.
            const QRegularExpressionMatch m = de.match(t);
            if (!m.hasMatch() || m.capturedStart() == 0) return std::nullopt;
            ask.target = Target::Variant;
            ask.variant = t.left(m.capturedStart()).trimmed();
            t = t.mid(m.capturedEnd()).trimmed();
        }
        // Needed a second time for an article that the steps above uncovered: "grande de la
        // horchata" has left "la horchata" here.
        t = stripArticle(t);
    }
    // A bare "desactiva" ends here and gets the list of requests understood instead of a search
    // for nothing.
    if (t.isEmpty()) return std::nullopt;
    ask.term = t;
    return ask;
}

// The final answer is JSON inside a text part: the string holds an object with respuesta and
// cambios_realizados, the latter an empty array when nothing was changed.
QJsonObject text(const QString& respuesta, const QJsonArray& cambios = {}) {
    const QJsonObject body{{"respuesta", respuesta}, {"cambios_realizados", cambios}};
    return QJsonObject{{"text", QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))}};
}

QJsonObject call(const QString& name, const QJsonObject& args) {
    return QJsonObject{{"functionCall", QJsonObject{{"name", name}, {"args", args}}}};
}

// Whole numbers print without decimals and others with two: 12.0 gives "12", 2.5 gives "2.50".
QString amount(double v) {
    return v == qint64(v) ? QString::number(qint64(v)) : QString::number(v, 'f', 2);
}

// Products and options of the search result whose own names hold every word of the term.
QList<Candidate> candidates(const QJsonObject& found, const Ask& ask) {
    QList<Candidate> out;
    if (ask.target != Target::Option) {
        for (const QJsonValue& v : found.value("productos_encontrados").toArray()) {
            const QJsonObject p = v.toObject();
            if (TextFold::containsAll(p.value("nombre").toString(), ask.term))
                out.append({QStringLiteral("producto"), p.value("id_producto").toString(), p.value("nombre").toString(), p});
        }
    }
    if (ask.target != Target::Variant) {
        for (const QJsonValue& g : found.value("modificadores_encontrados").toArray()) {
            const QString grupo = g.toObject().value("nombre_grupo").toString();
            for (const QJsonValue& o : g.toObject().value("opciones").toArray()) {
                QJsonObject row = o.toObject();
                const QString nombre = row.value("nombre_opcion").toString();
                // The group name counts towards the match, so "queso extra" finds the option
                // "Queso" of the group "Extras".
                if (!TextFold::containsAll(nombre + u' ' + grupo, ask.term)) continue;
                // The name is read from the group object, so it is copied into the row for names
                // and stockLine.
                row.insert("nombre_grupo", grupo);
                out.append({QStringLiteral("modificador"), row.value("id_opcion").toString(), nombre, row});
            }
        }
    }
    // An exact name wins over the names that only contain the term.
    QList<Candidate> exact;
    // With "Agua" and "Agua fresca" found, the term "agua" keeps just "Agua", and a change can go
    // ahead without a question. Options are compared here by their own name, without the group.
    for (const Candidate& c : out) {
        if (TextFold::sameName(c.nombre, ask.term)) exact.append(c);
    }
    return exact.isEmpty() ? out : exact;
}

// The group in parentheses tells apart options that share a name in different groups.
QString names(const QList<Candidate>& list) {
    QStringList n;
    for (const Candidate& c : list) {
        n.append(c.tipo == QStringLiteral("modificador")
                     ? c.nombre + QStringLiteral(" (") + c.row.value("nombre_grupo").toString() + u')'
                     : c.nombre);
    }
    return n.join(QStringLiteral(", "));
}

// An option reports availability, a product its number and sizes: "Agua fresca: 12 en existencia
// (Chica: 5, Grande: 7), inactivo." A row without activo counts as active.
QString stockLine(const Candidate& c) {
    if (c.tipo == QStringLiteral("modificador")) {
        return c.nombre + QStringLiteral(" (") + c.row.value("nombre_grupo").toString() + QStringLiteral("): ") +
               (c.row.value("activo").toBool(true) ? QStringLiteral("disponible.") : QStringLiteral("agotado."));
    }
    QString line = c.nombre + QStringLiteral(": ") + amount(c.row.value("en_stock").toDouble()) +
                   QStringLiteral(" en existencia");
    QStringList sizes;
    for (const QJsonValue& v : c.row.value("variantes").toArray()) {
        const QJsonObject var = v.toObject();
        sizes.append(var.value("nombre").toString() + QStringLiteral(": ") + amount(var.value("stock").toDouble()));
    }
    if (!sizes.isEmpty()) line += QStringLiteral(" (") + sizes.join(QStringLiteral(", ")) + u')';
    if (!c.row.value("activo").toBool(true)) line += QStringLiteral(", inactivo");
    return line + u'.';
}

// Decides what follows the search. A query reports every candidate in one text; a change needs
// exactly one candidate and otherwise ends in a text without a call.
QJsonObject afterSearch(const Ask& ask, const QJsonObject& found) {
    const QString quoted = QStringLiteral("«") + ask.term + QStringLiteral("»");
    const QList<Candidate> list = candidates(found, ask);
    if (list.isEmpty()) return text(QStringLiteral("No encontré ") + quoted + QStringLiteral(" en el inventario."));
    if (ask.kind == Kind::Query) {
        QStringList lines;
        for (const Candidate& c : list) lines.append(stockLine(c));
        return text(lines.join(u' '));
    }
    // Asking is the alternative to changing the wrong item. Nothing of this Ask carries over: the
    // user's next message is parsed on its own.
    if (list.size() > 1) {
        return text(QStringLiteral("Encontré varias coincidencias para ") + quoted + QStringLiteral(": ") + names(list) +
                    QStringLiteral(". ¿Cuál de ellas?"));
    }
    const Candidate& c = list.first();
    // sameName lets "grandes" find "Grande". No matching size, or two of them, ends in a text, so
    // a variant id is sent only when it is unambiguous.
    if (ask.target == Target::Variant) {
        QList<QJsonObject> sizes;
        for (const QJsonValue& v : c.row.value("variantes").toArray()) {
            if (TextFold::sameName(v.toObject().value("nombre").toString(), ask.variant)) sizes.append(v.toObject());
        }
        if (sizes.size() != 1) {
            return text(QStringLiteral("No encontré el tamaño «") + ask.variant + QStringLiteral("» de ") + c.nombre +
                        u'.');
        }
        // A variant is switched through its stock, 99 for on and 0 for off; afterChange reads the
        // direction back from this same number.
        return call(QStringLiteral("modificar_estado_variante"),
                    {{"variante_id", sizes.first().value("id_variante").toString()}, {"stock", ask.activate ? 99 : 0}});
    }
    // Both flags take the same value. en_stock is a boolean argument here, whereas stockLine reads
    // a number under that name in the search row.
    if (c.tipo == QStringLiteral("producto")) {
        return call(QStringLiteral("modificar_estado_producto"),
                    {{"producto_id", c.id}, {"en_stock", ask.activate}, {"activo", ask.activate}});
    }
    return call(QStringLiteral("modificar_estado_opcion_modificador"), {{"opcion_id", c.id}, {"activo", ask.activate}});
}

// Name of an item of the search result by its id, for the final answer.
QString nameIn(const QJsonObject& found, const QString& tipo, const QString& id) {
    for (const QJsonValue& v : found.value("productos_encontrados").toArray()) {
        const QJsonObject p = v.toObject();
        if (tipo == QStringLiteral("producto") && p.value("id_producto").toString() == id)
            return p.value("nombre").toString();
        for (const QJsonValue& s : p.value("variantes").toArray()) {
            if (tipo == QStringLiteral("variante") && s.toObject().value("id_variante").toString() == id)
                return s.toObject().value("nombre").toString() + QStringLiteral(" de ") + p.value("nombre").toString();
        }
    }
    for (const QJsonValue& g : found.value("modificadores_encontrados").toArray()) {
        for (const QJsonValue& o : g.toObject().value("opciones").toArray()) {
            if (o.toObject().value("id_opcion").toString() == id) return o.toObject().value("nombre_opcion").toString();
        }
    }
    // Also reached when the exchange holds no search result: the object is then empty and the id
    // takes the place of the name.
    return id;
}

// Rebuilds what was changed from the arguments of the call: the function name gives the tipo, and
// activo or stock gives the direction. The same values fill the sentence and the
// cambios_realizados entry, so the two agree.
QJsonObject afterChange(const QString& fn, const QJsonObject& args, const QJsonObject& found) {
    QString tipo, id;
    bool off = false;
    if (fn == QStringLiteral("modificar_estado_producto")) {
        tipo = QStringLiteral("producto");
        id = args.value("producto_id").toString();
        off = !args.value("activo").toBool(true);
    } else if (fn == QStringLiteral("modificar_estado_variante")) {
        tipo = QStringLiteral("variante");
        id = args.value("variante_id").toString();
        // Mirrors the 99 or 0 sent by afterSearch: 0 reads as "desactivado", 99 as "activado".
        off = args.value("stock").toInt() <= 0;
    } else {
        // A function name other than the two above is read as an option change.
        tipo = QStringLiteral("modificador");
        id = args.value("opcion_id").toString();
        off = !args.value("activo").toBool(true);
    }
    const QString nombre = nameIn(found, tipo, id);
    const QString accion = off ? QStringLiteral("desactivado") : QStringLiteral("activado");
    return text(QStringLiteral("Listo: marqué «") + nombre + (off ? QStringLiteral("» como agotado.")
                                                                  : QStringLiteral("» como disponible.")),
                QJsonArray{QJsonObject{{"tipo", tipo}, {"id", id}, {"nombre", nombre}, {"accion", accion}}});
}

}  // namespace

const QString& StockChatRules::onlyUnderstood() {
    static const QString t = QStringLiteral("Solo entiendo: ¿cuánto queda de …?, desactiva …, activa …, activa la opción …");
    return t;
}

QJsonArray StockChatRules::answer(const QJsonObject& request) {
    const QJsonArray contents = request.value("contents").toArray();
    // The message: the last user turn that has text.
    qsizetype start = -1;
    QString message;
    // Walks backwards and passes over user turns without a text part, such as those that carry
    // just function responses. start then marks where the current exchange begins, so calls made
    // for earlier messages are not counted.
    for (qsizetype i = contents.size() - 1; i >= 0 && start < 0; --i) {
        const QJsonObject turn = contents[i].toObject();
        if (turn.value("role").toString() != QStringLiteral("user")) continue;
        for (const QJsonValue& p : turn.value("parts").toArray()) {
            if (p.toObject().contains("text")) {
                message = p.toObject().value("text").toString();
                start = i;
                break;
            }
        }
    }
    // start is still -1 when no user turn has text; that case and an unparsed message get the same
    // reply.
    const std::optional<Ask> ask = start < 0 ? std::nullopt : parseAsk(message);
    if (!ask) return QJsonArray{text(onlyUnderstood())};

    // The exchange so far: the search's result and the last call answered.
    std::optional<QJsonObject> found;
    QString lastCall;
    QJsonObject lastArgs;
    // Runs in order, so a later call or response replaces the earlier one. found is the exception:
    // a change response leaves it in place, and afterChange can still look up the item's name.
    for (qsizetype i = start + 1; i < contents.size(); ++i) {
        for (const QJsonValue& p : contents[i].toObject().value("parts").toArray()) {
            const QJsonObject part = p.toObject();
            if (part.contains("functionCall")) {
                // The arguments come from the call part and the name from the response part, so a
                // call counts as done once its response is there.
                lastArgs = part.value("functionCall").toObject().value("args").toObject();
            } else if (part.contains("functionResponse")) {
                const QJsonObject r = part.value("functionResponse").toObject();
                lastCall = r.value("name").toString();
                if (lastCall == QStringLiteral("consultar_inventario"))
                    found = r.value("response").toObject().value("content").toObject();
            }
        }
    }
    if (lastCall.isEmpty()) {
        return QJsonArray{call(QStringLiteral("consultar_inventario"), {{"termino_busqueda", ask->term}})};
    }
    // found holds a value here: the loop fills it in the same step that sets lastCall to this
    // name.
    if (lastCall == QStringLiteral("consultar_inventario")) return QJsonArray{afterSearch(*ask, *found)};
    return QJsonArray{afterChange(lastCall, lastArgs, found.value_or(QJsonObject()))};
}

}  // namespace ai_standin
