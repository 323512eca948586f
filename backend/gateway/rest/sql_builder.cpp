/*
 * Builds SQL text by recursion over the parsed query. rowsQuery and countQuery start at alias t0
 * and call selectList, which hands each embedded relation to embedQuery, which calls selectList
 * again for the child. Each level carries a dotted path, the key under which where and orderLimit
 * find its filters, order and limit in query_.nodes. The calls share params_ and aliasCounter_,
 * which only grow, so a text is valid only with the params() of the builder that made it. A bad
 * name or filter leaves as an HttpError from whatever depth found it.
 */
#include "backend/gateway/rest/sql_builder.h"

#include "backend/gateway/http/http_response.h"

#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>

namespace gateway {

namespace {
// Throws, so callers go on without a return after it. Empty details or hint become a JSON null
// rather than an empty string.
[[noreturn]] void badRequest(const QString& code, const QString& message, const QString& details = QString(),
                             const QString& hint = QString(), int status = 400) {
    throw HttpError(status, code, message, details.isEmpty() ? QJsonValue() : QJsonValue(details),
                    hint.isEmpty() ? QJsonValue() : QJsonValue(hint));
}
}  // namespace

// Only references are kept: the snapshot and the query must outlive the builder, and the snapshot
// must also outlive the pointers in a Relationship.
SqlBuilder::SqlBuilder(const Catalog::Snapshot& catalog, const RestQuery& query) : catalog_(catalog), query_(query) {}

// A double quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
// early. The first branch skips the character loop for names without quotes.
QString SqlBuilder::quote(const QString& identifier) {
    QString out;
    out.reserve(identifier.size() + 2);
    out += u'"';
    if (!identifier.contains(u'"')) {
        out += identifier;
    } else {
        for (const QChar c : identifier) {
            if (c == u'"') out += u'"';
            out += c;
        }
    }
    out += u'"';
    return out;
}

// Writes a PostgreSQL array literal to be bound as one parameter. Each item is quoted, so commas,
// braces, an empty string or the word NULL inside it stay plain data.
QString SqlBuilder::arrayLiteral(const QStringList& items) {
    QStringList quoted;
    for (QString item : items) {
        // Backslashes go first: in the other order, the ones added in front of quotes would be
        // doubled too.
        item.replace(u'\\', QStringLiteral("\\\\"));
        item.replace(u'"', QStringLiteral("\\\""));
        quoted << u'"' + item + u'"';
    }
    return u'{' + quoted.join(u',') + u'}';
}

// Appends before reading the size, so numbering starts at $1 as PostgreSQL expects. The list is
// not reset between queries: a second query built here goes on from the last number.
QString SqlBuilder::param(const DbValue& value) {
    params_.append(value);
    return u'$' + QString::number(params_.size());
}

// Incremented before use, so the first alias is t1 and none clashes with the t0 of the top level.
// embedQuery draws its _s names from the same counter.
QString SqlBuilder::nextAlias() { return QStringLiteral("t%1").arg(++aliasCounter_); }

// The reference points into the snapshot and is valid for as long as that is.
const TableInfo& SqlBuilder::table(const QString& name) const {
    const auto it = catalog_.tables.constFind(name);
    if (it == catalog_.tables.constEnd())
        badRequest(QStringLiteral("PGRST205"),
                   QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name), {}, {}, 404);
    return *it;
}

// Only the column before the first arrow is an identifier and is checked against the table; the
// json steps become parameters. With alias t0, data->a->>0 gives ((t0."data" -> $1::text) ->>
// $2::int), with a and 0 bound.
QString SqlBuilder::columnRef(const TableInfo& table, const QString& alias, const QString& ref) {
    // Every step starts with "->" ("->>" included).
    const QLatin1StringView arrow("->");
    QString rest = ref.trimmed();
    const qsizetype first = rest.indexOf(arrow);
    const QString column = first < 0 ? rest : rest.left(first);
    if (!table.hasColumn(column))
        badRequest(QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(table.name, column));
    QString sql = alias + u'.' + quote(column);
    if (first < 0) return sql;
    rest = rest.mid(first);
    // Counting "->" counts each step once, since "->>" contains it once. The limit is tested
    // before the loop binds a parameter for each step.
    if (rest.count(QStringLiteral("->")) > RestQuery::kMaxJsonPath)
        badRequest(QStringLiteral("PGRST100"),
                   QStringLiteral("failed to parse: more than %1 steps in a json path").arg(RestQuery::kMaxJsonPath));
    while (!rest.isEmpty()) {
        // The longer arrow has to be tested first, because "->>" also starts with "->" and would
        // leave a stray ">" on the key.
        const bool text = rest.startsWith(QStringLiteral("->>"));
        rest = rest.mid(text ? 3 : 2);
        qsizetype next = rest.indexOf(arrow);
        const QString key = next < 0 ? rest : rest.left(next);
        rest = next < 0 ? QString() : rest.mid(next);
        // A key that reads as an integer is an array index, others are object keys. The cast is
        // needed because both json operators exist for int and for text, and a bare parameter does
        // not tell which is meant.
        bool isIndex = false;
        key.toInt(&isIndex);
        sql = u'(' + sql + (text ? QStringLiteral(" ->> ") : QStringLiteral(" -> ")) + param(key) +
              (isIndex ? QStringLiteral("::int") : QStringLiteral("::text")) + u')';
    }
    return sql;
}

// Turns one filter into a boolean expression. The operators is, in and isdistinct have their own
// forms; the rest go through the map, either against a single value or, with a modifier, against
// an array.
QString SqlBuilder::condition(const TableInfo& table, const QString& alias, const Condition& c) {
    const QString col = columnRef(table, alias, c.column);
    QString sql;
    const QString& op = c.op;
    // Looked up with value(), which returns an empty string for an unknown key, so an operator
    // must be in this map or have its own branch below.
    static const QHash<QString, QString> cmp = {{QStringLiteral("eq"), QStringLiteral("=")},
                                                {QStringLiteral("neq"), QStringLiteral("<>")},
                                                {QStringLiteral("gt"), QStringLiteral(">")},
                                                {QStringLiteral("gte"), QStringLiteral(">=")},
                                                {QStringLiteral("lt"), QStringLiteral("<")},
                                                {QStringLiteral("lte"), QStringLiteral("<=")},
                                                {QStringLiteral("like"), QStringLiteral("like")},
                                                {QStringLiteral("ilike"), QStringLiteral("ilike")},
                                                {QStringLiteral("match"), QStringLiteral("~")},
                                                {QStringLiteral("imatch"), QStringLiteral("~*")},
                                                {QStringLiteral("cs"), QStringLiteral("@>")},
                                                {QStringLiteral("cd"), QStringLiteral("<@")},
                                                {QStringLiteral("ov"), QStringLiteral("&&")}};
    // Pattern operators work on text, so the column is cast; that lets like or match run on a
    // number or a uuid.
    const bool textual = op == u"like" || op == u"ilike" || op == u"match" || op == u"imatch";
    const QString lhs = textual ? col + QStringLiteral("::text") : col;
    // For like and ilike the star is the wildcard of the request: ab* is bound as ab%. In match
    // and imatch it stays, being part of the regular expression.
    auto value = [&](QString v) {
        if (op == u"like" || op == u"ilike") v.replace(u'*', u'%');
        return v;
    };
    // The word after is belongs to the SQL grammar and cannot be a parameter, so it is picked from
    // fixed texts; the request's own text goes only into the error message.
    if (op == u"is") {
        const QString v = c.value.toLower();
        if (v == u"null") sql = col + QStringLiteral(" is null");
        else if (v == u"not_null") sql = col + QStringLiteral(" is not null");
        else if (v == u"true") sql = col + QStringLiteral(" is true");
        else if (v == u"false") sql = col + QStringLiteral(" is false");
        else if (v == u"unknown") sql = col + QStringLiteral(" is unknown");
        else badRequest(QStringLiteral("PGRST100"), QStringLiteral("failed to parse filter (is.%1)").arg(c.value));
    } else if (op == u"in") {
        // in.(3,5) binds the single literal {"3","5"} and gives col = any($1), one parameter
        // however long the list is.
        QString body = c.value.trimmed();
        if (!body.startsWith(u'(') || !body.endsWith(u')'))
            badRequest(QStringLiteral("PGRST100"), QStringLiteral("failed to parse filter (in.%1)").arg(c.value));
        body = body.mid(1, body.size() - 2);
        QStringList items;
        if (!body.trimmed().isEmpty()) {
            for (QString item : RestQuery::splitTopLevel(body)) {
                item = item.trimmed();
                // The request's quotes come off here and arrayLiteral puts its own on; keeping
                // them would make them part of the value.
                if (item.size() >= 2 && item.startsWith(u'"') && item.endsWith(u'"')) {
                    item = item.mid(1, item.size() - 2);
                    item.replace(QStringLiteral("\\\""), QStringLiteral("\""));
                }
                items << item;
            }
        }
        // An empty list matches no row, so the condition is a plain false and nothing is bound.
        sql = items.isEmpty() ? QStringLiteral("false") : col + QStringLiteral(" = any(") + param(arrayLiteral(items)) + u')';
    } else if (op == u"isdistinct") {
        // Unlike <>, this treats null as a comparable value: a null column is distinct from the
        // given value and the row matches.
        sql = col + QStringLiteral(" is distinct from ") + param(c.value);
    } else if (!c.modifier.isEmpty()) {
        // eq(any).{a,b}: the value is an array literal.
        QString v = c.value.trimmed();
        // Braces are optional in the request: a,b becomes {a,b}. The modifier is written as SQL
        // text, not bound, so it has to be an array keyword such as any or all.
        if (!v.startsWith(u'{')) v = u'{' + v + u'}';
        if (op == u"like" || op == u"ilike") v.replace(u'*', u'%');
        sql = lhs + u' ' + cmp.value(op) + u' ' + c.modifier + u'(' + param(v) + (textual ? QStringLiteral("::text[]") : QString()) + u')';
    } else {
        QString rhs = param(value(c.value));
        // Containment and overlap need both sides of matching type, so the literal is cast to the
        // column's type. A json path gets no cast: its result need not have the type of the column
        // it starts from.
        if ((op == u"cs" || op == u"cd" || op == u"ov")) {
            const QString type = table.columnType(c.column);
            if (!type.isEmpty() && !c.column.contains(QStringLiteral("->"))) rhs += QStringLiteral("::") + type;
        }
        sql = lhs + u' ' + cmp.value(op) + u' ' + rhs;
    }
    return c.negate ? QStringLiteral("not (") + sql + u')' : sql;
}

// Walks the and/or tree. Each child is put in parentheses, so an or inside an and keeps its
// grouping, and a negation covers the whole node.
QString SqlBuilder::logic(const TableInfo& table, const QString& alias, const LogicNode& node) {
    QString sql;
    if (node.kind == LogicNode::Leaf) {
        sql = condition(table, alias, node.condition);
    } else {
        QStringList parts;
        for (const LogicNode& child : node.children) parts << u'(' + logic(table, alias, child) + u')';
        // An empty group gives the neutral value of its operator: true for and, false for or.
        if (parts.isEmpty()) sql = node.kind == LogicNode::And ? QStringLiteral("true") : QStringLiteral("false");
        else sql = parts.join(node.kind == LogicNode::And ? QStringLiteral(" and ") : QStringLiteral(" or "));
    }
    return node.negate ? QStringLiteral("not (") + sql + u')' : sql;
}

// Joins the caller's conditions (foreign key joins, exists tests) with the filters stored under
// this path. The result starts with a space, or is empty when there is nothing to test, so it can
// be appended directly.
QString SqlBuilder::where(const TableInfo& table, const QString& alias, const QString& path, const QStringList& extra) {
    QStringList parts = extra;
    const auto it = query_.nodes.constFind(path);
    if (it != query_.nodes.constEnd())
        for (const LogicNode& n : it->filters) parts << u'(' + logic(table, alias, n) + u')';
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

// A path without an entry in the query still gets the write order, but no limit. With an entry,
// the write order applies only if the request gave no order terms.
QString SqlBuilder::orderLimit(const TableInfo& table, const QString& alias, const QString& path, bool limits) {
    // Child rows keep the order they were written in: without an order of the
    // request, a table with a write-order column is read in that order.
    const QString writeOrder = table.hasColumn(QStringLiteral("orden"))
        ? QStringLiteral(" order by ") + columnRef(table, alias, QStringLiteral("orden")) + QStringLiteral(" asc")
        : QString();
    const auto it = query_.nodes.constFind(path);
    if (it == query_.nodes.constEnd()) return writeOrder;
    QString sql;
    QStringList terms;
    for (const OrderTerm& t : it->order) {
        QString term = columnRef(table, alias, t.column) + (t.descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
        // Written only when the request says where nulls go; otherwise PostgreSQL's default holds:
        // last for asc, first for desc.
        if (t.nullsFirst) term += *t.nullsFirst ? QStringLiteral(" nulls first") : QStringLiteral(" nulls last");
        terms << term;
    }
    if (!terms.isEmpty()) sql += QStringLiteral(" order by ") + terms.join(QStringLiteral(", "));
    else sql += writeOrder;
    if (limits) {
        if (it->limit) sql += QStringLiteral(" limit ") + QString::number(*it->limit);
        if (it->offset) sql += QStringLiteral(" offset ") + QString::number(*it->offset);
    }
    return sql;
}

// Finds the one foreign key that links parent and embed, in either direction. No candidate and
// several candidates are both errors, so a caller always gets a filled target and fk.
SqlBuilder::Relationship SqlBuilder::resolve(const TableInfo& parent, const SelectItem& embed) const {
    std::vector<Relationship> found;
    auto consider = [&](const ForeignKey& fk, bool forward, const QString& targetName) {
        const auto t = catalog_.tables.constFind(targetName);
        // A key to a table that the cache lacks is not a candidate.
        if (t == catalog_.tables.constEnd()) return;
        // A hint may be the constraint name or the key's single column on either side; a key of
        // several columns is matched by its name only.
        if (!embed.hint.isEmpty() && embed.hint != fk.name && !(fk.fromColumns.size() == 1 && fk.fromColumns[0] == embed.hint) &&
            !(fk.toColumns.size() == 1 && fk.toColumns[0] == embed.hint))
            return;
        Relationship r;
        r.target = &*t;
        r.fk = &fk;
        r.forward = forward;
        if (forward) {
            r.toOne = true;
        } else {
            // One-to-one when the child's FK columns are unique.
            QStringList cols = fk.fromColumns;
            // Both lists are sorted because column order does not matter for uniqueness: a foreign
            // key on (b, a) matches a unique key on (a, b).
            cols.sort();
            for (QStringList key : t->uniqueKeys) {
                key.sort();
                if (key == cols) r.toOne = true;
            }
        }
        found.push_back(r);
    };
    for (const ForeignKey& fk : catalog_.foreignKeys) {
        if (fk.fromTable == parent.name && fk.toTable == embed.relation) consider(fk, true, fk.toTable);
        // A table that references itself is taken in the forward direction only; without the last
        // test the same key would be found twice and count as ambiguous.
        if (fk.toTable == parent.name && fk.fromTable == embed.relation && fk.fromTable != fk.toTable)
            consider(fk, false, fk.fromTable);
        // Embedding through a FK column or constraint name of the parent: id_repartidor(*).
        if (fk.fromTable == parent.name && embed.hint.isEmpty() &&
            ((fk.fromColumns.size() == 1 && fk.fromColumns[0] == embed.relation) || fk.name == embed.relation))
            consider(fk, true, fk.toTable);
    }
    if (found.empty())
        badRequest(QStringLiteral("PGRST200"),
                   QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                       .arg(parent.name, embed.relation),
                   QStringLiteral("Searched for a foreign key relationship between '%1' and '%2'%3 in the schema 'public', but no matches were found.")
                       .arg(parent.name, embed.relation,
                            embed.hint.isEmpty() ? QString() : QStringLiteral(" using the hint '%1'").arg(embed.hint)));
    // With two keys between the same tables, the answer is a 300 that names the constraints, and
    // the client can repeat the request with one of them as hint.
    if (found.size() > 1) {
        QJsonArray details;
        QStringList names;
        for (const auto& r : found) names << r.fk->name;
        throw HttpError(300, QStringLiteral("PGRST201"),
                        QStringLiteral("Could not embed because more than one relationship was found for '%1' and '%2'")
                            .arg(parent.name, embed.relation),
                        QJsonValue(names.join(QStringLiteral(", "))),
                        QJsonValue(QStringLiteral("Try changing '%1' to one of the following: %2. Find the desired relationship in the 'details' key.")
                                       .arg(embed.relation, names.join(QStringLiteral(", ")))));
    }
    return found.front();
}

// Returns a scalar subquery for the parent's select list: one object or an array, as resolve
// decided. With existsOut it also writes the condition that drops parents without a matching
// child.
QString SqlBuilder::embedQuery(const TableInfo& parent, const QString& parentAlias, const SelectItem& item,
                               const QString& path, QString* existsOut) {
    const Relationship rel = resolve(parent, item);
    const TableInfo& child = *rel.target;
    const QString a = nextAlias();
    // One equality for each column of the key, so a composite key joins on all of them. These
    // refer to the parent's alias, which makes the subquery correlated.
    QStringList join;
    for (int i = 0; i < rel.fk->fromColumns.size(); ++i) {
        if (rel.forward)
            join << a + u'.' + quote(rel.fk->toColumns[i]) + QStringLiteral(" = ") + parentAlias + u'.' + quote(rel.fk->fromColumns[i]);
        else
            join << a + u'.' + quote(rel.fk->fromColumns[i]) + QStringLiteral(" = ") + parentAlias + u'.' + quote(rel.fk->toColumns[i]);
    }
    QStringList inner;
    const QString list = selectList(child, a, item.children, path, &inner);
    const QString from = QStringLiteral(" from public.") + quote(child.name) + u' ' + a;
    // The exists tests of nested !inner embeds join the child's own filters, so a child without
    // its required grandchild is left out.
    const QString cond = where(child, a, path, join + inner);
    const QString sub = QStringLiteral("select ") + list + from + cond + orderLimit(child, a, path, true);
    if (existsOut) {
        // The parent keeps only rows with a matching child (filters included).
        const QString b = nextAlias();
        // The exists test stands in the parent's where clause, where alias a is not visible, so
        // the conditions are built again on b. Order and limit are left out: they choose which
        // children are shown, not whether the parent stays.
        QStringList joinB;
        for (int i = 0; i < rel.fk->fromColumns.size(); ++i) {
            if (rel.forward)
                joinB << b + u'.' + quote(rel.fk->toColumns[i]) + QStringLiteral(" = ") + parentAlias + u'.' + quote(rel.fk->fromColumns[i]);
            else
                joinB << b + u'.' + quote(rel.fk->fromColumns[i]) + QStringLiteral(" = ") + parentAlias + u'.' + quote(rel.fk->toColumns[i]);
        }
        QStringList innerB;
        // Nested !inner embeds constrain this level too.
        selectList(child, b, item.children, path, &innerB);
        *existsOut = QStringLiteral("exists (select 1 from public.") + quote(child.name) + u' ' + b +
                     where(child, b, path, joinB + innerB) + u')';
    }
    // The two-argument arg() fills both markers in one pass, so a %1 inside a quoted name in sub
    // is not replaced. A to-one embed without a child is null, a to-many one an empty array.
    const QString s = QStringLiteral("_s%1").arg(++aliasCounter_);
    if (rel.toOne)
        return QStringLiteral("(select row_to_json(%1) from (%2 limit 1) %1)").arg(s, sub);
    return QStringLiteral("(select coalesce(json_agg(%1), '[]'::json) from (%2) %1)").arg(s, sub);
}

// Writes the columns of one level. Conditions from !inner embeds go to innerExists instead of the
// text, and the caller has to put them in its where clause.
QString SqlBuilder::selectList(const TableInfo& table, const QString& alias, const std::vector<SelectItem>& items,
                               const QString& path, QStringList* innerExists) {
    // One type word (multi-word types have single-word aliases: float8, timestamptz, varchar).
    static const QRegularExpression castRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\[\\])?$"));
    QStringList out;
    for (const SelectItem& item : items) {
        switch (item.kind) {
        case SelectItem::Star: out << alias + QStringLiteral(".*"); break;
        case SelectItem::Column: {
            QString expr = columnRef(table, alias, item.column);
            if (!item.cast.isEmpty()) {
                // A type name cannot be bound, so this pattern decides what may enter the SQL:
                // text[] passes, while numeric(10,2) is refused.
                if (!castRe.match(item.cast).hasMatch())
                    badRequest(QStringLiteral("PGRST100"), QStringLiteral("failed to parse select parameter"), item.cast);
                expr += QStringLiteral("::") + item.cast;
            }
            QString name = item.alias;
            if (name.isEmpty()) {
                // The last step of a json path ("a->b->>c" is "c"), else the column.
                const qsizetype step = item.column.lastIndexOf(QLatin1StringView("->"));
                if (step < 0) {
                    name = item.column;
                } else {
                    // Skips two characters for "->" and three for "->>". In a->b->>c the last
                    // arrow is at 4 and the character at 6 is ">", so the name starts at 7 and is
                    // c.
                    const qsizetype from = step + (item.column.mid(step + 2, 1) == u">" ? 3 : 2);
                    name = item.column.mid(from);
                }
            }
            out << expr + QStringLiteral(" as ") + quote(name);
            break;
        }
        case SelectItem::Embed: {
            // Path of the child level, such as a.b for b inside a; it must be spelled like the
            // keys of query_.nodes, or the child's filters and order are not found.
            const QString childPath = path.isEmpty() ? item.key() : path + u'.' + item.key();
            QString exists;
            const QString sub = embedQuery(table, alias, item, childPath, item.inner ? &exists : nullptr);
            if (item.inner && innerExists) *innerExists << exists;
            out << sub + QStringLiteral(" as ") + quote(item.key());
            break;
        }
        }
    }
    if (out.isEmpty()) return QStringLiteral("null as _");
    return out.join(QStringLiteral(", "));
}

// Without node options the top-level filters, order and limit are not applied, for a source that
// already holds the final rows; !inner embeds still restrict it. The count is of the rows
// returned, after any limit, and no rows give [] instead of null.
QString SqlBuilder::rowsQuery(const TableInfo& table, const QString& source, bool withNodeOptions) {
    QStringList inner;
    const QString list = selectList(table, QStringLiteral("t0"), query_.select, QString(), &inner);
    QString sql = QStringLiteral("select ") + list + QStringLiteral(" from ") + source + QStringLiteral(" t0");
    if (withNodeOptions) sql += where(table, QStringLiteral("t0"), QString(), inner) + orderLimit(table, QStringLiteral("t0"), QString(), true);
    else if (!inner.isEmpty()) sql += QStringLiteral(" where ") + inner.join(QStringLiteral(" and "));
    return QStringLiteral("select coalesce(json_agg(_r), '[]'::json)::text, count(*) from (") + sql + QStringLiteral(") _r");
}

// Runs the same selectList as rowsQuery because the !inner conditions come out of it. Its values
// are bound anew, with numbers after those already in params_.
QString SqlBuilder::countQuery(const TableInfo& table, const QString& source) {
    // The same rows without limit or offset (so !inner embeds and their filters count).
    QStringList inner;
    const QString list = selectList(table, QStringLiteral("t0"), query_.select, QString(), &inner);
    return QStringLiteral("select count(*) from (select ") + list + QStringLiteral(" from ") + source +
           QStringLiteral(" t0") + where(table, QStringLiteral("t0"), QString(), inner) + QStringLiteral(") _c");
}

// Holds the top-level filters only, not the !inner conditions. Without filters it is empty and
// puts no restriction on the statement it is added to.
QString SqlBuilder::topWhere(const TableInfo& table) { return where(table, QStringLiteral("t0"), QString(), {}); }

}  // namespace gateway
