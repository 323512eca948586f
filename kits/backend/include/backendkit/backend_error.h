#pragma once
// Base of every failure the back-end kit raises.

#include <QtCore/QString>

#include <stdexcept>

namespace backendkit {

class BackendError : public std::runtime_error {
public:
    explicit BackendError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace backendkit
