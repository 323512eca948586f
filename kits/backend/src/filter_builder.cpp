/*
 * Builds table requests step by step and runs them. Each FilterBuilder method copies the builder,
 * changes the plan in the copy and returns it, so the receiver stays as it was and can be reused.
 * Filters are added as query parameters in PostgREST's operator.value form, while select, order,
 * limit and range set named parameters. The request is performed only through execute(), on this
 * builder or on the SingleRequest or MaybeSingleRequest made from it; RpcRequest follows the same
 * pattern for function calls.
 */
#include "backendkit/filter_builder.h"

#include "backendkit/rpc_request.h"

using namespace Qt::StringLiterals;

namespace backendkit {

namespace {

QJsonArray toArray(const QStringList& values) {
    QJsonArray out;
    for (const QString& v : values) out.append(v);
    return out;
}

// Select lists lose their blanks outside quoted names, as the grammar expects.
QString cleanColumns(const QString& columns) {
    // Blanks inside double quotes belong to the name: id, "full name" becomes id,"full name". A
    // doubled quote inside a name flips the flag twice and so leaves it unchanged.
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == u'"') quoted = !quoted;
        if (c.isSpace() && !quoted) continue;
        out.append(c);
    }
    return out;
}

}  // namespace

// Common path of the filter methods. It adds a parameter instead of setting one, so that gte 1 and
// lt 10 on the same column can stand side by side as a range.
FilterBuilder FilterBuilder::with(const QString& column, const QString& expression) const {
    FilterBuilder next = *this;
    next.plan_.addQuery(column, expression);
    return next;
}

// The operator is a prefix of the value: column id with value 5 gives the parameter id with the
// text eq.5. The comparisons below differ only in that prefix.
FilterBuilder FilterBuilder::eq(const QString& column, const QJsonValue& value) const {
    return with(column, u"eq."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::neq(const QString& column, const QJsonValue& value) const {
    return with(column, u"neq."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::gt(const QString& column, const QJsonValue& value) const {
    return with(column, u"gt."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::gte(const QString& column, const QJsonValue& value) const {
    return with(column, u"gte."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::lt(const QString& column, const QJsonValue& value) const {
    return with(column, u"lt."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::lte(const QString& column, const QJsonValue& value) const {
    return with(column, u"lte."_s + detail::filterValueText(value));
}
// The pattern goes out as given, so wildcards are the caller's to place and to escape.
FilterBuilder FilterBuilder::like(const QString& column, const QString& pattern) const {
    return with(column, u"like."_s + pattern);
}
FilterBuilder FilterBuilder::ilike(const QString& column, const QString& pattern) const {
    return with(column, u"ilike."_s + pattern);
}
FilterBuilder FilterBuilder::is(const QString& column, const QJsonValue& value) const {
    return with(column, u"is."_s + detail::filterValueText(value));
}
FilterBuilder FilterBuilder::in(const QString& column, const QJsonArray& values) const {
    return with(column, u"in."_s + detail::filterListText(values));
}
// Goes through a JSON array so that string lists and mixed lists get their list text from the same
// helper.
FilterBuilder FilterBuilder::in(const QString& column, const QStringList& values) const {
    return in(column, toArray(values));
}
FilterBuilder FilterBuilder::notIn(const QString& column, const QJsonArray& values) const {
    return with(column, u"not.in."_s + detail::filterListText(values));
}
FilterBuilder FilterBuilder::notIn(const QString& column, const QStringList& values) const {
    return notIn(column, toArray(values));
}
// The negation precedes the operator: op "eq" with value 5 gives not.eq.5. The op is passed
// without dots, as both are added here.
FilterBuilder FilterBuilder::not_(const QString& column, const QString& op, const QJsonValue& value) const {
    return with(column, u"not."_s + op + u'.' + detail::filterValueText(value));
}
// Takes the conditions already in the filter grammar, for example a.eq.1,b.eq.2, and adds only the
// outer parentheses, which the caller must therefore leave out. Nothing in the text is quoted or
// checked.
FilterBuilder FilterBuilder::or_(const QString& filters) const {
    return with(u"or"_s, u'(' + filters + u')');
}
// General form for operators without a method of their own; op is written unchanged before the
// dot.
FilterBuilder FilterBuilder::filter(const QString& column, const QString& op, const QJsonValue& value) const {
    return with(column, op + u'.' + detail::filterValueText(value));
}

FilterBuilder FilterBuilder::select() const { return select(u"*"_s); }

FilterBuilder FilterBuilder::select(const QString& columns) const {
    FilterBuilder next = *this;
    next.plan_.setQuery(u"select"_s, cleanColumns(columns));
    // Writes start out with return=minimal, so asking for columns must also switch the preference,
    // or the server would send no rows back. Reads return rows anyway and need no preference.
    if (next.plan_.method != "GET" && next.plan_.method != "HEAD")
        next.plan_.setPrefer(u"return"_s, u"representation"_s);
    return next;
}

// Repeated calls add sort keys in call order instead of replacing them: order a, then b descending
// with nulls first, gives a.asc,b.desc.nullsfirst.
FilterBuilder FilterBuilder::order(const QString& column, bool ascending, std::optional<bool> nullsFirst) const {
    FilterBuilder next = *this;
    QString term = column + (ascending ? u".asc"_s : u".desc"_s);
    // Without a value no suffix is sent, and the placing of nulls is left to the server.
    if (nullsFirst) term += *nullsFirst ? u".nullsfirst"_s : u".nullslast"_s;
    const QString existing = next.plan_.queryValue(u"order"_s);
    next.plan_.setQuery(u"order"_s, existing.isEmpty() ? term : existing + u',' + term);
    return next;
}

FilterBuilder FilterBuilder::limit(int count) const {
    FilterBuilder next = *this;
    next.plan_.setQuery(u"limit"_s, QString::number(count));
    return next;
}

// Both ends are zero-based and inclusive, hence the + 1: range(10, 19) sends offset 10 and limit
// 10. It writes the same limit parameter as limit(), so the two are alternatives.
FilterBuilder FilterBuilder::range(int from, int to) const {
    FilterBuilder next = *this;
    next.plan_.setQuery(u"offset"_s, QString::number(from));
    next.plan_.setQuery(u"limit"_s, QString::number(to - from + 1));
    return next;
}

FilterBuilder FilterBuilder::timeout(std::chrono::milliseconds limit) const {
    FilterBuilder next = *this;
    next.plan_.timeout = limit;
    return next;
}

// Hands a copy of the plan to the new request, so filters have to be added before this call; the
// result has no filter methods.
SingleRequest FilterBuilder::single() const { return SingleRequest(context_, plan_); }

MaybeSingleRequest FilterBuilder::maybeSingle() const { return MaybeSingleRequest(context_, plan_); }

QCoro::Task<QJsonArray> FilterBuilder::execute() const { return detail::performRows(context_, plan_); }

SingleRequest::SingleRequest(detail::ContextPtr context, detail::RequestPlan plan)
    : context_(std::move(context)), plan_(std::move(plan)) {
    // The shape is set here, after the plan has been taken over, so it holds whatever shape the
    // incoming plan carried.
    plan_.shape = detail::ResultShape::Single;
}

SingleRequest SingleRequest::timeout(std::chrono::milliseconds limit) const {
    SingleRequest next = *this;
    next.plan_.timeout = limit;
    return next;
}

QCoro::Task<QJsonObject> SingleRequest::execute() const { return detail::performSingle(context_, plan_); }

MaybeSingleRequest::MaybeSingleRequest(detail::ContextPtr context, detail::RequestPlan plan)
    : context_(std::move(context)), plan_(std::move(plan)) {
    plan_.shape = detail::ResultShape::MaybeSingle;
}

// Like the builder's methods, this returns a changed copy; a call whose result is dropped has no
// effect.
MaybeSingleRequest MaybeSingleRequest::timeout(std::chrono::milliseconds limit) const {
    MaybeSingleRequest next = *this;
    next.plan_.timeout = limit;
    return next;
}

QCoro::Task<std::optional<QJsonObject>> MaybeSingleRequest::execute() const {
    return detail::performMaybeSingle(context_, plan_);
}

RpcRequest::RpcRequest(detail::ContextPtr context, detail::RequestPlan plan)
    : context_(std::move(context)), plan_(std::move(plan)) {
    // A function may return a scalar, an object or a list, so the result is taken as a plain value
    // and not as rows.
    plan_.shape = detail::ResultShape::Value;
}

RpcRequest RpcRequest::timeout(std::chrono::milliseconds limit) const {
    RpcRequest next = *this;
    next.plan_.timeout = limit;
    return next;
}

QCoro::Task<QJsonValue> RpcRequest::execute() const { return detail::performValue(context_, plan_); }

}  // namespace backendkit
