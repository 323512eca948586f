/*
 * Decides whether a row may be shown under a set of claims by folding the table's row security
 * policies into one SQL expression and evaluating it on the row's JSON. visibleColumns() derives
 * the role, awaits the rule for that table and role from ruleFor(), and runs a query only when the
 * answer depends on the row. Rules stay in rules_ for five seconds, so a changed grant or policy
 * can take that long to show.
 */
#include "backend/gateway/realtime/visibility_checker.h"

#include "backend/gateway/http/database.h"
#include "backend/gateway/rest/sql_builder.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace gateway {

VisibilityChecker::VisibilityChecker(Database& database) : database_(database) {}

QCoro::Task<VisibilityChecker::Rule> VisibilityChecker::ruleFor(const QString& schema, const QString& table,
                                                                 const QByteArray& role) {
    const QString key = schema + u'.' + table + u'/' + QString::fromLatin1(role);
    const auto it = rules_.constFind(key);
    if (it != rules_.constEnd() && it->loadedAt.msecsTo(QDateTime::currentDateTimeUtc()) < 5000) {
        Rule cached = *it;  // co_return moves from lvalues
        co_return cached;
    }

    const QString rel = SqlBuilder::quote(schema) + u'.' + SqlBuilder::quote(table);
    std::vector<Statement> st;
    // Gives one row when both table and role exist. polcmd 'r' and '*' are policies for SELECT and
    // for ALL, and polroles '{0}' means PUBLIC.
    st.push_back({QByteArray(R"SQL(
select has_any_column_privilege($1, c.oid, 'SELECT'), c.relrowsecurity, r.rolbypassrls,
       (select coalesce(json_agg(json_build_object('p', p.polpermissive, 'q', pg_get_expr(p.polqual, p.polrelid))), '[]')::text
          from pg_policy p
         where p.polrelid = c.oid and p.polcmd in ('r', '*')
           and (p.polroles = '{0}' or (select oid from pg_roles where rolname = $1) = any(p.polroles)))
from pg_class c join pg_namespace n on n.oid = c.relnamespace, pg_roles r
where n.nspname = $2 and c.relname = $3 and r.rolname = $1)SQL"),
                  {role, schema.toUtf8(), table.toUtf8()}});
    // Dropped columns keep their pg_attribute entry and system columns have attnum below 1, so
    // both are filtered out along with those the role may not select.
    st.push_back({QByteArray(R"SQL(
select coalesce(json_agg(json_build_object('name', a.attname, 'type', t.typname) order by a.attnum), '[]')::text
from pg_attribute a
join pg_type t on t.oid = a.atttypid
join pg_class c on c.oid = a.attrelid
join pg_namespace n on n.oid = c.relnamespace
where n.nspname = $2 and c.relname = $3 and a.attnum > 0 and not a.attisdropped
  and has_column_privilege($1, c.oid, a.attnum, 'SELECT'))SQL"),
                  {role, schema.toUtf8(), table.toUtf8()}});
    const auto res = co_await database_.internal(std::move(st));
    Rule rule;
    rule.loadedAt = QDateTime::currentDateTimeUtc();
    // Without a row the rule keeps its default of not allowed, and that answer is cached as well.
    if (res.at(0).rowCount() == 1) {
        const DbResult& r = res.at(0);
        const bool privilege = r.text(0, 0) == "t";
        const bool rowSecurity = r.text(0, 1) == "t";
        const bool bypass = r.text(0, 2) == "t";
        rule.columns = QJsonDocument::fromJson(res.at(1).text(0, 0)).array();
        if (privilege && (!rowSecurity || bypass)) {
            rule.allowed = true;
            rule.unconditional = true;
        } else if (privilege) {
            // Permissive policies are joined with "or", restrictive ones with "and": permissive a
            // and b with restrictive c give ((a) or (b)) and (c).
            QStringList permissive, restrictive;
            for (const auto& v : QJsonDocument::fromJson(r.text(0, 3)).array()) {
                const QJsonObject o = v.toObject();
                const QString q = o.value(QStringLiteral("q")).toString();
                // A policy without a USING expression arrives as JSON null, reads as an empty
                // string and counts as true.
                const QString expr = q.isEmpty() ? QStringLiteral("true") : u'(' + q + u')';
                (o.value(QStringLiteral("p")).toBool() ? permissive : restrictive) << expr;
            }
            // Restrictive policies only narrow access, so on their own they leave the rule not
            // allowed.
            if (!permissive.isEmpty()) {
                rule.allowed = true;
                rule.expression = u'(' + permissive.join(QStringLiteral(" or ")) + u')';
                if (!restrictive.isEmpty()) rule.expression += QStringLiteral(" and ") + restrictive.join(QStringLiteral(" and "));
            }
        }
    }
    rules_.insert(key, rule);
    (void)rel;
    co_return rule;
}

QCoro::Task<std::optional<QJsonArray>> VisibilityChecker::visibleColumns(QString schema, QString table,
                                                                          QJsonObject record, QJsonObject claims) {
    const QByteArray role = Database::roleOf(claims);
    const Rule rule = co_await ruleFor(schema, table, role);
    if (!rule.allowed) co_return std::nullopt;
    if (rule.unconditional) co_return rule.columns;
    const QString rel = SqlBuilder::quote(schema) + u'.' + SqlBuilder::quote(table);
    // The alias repeats the table's name so that policy expressions qualifying columns with it
    // still resolve. coalesce turns a null result into false, as row security does.
    const QByteArray sql = (QStringLiteral("select coalesce((") + rule.expression + QStringLiteral("), false) from jsonb_populate_record(null::") +
                            rel + QStringLiteral(", $1::jsonb) as ") + SqlBuilder::quote(table))
                               .toUtf8();
    try {
        QList<DbValue> params;
        params.append(QJsonDocument(record).toJson(QJsonDocument::Compact));
        const DbResult r = co_await database_.query(claims, sql, params);
        if (r.rowCount() == 1 && r.text(0, 0) == "t") co_return rule.columns;
    } catch (const std::exception& e) {
        // A failed check hides the row: control falls through to the nullopt below.
        qWarning("[Realtime] no se pudo comprobar la visibilidad en %s: %s", qPrintable(table), e.what());
    }
    co_return std::nullopt;
}

}  // namespace gateway
