#pragma once
// Serves "cobalu/identity/auth" and the sign-in state stream
// "cobalu/identity/auth/state" over the kit's Auth, and the push messages:
// "cobalu/identity/messaging" (getToken) and the background messages' stream
// "cobalu/identity/messaging/background".

#include <QMetaObject>
#include <QObject>

class IdentityHost;
class PluginRegistrar;

class IdentityAuthAdapter : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "cobalu/identity/auth";
    static constexpr const char* kStateChannel = "cobalu/identity/auth/state";
    static constexpr const char* kMessagingChannel = "cobalu/identity/messaging";
    static constexpr const char* kBackgroundChannel = "cobalu/identity/messaging/background";

    explicit IdentityAuthAdapter(PluginRegistrar* registrar);

private:
    IdentityHost* host_;
    QMetaObject::Connection stateConnection_;
};
