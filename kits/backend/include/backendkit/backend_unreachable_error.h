#pragma once
// The back end could not be reached: no connection, unknown host, or no answer in time.
// The request may or may not have reached the server.

#include "backendkit/backend_error.h"

namespace backendkit {

enum class UnreachableReason { NoConnection, HostNotFound, Timeout };

class BackendUnreachableError : public BackendError {
public:
    BackendUnreachableError(UnreachableReason reason, const QString& detail);

    UnreachableReason reason() const { return reason_; }
    // Technical description from the network layer (never carries headers).
    const QString& detail() const { return detail_; }

    static QString messageFor(UnreachableReason reason);

private:
    UnreachableReason reason_;
    QString detail_;
};

}  // namespace backendkit
