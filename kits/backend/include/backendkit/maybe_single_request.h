#pragma once
// A table request for at most one row; awaiting it gives the row or none.

#include "backendkit/request_spec.h"
#include "backendkit/task_awaiter.h"

namespace backendkit {

class MaybeSingleRequest {
public:
    MaybeSingleRequest(detail::ContextPtr context, detail::RequestSpec spec);

    MaybeSingleRequest timeout(std::chrono::milliseconds limit) const;

    QCoro::Task<std::optional<QJsonObject>> execute() const;
    auto operator co_await() const {
        return detail::OwningTaskAwaiter<std::optional<QJsonObject>>(execute());
    }

    const detail::RequestSpec& spec() const { return spec_; }

private:
    detail::ContextPtr context_;
    detail::RequestSpec spec_;
};

}  // namespace backendkit
