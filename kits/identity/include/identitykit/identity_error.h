#pragma once
// Failure of an identity-platform operation: a stable code in the platform's
// own spelling ("invalid-custom-token", "permission-denied", …) and a text for
// the user.

#include <QString>

#include <stdexcept>

namespace identitykit {

struct IdentityError : std::runtime_error {
    IdentityError(QString code, QString message, int httpStatus = 0)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
          code(std::move(code)), message(std::move(message)), httpStatus(httpStatus) {}
    QString code;
    QString message;
    int httpStatus = 0;
};

}  // namespace identitykit
