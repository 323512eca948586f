/*
 * Asks the platform side for the current connection kinds over a method channel, and relays later
 * changes from an event channel as changed().
 */
#include "core/platform/connectivity.h"

#include "core/platform/platform_channels.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"

Connectivity::Connectivity(QObject* parent) : QObject(parent) {}
Connectivity::~Connectivity() = default;

QCoro::Task<QStringList> Connectivity::check() {
    const QVariant r = co_await PlatformChannels::channel(QStringLiteral("cobalu/connectivity")).invokeMethod(QStringLiteral("check"));
    // A reply that cannot be converted to a list becomes an empty one, which isOnline() counts as
    // offline.
    co_return r.toStringList();
}

void Connectivity::listen() {
    // A second call keeps the existing subscription; without a messenger nothing is stored, so a
    // later call can still subscribe.
    if (subscription_ || !PlatformChannels::messenger()) return;
    subscription_ = EventChannel(PlatformChannels::messenger(), QStringLiteral("cobalu/connectivity/status"),
                                 BinaryMessenger::Side::Application).listen();
    connect(subscription_.get(), &EventSubscription::event, this,
            [this](const QVariant& value) { Q_EMIT changed(value.toStringList()); });
}
