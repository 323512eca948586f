#pragma once
// POST /rest/v1/rpc/<function>; awaiting it gives the function's JSON
// (scalar, object or list; null for a function without result).

#include "backendkit/request_spec.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class RpcRequest {
public:
    RpcRequest(detail::ContextPtr context, detail::RequestSpec spec);

    RpcRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<QJsonValue> execute() const;
    auto operator co_await() const { return detail::OwningTaskAwaiter<QJsonValue>(execute()); }

    const detail::RequestSpec& spec() const { return spec_; }

private:
    detail::ContextPtr context_;
    detail::RequestSpec spec_;
};

}  // namespace backendkit
