#pragma once
// Filters and transforms of a table request; awaiting it runs the request and
// gives the rows (an empty list for writes that return nothing).
//
//   const QJsonArray rows = co_await client.from(u"ventas"_s).select(u"*"_s)
//       .eq(u"id_negocio"_s, id).gte(u"creado_en"_s, inicio).order(u"creado_en"_s, false).range(0, 249);

#include "backendkit/maybe_single_request.h"
#include "backendkit/request_plan.h"
#include "backendkit/single_request.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class FilterBuilder {
public:
    FilterBuilder(detail::ContextPtr context, detail::RequestPlan plan)
        : context_(std::move(context)), plan_(std::move(plan)) {}

    FilterBuilder eq(const QString& column, const QJsonValue& value) const;
    FilterBuilder neq(const QString& column, const QJsonValue& value) const;
    FilterBuilder gt(const QString& column, const QJsonValue& value) const;
    FilterBuilder gte(const QString& column, const QJsonValue& value) const;
    FilterBuilder lt(const QString& column, const QJsonValue& value) const;
    FilterBuilder lte(const QString& column, const QJsonValue& value) const;
    FilterBuilder like(const QString& column, const QString& pattern) const;
    FilterBuilder ilike(const QString& column, const QString& pattern) const;
    // is.null / is.true / is.false (a null QJsonValue is null).
    FilterBuilder is(const QString& column, const QJsonValue& value) const;
    FilterBuilder in(const QString& column, const QJsonArray& values) const;
    FilterBuilder in(const QString& column, const QStringList& values) const;
    FilterBuilder notIn(const QString& column, const QJsonArray& values) const;
    FilterBuilder notIn(const QString& column, const QStringList& values) const;
    // column=not.<op>.<value>; the value is written as given.
    FilterBuilder not_(const QString& column, const QString& op, const QJsonValue& value) const;
    // or=(<filters>), e.g. "metodo_pago.is.null,metodo_pago.neq.credito".
    FilterBuilder or_(const QString& filters) const;
    // column=<op>.<value>, any operator of the grammar.
    FilterBuilder filter(const QString& column, const QString& op, const QJsonValue& value) const;

    // Returns the written rows (insert, upsert, update, delete) with these columns.
    FilterBuilder select() const;  // "*"
    FilterBuilder select(const QString& columns) const;
    // Several calls order by several columns, in call order.
    FilterBuilder order(const QString& column, bool ascending = true,
                        std::optional<bool> nullsFirst = std::nullopt) const;
    FilterBuilder limit(int count) const;
    // Rows from..to, both included (0-based).
    FilterBuilder range(int from, int to) const;
    FilterBuilder timeout(std::chrono::milliseconds limit) const;

    // Exactly one row, else BackendRequestError "PGRST116".
    SingleRequest single() const;
    // No row gives none; several rows fail with "PGRST116".
    MaybeSingleRequest maybeSingle() const;

    QCoro::Task<QJsonArray> execute() const;
    auto operator co_await() const { return detail::OwningTaskAwaiter<QJsonArray>(execute()); }

    const detail::RequestPlan& plan() const { return plan_; }

private:
    FilterBuilder with(const QString& column, const QString& expression) const;

    detail::ContextPtr context_;
    detail::RequestPlan plan_;
};

}  // namespace backendkit
