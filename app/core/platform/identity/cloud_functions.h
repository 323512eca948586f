#pragma once
// Callable functions of the identity platform's project, through the
// "cobalu/identity/core" channel. The host sends the signed-in user's ID
// token with the call. Failures are IdentityException with the callable
// codes ("deadline-exceeded", "permission-denied", "invalid-argument", …).

#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>

class BinaryMessenger;

class CloudFunctions {
public:
    explicit CloudFunctions(BinaryMessenger* messenger) : messenger_(messenger) {}

    QCoro::Task<QVariant> call(QString name, QVariant data = {},
                               std::chrono::milliseconds timeout = std::chrono::seconds(70)) const;

private:
    BinaryMessenger* messenger_;
};
