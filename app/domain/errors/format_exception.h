#pragma once
// A back-end row or node that cannot be read: wrong type, missing identifier,
// unknown stored text. The whole row fails.

#include <QtCore/QString>

#include <stdexcept>

class FormatException : public std::runtime_error {
public:
    explicit FormatException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
private:
    QString message_;
};
