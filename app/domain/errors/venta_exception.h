#pragma once
// Base of the sale errors: one message for the user. The text form is the
// class name, ": " and the message.

#include "domain/errors/app_exception.h"

class VentaException : public AppException {
public:
    using AppException::AppException;
    virtual QString className() const { return QStringLiteral("VentaException"); }
    QString toString() const override { return className() + QStringLiteral(": ") + message(); }
};
