/*
 * Carries one channel call: a method name and its arguments.
 */
#pragma once
#include <QtCore/QString>
#include <QtCore/QVariant>

struct MethodCall {
    QString method;
    QVariant arguments;
};
