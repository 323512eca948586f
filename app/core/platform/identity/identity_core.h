#pragma once
// The identity platform's project, initialised by the host from the
// installation's settings.

#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

class BinaryMessenger;

class IdentityCore {
public:
    explicit IdentityCore(BinaryMessenger* messenger) : messenger_(messenger) {}

    // Initialises the default project; gives its options (apiKey, appId,
    // messagingSenderId, projectId, authDomain, databaseURL, storageBucket).
    // Throws IdentityException.
    QCoro::Task<QVariantMap> initializeApp();
    QCoro::Task<bool> isInitialized();

private:
    BinaryMessenger* messenger_;
};
