#pragma once
// POST /rest/v1/rpc/<function>; awaiting it gives the function's JSON
// (scalar, object or list; null for a function without result).

#include "backendkit/request_plan.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class RpcRequest {
public:
    RpcRequest(detail::ContextPtr context, detail::RequestPlan plan);

    RpcRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<QJsonValue> execute() const;
    auto operator co_await() const { return detail::OwningTaskAwaiter<QJsonValue>(execute()); }

    const detail::RequestPlan& plan() const { return plan_; }

private:
    detail::ContextPtr context_;
    detail::RequestPlan plan_;
};

}  // namespace backendkit
