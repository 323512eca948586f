#pragma once
// The back end answered, and refused: HTTP status >= 400 with its error body
// (database code such as "P0001", "23503", "PGRST116"; details; hint).

#include "backendkit/backend_error.h"

#include <QtCore/QByteArray>

namespace backendkit {

class BackendRequestError : public BackendError {
public:
    BackendRequestError(const QString& message, const QString& code, const QString& details,
                        const QString& hint, int status)
        : BackendError(message), code_(code), details_(details), hint_(hint), status_(status) {}

    // Decodes an error reply ({code, message, details, hint}, or plain text).
    static BackendRequestError fromResponse(int status, const QByteArray& body);

    const QString& code() const { return code_; }
    const QString& details() const { return details_; }
    const QString& hint() const { return hint_; }
    int status() const { return status_; }

    bool isNoRows() const;          // "PGRST116" (single object requested, 0 or several rows)
    bool isServerFailure() const { return status_ >= 500; }

private:
    QString code_;
    QString details_;
    QString hint_;
    int status_ = 0;
};

}  // namespace backendkit
