#pragma once
// An operation refused in the current state of a record (a used coupon that
// cannot be deleted). Its text form is the message alone.

#include "domain/errors/app_exception.h"

class StateException : public AppException {
public:
    using AppException::AppException;
    QString toString() const override { return message(); }
};
