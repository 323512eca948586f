/*
 * Fetches the registration token on request and passes background messages from an event channel
 * to one replaceable handler. Token calls use MethodChannel directly, so their failures are not
 * turned into IdentityException.
 */
#include "core/platform/identity/identity_messaging.h"

#include "engine/event_channel.h"
#include "engine/method_channel.h"

namespace {
const QString kCanalMensajes = QStringLiteral("cobalu/identity/messaging");
const QString kBackground = QStringLiteral("cobalu/identity/messaging/background");
}  // namespace

IdentityMessaging::IdentityMessaging(BinaryMessenger* messenger, QObject* parent)
    : QObject(parent), messenger_(messenger) {}

IdentityMessaging::~IdentityMessaging() = default;

QCoro::Task<QString> IdentityMessaging::getToken() {
    co_return (co_await MethodChannel(messenger_, kCanalMensajes, BinaryMessenger::Side::Application)
                   .invokeMethod(QStringLiteral("getToken"), QVariant()))
        .toString();
}

void IdentityMessaging::onBackgroundMessage(Handler handler) {
    handler_ = std::make_shared<Handler>(std::move(handler));
    // The connected lambda looks up handler_ for each message, so replacing the handler needs no
    // second subscription.
    if (subscription_) return;
    subscription_ = EventChannel(messenger_, kBackground, BinaryMessenger::Side::Application).listen();
    connect(subscription_.get(), &EventSubscription::event, this, [this](const QVariant& value) {
        // This copy keeps the handler alive during the call even if it registers a replacement.
        const std::shared_ptr<Handler> h = handler_;
        if (h && *h) (*h)(value.toMap());
    });
}
