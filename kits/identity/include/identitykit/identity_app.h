#pragma once
// One initialised identity-platform project: its settings, sign-in, realtime
// tree and callable functions, sharing one network access.

#include <QObject>
#include <QString>

#include <memory>

#include "identitykit/identity_settings.h"

class QNetworkAccessManager;

namespace identitykit {

class Auth;
class Database;
class Functions;
class Messaging;

class IdentityApp : public QObject {
    Q_OBJECT
public:
    // `storageDir`: where the signed-in user is kept.
    IdentityApp(IdentitySettings settings, QString storageDir, QObject* parent = nullptr);
    ~IdentityApp() override;

    const IdentitySettings& settings() const { return settings_; }
    Auth* auth() const { return auth_; }
    Database* database() const { return database_; }
    Functions* functions() const { return functions_; }
    Messaging* messaging() const { return messaging_; }
    QNetworkAccessManager* network() const { return nam_; }

private:
    IdentitySettings settings_;
    QNetworkAccessManager* nam_;
    Auth* auth_;
    Database* database_;
    Functions* functions_;
    Messaging* messaging_;
};

}  // namespace identitykit
