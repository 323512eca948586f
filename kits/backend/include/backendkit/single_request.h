#pragma once
// A table request that must match exactly one row; awaiting it gives the row.

#include "backendkit/request_spec.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class SingleRequest {
public:
    SingleRequest(detail::ContextPtr context, detail::RequestSpec spec);

    SingleRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<QJsonObject> execute() const;
    auto operator co_await() const { return detail::OwningTaskAwaiter<QJsonObject>(execute()); }

    const detail::RequestSpec& spec() const { return spec_; }

private:
    detail::ContextPtr context_;
    detail::RequestSpec spec_;
};

}  // namespace backendkit
