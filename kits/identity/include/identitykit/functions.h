#pragma once
// Callable functions: POST "<functionsBase>/<name>" with {"data": …} and the
// signed-in user's ID token as bearer; the answer is {"result": …} or
// {"error": {"status", "message", "details"}}.

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

#include "identitykit/identity_settings.h"

class QNetworkAccessManager;

namespace identitykit {

class Auth;

class Functions : public QObject {
    Q_OBJECT
public:
    Functions(IdentitySettings settings, Auth* auth, QNetworkAccessManager* nam, QObject* parent = nullptr);

    // Throws IdentityError with the callable codes ("invalid-argument",
    // "permission-denied", "deadline-exceeded", "unavailable", "internal", …).
    QCoro::Task<QJsonValue> call(QString name, QJsonValue data,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(70));

    // "INVALID_ARGUMENT" → "invalid-argument".
    static QString codeFromStatus(const QString& status);

private:
    IdentitySettings settings_;
    Auth* auth_;
    QNetworkAccessManager* nam_;
};

}  // namespace identitykit
