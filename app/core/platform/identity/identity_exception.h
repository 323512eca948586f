#pragma once
// Failure reported by the identity platform through its channels: the
// platform's code ("invalid-custom-token", "permission-denied",
// "unsupported-platform", …) and its message.

#include <QString>

#include <stdexcept>

struct IdentityException : std::runtime_error {
    IdentityException(QString code, QString message)
        : std::runtime_error((message.isEmpty() ? code : message).toStdString()),
          code(std::move(code)), message(std::move(message)) {}
    QString code;
    QString message;
};
