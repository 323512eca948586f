/*
 * Routes each message to the handler registered for its channel on the opposite side, using one
 * table per side. A send waits for one turn of the event loop, and its reply for another. The
 * coroutine form wraps the same path and turns the reply into a signal it can await.
 */
#include "engine/binary_messenger.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

#include "reply_waiter.h"

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

void BinaryMessenger::setMessageHandler(Side receiver, const QString& channel, Handler handler) {
    auto& table = receiver == Side::Application ? appHandlers_ : platformHandlers_;
    if (handler) table.insert(channel, std::move(handler));
    else table.remove(channel);
}

bool BinaryMessenger::hasHandler(Side receiver, const QString& channel) const {
    const auto& table = receiver == Side::Application ? appHandlers_ : platformHandlers_;
    return table.contains(channel);
}

void BinaryMessenger::send(Side sender, const QString& channel, const QByteArray& message, Reply reply) {
    const Side receiver = sender == Side::Application ? Side::Platform : Side::Application;
    QPointer<BinaryMessenger> self(this);
    QTimer::singleShot(0, this, [self, receiver, channel, message, reply = std::move(reply)]() {
        if (!self) return;
        // The lookup happens at delivery, so a handler registered after send() but before this
        // turn still gets the message.
        const auto& table = receiver == Side::Application ? self->appHandlers_ : self->platformHandlers_;
        const auto it = table.constFind(channel);
        // The reply is delivered once, from the event loop.
        auto once = std::make_shared<bool>(false);
        Reply deliver = [self, reply, once](const QByteArray& bytes) {
            if (*once) return;
            *once = true;
            if (!reply) return;
            QTimer::singleShot(0, self.data(), [reply, bytes]() { reply(bytes); });
        };
        if (it == table.constEnd()) {
            deliver(QByteArray());
            return;
        }
        // A copy, so the handler may replace or remove itself while it runs.
        Handler handler = it.value();
        handler(message, deliver);
    });
}

QCoro::Task<QByteArray> BinaryMessenger::sendAsync(Side sender, QString channel, QByteArray message) {
    auto* waiter = new ReplyWaiter();
    QPointer<ReplyWaiter> guard(waiter);
    auto pending = qCoro(waiter, &ReplyWaiter::replied);
    send(sender, channel, message, [guard](const QByteArray& bytes) {
        if (guard) Q_EMIT guard->replied(bytes);
    });
    const QByteArray bytes = co_await std::move(pending);
    // Deferred because the coroutine may be resuming from inside this object's own signal.
    waiter->deleteLater();
    co_return bytes;
}
