#pragma once
// A failure of the local object database (opening, reading or writing).

#include <QtCore/QString>

#include <stdexcept>

class LocalStoreException : public std::runtime_error {
public:
    explicit LocalStoreException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }
private:
    QString message_;
};
