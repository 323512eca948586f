/*
 * Follows one database node in two steps: the constructor starts open(), which asks the host to
 * observe the path and gets a channel name, then listens on that channel and relays its events as
 * signals. The object may be cancelled or destroyed while the name is awaited, so open() checks
 * both before touching its members.
 */
#include "core/platform/identity/database_value_listener.h"

#include <QPointer>

#include "core/platform/identity/identity_channel_call.h"
#include "core/platform/identity/identity_exception.h"
#include "engine/event_channel.h"

DatabaseValueListener::DatabaseValueListener(BinaryMessenger* messenger, QString path, QObject* parent)
    : QObject(parent), messenger_(messenger), path_(std::move(path)) {
    open();
}

// Defined here because unique_ptr needs the full EventSubscription type, which the header only
// forward-declares.
DatabaseValueListener::~DatabaseValueListener() = default;

void DatabaseValueListener::cancel() {
    // Set before the early return: when no subscription exists yet, this flag is what tells open()
    // to stop.
    cancelled_ = true;
    if (!subscription_) return;
    // May run inside one of the subscription's own signals.
    subscription_->cancel();
    // deleteLater keeps the sender alive until its signal has returned; release() also makes a
    // second cancel() a no-op.
    subscription_.release()->deleteLater();
}

QCoro::Task<> DatabaseValueListener::open() {
    // Copies for use after the await, when `this` may be gone; the messenger itself must still
    // exist.
    QPointer<DatabaseValueListener> self(this);
    BinaryMessenger* messenger = messenger_;
    QString channel;
    QVariantMap args;
    args.insert(QStringLiteral("path"), path_);
    try {
        channel = (co_await IdentityChannelCall::invoke(messenger, QStringLiteral("cobalu/identity/database"),
                                                        QStringLiteral("observe"), std::move(args)))
                      .toString();
    } catch (const IdentityException& e) {
        if (self && !cancelled_) Q_EMIT error(e.code, e.message);
        co_return;
    }
    if (!self || cancelled_) {
        // Nobody wants it any more: open and close it so the host frees it.
        EventChannel(messenger, channel, BinaryMessenger::Side::Application).listen().reset();
        co_return;
    }
    subscription_ = EventChannel(messenger_, channel, BinaryMessenger::Side::Application).listen();
    connect(subscription_.get(), &EventSubscription::event, this, [this](const QVariant& v) { Q_EMIT value(v); });
    connect(subscription_.get(), &EventSubscription::error, this,
            [this](const QString& code, const QString& message, const QVariant&) {
                Q_EMIT error(code, message);
                cancel();
            });
}
