#pragma once
// A table request for at most one row; awaiting it gives the row or none.

#include "backendkit/request_plan.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class MaybeSingleRequest {
public:
    MaybeSingleRequest(detail::ContextPtr context, detail::RequestPlan plan);

    MaybeSingleRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<std::optional<QJsonObject>> execute() const;
    auto operator co_await() const {
        return detail::OwningTaskAwaiter<std::optional<QJsonObject>>(execute());
    }

    const detail::RequestPlan& plan() const { return plan_; }

private:
    detail::ContextPtr context_;
    detail::RequestPlan plan_;
};

}  // namespace backendkit
