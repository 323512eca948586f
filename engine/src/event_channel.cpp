/*
 * Carries a stream of events over a messenger channel. The receiving side calls listen(), which
 * installs a handler for incoming events and then sends a listen call; the sending side answers it
 * in setStreamHandler() by handing an EventSink to onListen. Each event is a success or error
 * envelope on the same channel name, and an empty message ends the stream. The subscription turns
 * these messages into signals until it is cancelled or destroyed.
 */
#include "engine/event_channel.h"

#include <QtCore/QPointer>

#include "engine/standard_message_codec.h"
#include "engine/platform_exception.h"
#include "engine/standard_method_codec.h"

EventSink::EventSink(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side)
    : messenger_(messenger), name_(std::move(name)), side_(side) {}

void EventSink::success(const QVariant& event) const {
    messenger_->send(side_, name_, StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const QString& code, const QString& message, const QVariant& details) const {
    messenger_->send(side_, name_, StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void EventSink::endOfStream() const {
    messenger_->send(side_, name_, QByteArray());
}

EventChannel::EventChannel(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side)
    : messenger_(messenger), name_(std::move(name)), side_(side) {}

void EventChannel::setStreamHandler(StreamHandler handler) const {
    // Copies for the closure, which outlives this call and must not refer to a channel object that
    // may be a temporary.
    auto* messenger = messenger_;
    const QString name = name_;
    const auto side = side_;
    auto shared = std::make_shared<StreamHandler>(std::move(handler));
    messenger_->setMessageHandler(side_, name_, [messenger, name, side, shared](const QByteArray& message, BinaryMessenger::Reply reply) {
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
            reply(StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("codec"), QString::fromUtf8(e.what())));
            return;
        }
        if (call.method == QLatin1String("listen")) {
            auto sink = std::make_shared<EventSink>(messenger, name, side);
            // An empty string from onListen means success; other text becomes the error reply. The
            // sink may already send events before this reply goes out.
            const QString err = shared->onListen ? shared->onListen(call.arguments, sink) : QString();
            if (err.isEmpty()) reply(StandardMethodCodec::encodeSuccessEnvelope({}));
            else reply(StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("error"), err));
        } else if (call.method == QLatin1String("cancel")) {
            if (shared->onCancel) shared->onCancel(call.arguments);
            reply(StandardMethodCodec::encodeSuccessEnvelope({}));
        } else {
            reply(QByteArray());
        }
    });
}

EventSubscription::EventSubscription(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side)
    : messenger_(messenger), name_(std::move(name)), side_(side) {}

// Dropping the subscription stops the stream, so whoever gets the pointer from listen() has to
// keep it.
EventSubscription::~EventSubscription() { cancel(); }

void EventSubscription::cancel() {
    if (!active_ || !messenger_) return;
    active_ = false;
    // The handler goes first, so that no event is delivered while the other side handles the
    // cancel call.
    messenger_->setMessageHandler(side_, name_, {});
    messenger_->send(side_, name_, StandardMethodCodec::encodeMethodCall({QStringLiteral("cancel"), {}}));
}

std::unique_ptr<EventSubscription> EventChannel::listen(const QVariant& arguments) const {
    std::unique_ptr<EventSubscription> sub(new EventSubscription(messenger_, name_, side_));
    QPointer<EventSubscription> guard(sub.get());
    // Events come back on the same channel name, addressed to this side.
    messenger_->setMessageHandler(side_, name_, [guard](const QByteArray& message, BinaryMessenger::Reply reply) {
        reply(QByteArray());
        if (!guard) return;
        if (message.isEmpty()) {
            Q_EMIT guard->done();
            return;
        }
        try {
            // The text for a missing plugin can stay empty, because empty messages were handled
            // above.
            const QVariant value = StandardMethodCodec::decodeEnvelope(message, QString());
            Q_EMIT guard->event(value);
        } catch (const PlatformException& e) {
            Q_EMIT guard->error(e.code, e.message, e.details);
        } catch (const std::exception&) {
        }
    });
    // Sent after the handler is in place, or the first event could arrive unheard.
    messenger_->send(side_, name_, StandardMethodCodec::encodeMethodCall({QStringLiteral("listen"), arguments}));
    return sub;
}
