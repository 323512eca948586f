#pragma once
// An argument that cannot be accepted (an unknown stored text, a coupon that
// fails its checks). Its text form is the message alone, which is Spanish.

#include "domain/errors/app_exception.h"

class ArgumentException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return message(); }
};
