#pragma once
// Source of the back-end access token: none means the public key alone.

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace backendkit {

using AccessTokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

}  // namespace backendkit
