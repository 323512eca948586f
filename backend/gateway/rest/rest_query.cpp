/*
 * Parses the query parameters of a REST request into select items, filters, logic trees, ordering
 * and paging. parse() hands each value to the matching parser, which relies on splitTopLevel() to
 * leave separators inside parentheses or quotes alone, and embeds and nested and/or groups are
 * handled by recursion. Options are kept per embed path, with the empty path for the root. Syntax
 * errors leave as an HttpError 400 with code PGRST100, so a caller gets a complete query or an
 * exception. Names are not checked against the schema here.
 */
#include "backend/gateway/rest/rest_query.h"

#include "backend/gateway/http/http_response.h"

namespace gateway {

namespace {
[[noreturn]] void syntax(const QString& message, const QString& details = QString()) {
    throw HttpError(400, QStringLiteral("PGRST100"), message, details.isEmpty() ? QJsonValue() : QJsonValue(details));
}

QString unquote(QString s) {
    s = s.trimmed();
    // The size check keeps a lone quote from counting as both ends. A quote at one end only is
    // left in place.
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) {
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return s;
}
}  // namespace

// Quotes and backslashes stay in the pieces, for later parsing: id,items(a,b) gives id and
// items(a,b). Empty text gives one empty piece, which callers have to skip.
QStringList RestQuery::splitTopLevel(const QString& text, QChar sep) {
    QStringList out;
    int depth = 0;
    bool quoted = false;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            cur += c;
            // The escaped character is copied along with its backslash, so an escaped quote does
            // not end the quoted run.
            if (c == u'\\' && i + 1 < text.size()) cur += text[++i];
            else if (c == u'"') quoted = false;
            continue;
        }
        if (c == u'"') quoted = true;
        else if (c == u'(') ++depth;
        else if (c == u')') --depth;
        if (c == sep && depth == 0) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (depth != 0 || quoted) syntax(QStringLiteral("failed to parse: unbalanced parentheses or quotes"), text);
    out << cur;
    return out;
}

// Runs before the recursive parsers descend, since each nested level costs them stack; the scan
// itself is a plain loop. Parentheses inside quotes do not count.
void RestQuery::checkNesting(const QString& text) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'\\') ++i;
            else if (c == u'"') quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'(' && ++depth > kMaxNesting) {
            syntax(QStringLiteral("failed to parse: more than %1 nested levels").arg(kMaxNesting));
        } else if (c == u')') {
            --depth;
        }
    }
}

// Handles alias:name::cast and alias:relation!hint(children). For example owner:users!inner(id)
// gives alias owner, relation users, inner set and one child column id.
std::vector<SelectItem> RestQuery::parseSelect(const QString& text) {
    checkNesting(text);
    std::vector<SelectItem> items;
    for (QString part : splitTopLevel(text)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        SelectItem item;
        const qsizetype paren = part.indexOf(u'(');
        // Cutting at the parenthesis first keeps an alias inside the children from being taken for
        // this item's own.
        QString head = paren >= 0 ? part.left(paren) : part;
        // alias:name (but not the "::" of a cast)
        const qsizetype colon = head.indexOf(u':');
        // id::text has no alias because its first colon begins the cast, while a:b::text gives
        // alias a and leaves b::text for the cast handling below.
        if (colon > 0 && head.mid(colon, 2) != QStringLiteral("::")) {
            item.alias = head.left(colon).trimmed();
            head = head.mid(colon + 1).trimmed();
            part = part.mid(colon + 1).trimmed();
        }
        if (paren >= 0) {
            if (!part.endsWith(u')')) syntax(QStringLiteral("failed to parse select parameter"), text);
            item.kind = SelectItem::Embed;
            const QStringList bits = head.split(u'!');
            item.relation = bits.value(0).trimmed();
            if (item.relation.startsWith(QStringLiteral("...")))
                syntax(QStringLiteral("spread embedding is not supported"), text);
            for (int i = 1; i < bits.size(); ++i) {
                const QString b = bits[i].trimmed();
                if (b == u"inner") item.inner = true;
                else if (b == u"left") item.inner = false;
                else item.hint = b;
            }
            // Searched again because removing the alias shifted the offsets, so paren no longer
            // fits part. In users(id), open is 5 and the length 9 - 5 - 2 = 2 covers id.
            const qsizetype open = part.indexOf(u'(');
            item.children = parseSelect(part.mid(open + 1, part.size() - open - 2));
            if (item.relation.isEmpty()) syntax(QStringLiteral("failed to parse select parameter"), text);
        } else if (head == u"*") {
            item.kind = SelectItem::Star;
        } else {
            item.kind = SelectItem::Column;
            const qsizetype cast = head.indexOf(QStringLiteral("::"));
            if (cast >= 0) {
                item.cast = head.mid(cast + 2).trimmed();
                head = head.left(cast).trimmed();
            }
            item.column = head;
            if (item.column.isEmpty()) syntax(QStringLiteral("failed to parse select parameter"), text);
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Reads an optional not., an operator with an optional modifier, a dot and the value:
// not.eq(any).{1,2} gives negate, op eq, modifier any and value {1,2}.
Condition RestQuery::parseCondition(const QString& column, const QString& text) {
    Condition c;
    c.column = column.trimmed();
    QString rest = text;
    if (rest.startsWith(QStringLiteral("not."))) {
        c.negate = true;
        rest = rest.mid(4);
    }
    // Only the first dot separates, so eq.1.5 keeps the value 1.5.
    const qsizetype dot = rest.indexOf(u'.');
    QString op = dot < 0 ? rest : rest.left(dot);
    c.value = dot < 0 ? QString() : rest.mid(dot + 1);
    const qsizetype paren = op.indexOf(u'(');
    if (paren >= 0 && op.endsWith(u')')) {
        c.modifier = op.mid(paren + 1, op.size() - paren - 2);
        op = op.left(paren);
    }
    static const QStringList ops = {QStringLiteral("eq"), QStringLiteral("neq"), QStringLiteral("gt"),
                                    QStringLiteral("gte"), QStringLiteral("lt"), QStringLiteral("lte"),
                                    QStringLiteral("like"), QStringLiteral("ilike"), QStringLiteral("match"),
                                    QStringLiteral("imatch"), QStringLiteral("is"), QStringLiteral("in"),
                                    QStringLiteral("cs"), QStringLiteral("cd"), QStringLiteral("ov"),
                                    QStringLiteral("isdistinct")};
    // The dot is required but the value may be empty: eq. passes, eq alone does not.
    if (!ops.contains(op) || dot < 0) syntax(QStringLiteral("failed to parse filter (%1)").arg(text),
                                              QStringLiteral("unknown or incomplete operator"));
    if (!c.modifier.isEmpty() && c.modifier != u"any" && c.modifier != u"all")
        syntax(QStringLiteral("failed to parse filter (%1)").arg(text));
    c.op = op;
    return c;
}

// The text includes its outer parentheses. With op and, (a.eq.1,or(b.gt.2,c.is.null)) becomes an
// And node holding one leaf and one Or child.
LogicNode RestQuery::parseLogic(const QString& op, bool negate, const QString& text) {
    checkNesting(text);
    LogicNode node;
    node.kind = op == u"or" ? LogicNode::Or : LogicNode::And;
    node.negate = negate;
    QString body = text.trimmed();
    if (!body.startsWith(u'(') || !body.endsWith(u')'))
        syntax(QStringLiteral("failed to parse logic tree (%1)").arg(text));
    body = body.mid(1, body.size() - 2);
    for (QString item : splitTopLevel(body)) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        bool neg = false;
        if (item.startsWith(QStringLiteral("not."))) {
            neg = true;
            item = item.mid(4);
        }
        if (item.startsWith(QStringLiteral("and(")) || item.startsWith(QStringLiteral("or("))) {
            const qsizetype p = item.indexOf(u'(');
            // The child gets its text from the parenthesis on, and a leading not. is kept as the
            // child's own negate flag.
            node.children.push_back(parseLogic(item.left(p), neg, item.mid(p)));
            continue;
        }
        // column.op.value; the column may hold a json path with "->".
        qsizetype dot = item.indexOf(u'.');
        // Rejects an item without a dot as well as one with an empty column name.
        if (dot <= 0) syntax(QStringLiteral("failed to parse logic tree (%1)").arg(text));
        LogicNode leaf;
        QString value = item.mid(dot + 1);
        // The not. moves behind the column so that parseCondition() sets the flag: not.a.eq.1
        // becomes column a with text not.eq.1.
        if (neg) value = QStringLiteral("not.") + value;
        leaf.condition = parseCondition(item.left(dot), value);
        // Commas split the tree, so a value containing one has to be quoted and the quotes come
        // off here. An in list keeps them, since they delimit its items. Filters outside a logic
        // tree are not unquoted.
        leaf.condition.value = leaf.condition.op == u"in" ? leaf.condition.value : unquote(leaf.condition.value);
        node.children.push_back(std::move(leaf));
    }
    return node;
}

std::vector<OrderTerm> RestQuery::parseOrder(const QString& text) {
    std::vector<OrderTerm> out;
    for (const QString& part : splitTopLevel(text)) {
        if (part.trimmed().isEmpty()) continue;
        const QStringList bits = part.trimmed().split(u'.');
        OrderTerm t;
        t.column = bits.value(0);
        // Modifiers may come in either order, as in name.desc.nullslast, and a later one overrides
        // an earlier one of its kind.
        for (int i = 1; i < bits.size(); ++i) {
            const QString& b = bits[i];
            if (b == u"asc") t.descending = false;
            else if (b == u"desc") t.descending = true;
            else if (b == u"nullsfirst") t.nullsFirst = true;
            else if (b == u"nullslast") t.nullsFirst = false;
            else syntax(QStringLiteral("failed to parse order (%1)").arg(text));
        }
        if (t.column.contains(u'(')) syntax(QStringLiteral("ordering by embedded resources is not supported"), text);
        out.push_back(t);
    }
    return out;
}

RestQuery RestQuery::parse(const QList<QPair<QString, QString>>& items, const QStringList& skip) {
    RestQuery q;
    // Without a select parameter the request reads all columns.
    q.select = parseSelect(QStringLiteral("*"));
    for (const auto& [key, value] : items) {
        if (skip.contains(key)) continue;
        if (key == u"select") {
            q.select = parseSelect(value.isEmpty() ? QStringLiteral("*") : value);
            continue;
        }
        if (key == u"on_conflict") {
            q.onConflict = value;
            continue;
        }
        if (key == u"columns") {
            q.columns = value;
            continue;
        }
        // path.path.name, where name is a column or order/limit/offset/or/and (maybe "not.or").
        QStringList bits = key.split(u'.');
        // items.order addresses the node items, a plain id the root, and items.not.or a negated or
        // on items.
        QString name = bits.takeLast();
        bool negLogic = false;
        if ((name == u"or" || name == u"and") && !bits.isEmpty() && bits.last() == u"not") {
            bits.removeLast();
            negLogic = true;
        }
        // Creates the node on first use; later keys with the same path add to it, so repeated
        // filters accumulate while a repeated order or limit replaces the earlier one.
        NodeOptions& node = q.nodes[bits.join(u'.')];
        bool ok = true;
        if (name == u"order") {
            node.order = parseOrder(value);
        } else if (name == u"limit") {
            node.limit = value.toLongLong(&ok);
        } else if (name == u"offset") {
            node.offset = value.toLongLong(&ok);
        } else if (name == u"or" || name == u"and") {
            node.filters.push_back(parseLogic(name, negLogic, value));
        } else {
            LogicNode leaf;
            leaf.condition = parseCondition(name, value);
            node.filters.push_back(std::move(leaf));
        }
        // ok turns false only when a number fails to parse, so limit=abc and limit=-1 are both
        // refused here, while limit=0 passes.
        if (!ok || (node.limit && *node.limit < 0) || (node.offset && *node.offset < 0))
            syntax(QStringLiteral("failed to parse %1").arg(name), value);
    }
    return q;
}

namespace {
// Counts embeds at all depths: a(b(c),d(e)) gives 3, for a, b and d.
int embedsIn(const std::vector<SelectItem>& items) {
    int n = 0;
    for (const SelectItem& i : items)
        if (i.kind == SelectItem::Embed) n += 1 + embedsIn(i.children);
    return n;
}
}  // namespace

int RestQuery::embedCount() const { return embedsIn(select); }

}  // namespace gateway
