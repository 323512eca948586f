/*
 * Starts table requests: each method creates a plan for the table's REST path and returns a
 * FilterBuilder that narrows and runs it. Nothing is sent here. Inserts and upserts share write(),
 * which encodes the body and sets the preferences, while update and delete build their plans
 * directly. stream() instead passes the table and the realtime client on to a StreamBuilder.
 */
#include "backendkit/query_builder.h"

#include "backendkit/realtime_client.h"

#include <QtCore/QJsonDocument>

using namespace Qt::StringLiterals;

namespace backendkit {

QueryBuilder::QueryBuilder(detail::ContextPtr context, QString table, QPointer<RealtimeClient> realtime)
    : context_(std::move(context)), table_(std::move(table)), realtime_(std::move(realtime)) {}

detail::RequestPlan QueryBuilder::baseSpec(const QByteArray& method) const {
    detail::RequestPlan plan;
    plan.method = method;
    plan.path = u"/rest/v1/"_s + table_;
    return plan;
}

FilterBuilder QueryBuilder::select() const { return select(u"*"_s); }

// Goes through FilterBuilder::select() so that the column list is cleaned in a single place.
FilterBuilder QueryBuilder::select(const QString& columns) const {
    return FilterBuilder(context_, baseSpec("GET")).select(columns);
}

FilterBuilder QueryBuilder::write(const QByteArray& method, const QJsonValue& rows, const QStringList& prefer,
                                  bool defaultToNull) const {
    detail::RequestPlan plan = baseSpec(method);
    plan.hasBody = true;
    // Anything that is neither array nor object would be encoded as an empty object, since
    // toObject() gives one for other types.
    plan.body = rows.isArray() ? QJsonDocument(rows.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(rows.toObject()).toJson(QJsonDocument::Compact);
    for (const QString& p : prefer) {
        // Splits at the first equals sign: return=minimal becomes the key return and the value
        // minimal. Each entry must contain one.
        const qsizetype eq = p.indexOf(u'=');
        plan.setPrefer(p.left(eq), p.mid(eq + 1));
    }
    if (rows.isArray()) {
        // Every row is written with the union of the columns the rows carry.
        QStringList columns;
        // Rows may carry different keys: {"a":1} and {"b":2} give the columns "a","b", in order of
        // first appearance. A row without one of them is then handled as the missing preference
        // below says.
        for (const QJsonValue& row : rows.toArray())
            for (const QString& key : row.toObject().keys())
                if (!columns.contains(key)) columns.append(key);
        // An empty list, or rows that are all empty, names no columns, and the parameter is then
        // left out.
        if (!columns.isEmpty()) {
            QStringList quoted;
            for (const QString& c : columns) quoted.append(u'"' + c + u'"');
            plan.setQuery(u"columns"_s, quoted.join(u','));
        }
    }
    // Asks PostgREST to fill keys missing from a row with the column's default; without this
    // preference they are written as null.
    if (!defaultToNull) plan.setPrefer(u"missing"_s, u"default"_s);
    return FilterBuilder(context_, std::move(plan));
}

// The answer has no rows unless select() is chained afterwards, which replaces the minimal
// preference.
FilterBuilder QueryBuilder::insert(const QJsonObject& row, InsertOptions options) const {
    return write("POST", row, {u"return=minimal"_s}, options.defaultToNull);
}

FilterBuilder QueryBuilder::insert(const QJsonArray& rows, InsertOptions options) const {
    return write("POST", rows, {u"return=minimal"_s}, options.defaultToNull);
}

// Chooses what happens to a row that already exists: it is either left alone or merged with the
// new values.
static QStringList upsertPrefer(const UpsertOptions& options) {
    return {options.ignoreDuplicates ? u"resolution=ignore-duplicates"_s : u"resolution=merge-duplicates"_s,
            u"return=minimal"_s};
}

FilterBuilder QueryBuilder::upsert(const QJsonObject& row) const { return upsert(row, UpsertOptions()); }

FilterBuilder QueryBuilder::upsert(const QJsonArray& rows) const { return upsert(rows, UpsertOptions()); }

FilterBuilder QueryBuilder::upsert(const QJsonObject& row, const UpsertOptions& options) const {
    FilterBuilder builder = write("POST", row, upsertPrefer(options), options.defaultToNull);
    // Without conflict columns the parameter is omitted, and PostgREST falls back to the primary
    // key.
    if (options.onConflict.isEmpty()) return builder;
    detail::RequestPlan plan = builder.plan();
    // Only plain spaces are removed, so "a, b" is sent as "a,b". The work is done on a copy of the
    // plan, which then gets a new builder.
    plan.setQuery(u"on_conflict"_s, QString(options.onConflict).remove(u' '));
    return FilterBuilder(context_, std::move(plan));
}

FilterBuilder QueryBuilder::upsert(const QJsonArray& rows, const UpsertOptions& options) const {
    FilterBuilder builder = write("POST", rows, upsertPrefer(options), options.defaultToNull);
    if (options.onConflict.isEmpty()) return builder;
    detail::RequestPlan plan = builder.plan();
    plan.setQuery(u"on_conflict"_s, QString(options.onConflict).remove(u' '));
    return FilterBuilder(context_, std::move(plan));
}

// Carries no filter of its own. The caller has to narrow the returned builder, with eq() for
// example, before running it, or the change is requested for the whole table.
FilterBuilder QueryBuilder::update(const QJsonObject& values) const {
    detail::RequestPlan plan = baseSpec("PATCH");
    plan.hasBody = true;
    plan.body = QJsonDocument(values).toJson(QJsonDocument::Compact);
    plan.setPrefer(u"return"_s, u"minimal"_s);
    return FilterBuilder(context_, std::move(plan));
}

// As with update(), the rows are chosen only by the filters chained afterwards; without any, the
// request names the whole table.
FilterBuilder QueryBuilder::delete_() const {
    detail::RequestPlan plan = baseSpec("DELETE");
    plan.setPrefer(u"return"_s, u"minimal"_s);
    return FilterBuilder(context_, std::move(plan));
}

StreamBuilder QueryBuilder::stream(const QStringList& primaryKey) const {
    return StreamBuilder(context_, realtime_, table_, primaryKey);
}

}  // namespace backendkit
