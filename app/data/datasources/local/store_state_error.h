#pragma once
// The local store used before it was opened.

#include <QtCore/QString>

#include <stdexcept>

class StoreStateError : public std::logic_error {
public:
    explicit StoreStateError(const QString& message) : std::logic_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
private:
    QString message_;
};
