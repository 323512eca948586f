/*
 * Builds the identity services on one shared network manager and makes them children of the app
 * object.
 */
#include "identitykit/identity_app.h"

#include <QNetworkAccessManager>

#include "identitykit/auth.h"
#include "identitykit/database.h"
#include "identitykit/functions.h"
#include "identitykit/messaging.h"

namespace identitykit {

IdentityApp::IdentityApp(IdentitySettings settings, QString storageDir, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
    nam_ = new QNetworkAccessManager(this);
    // Copies storageDir, so it has to stay ahead of the Auth line, which moves it away.
    messaging_ = new Messaging(settings_, nam_, storageDir, this);
    auth_ = new Auth(settings_, nam_, std::move(storageDir), this);
    // Needs auth_ already built, as does Functions below, since both receive the pointer.
    database_ = new Database(settings_, auth_, nam_, this);
    functions_ = new Functions(settings_, auth_, nam_, this);
}

IdentityApp::~IdentityApp() = default;

}  // namespace identitykit
