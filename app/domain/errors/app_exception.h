#pragma once
// A failure the application raises with a plain message for the user.
// Its text form is "Exception: " followed by the message.

#include <QtCore/QString>

#include <stdexcept>

class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
    // What a screen shows behind its own prefix.
    virtual QString toString() const { return QStringLiteral("Exception: ") + message_; }

private:
    QString message_;
};
