#pragma once
// A method call on one of the identity channels, with channel failures turned
// into IdentityException.

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

class BinaryMessenger;

class IdentityChannelCall {
public:
    static QCoro::Task<QVariant> invoke(BinaryMessenger* messenger, QString channel, QString method, QVariant arguments = {});
};
