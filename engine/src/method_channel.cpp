/*
 * Sends method calls over a messenger and serves them on the other end. A caller encodes method
 * and arguments, awaits the reply bytes and decodes the envelope, which yields the value or
 * throws; a handler gets the decoded call and a MethodResult that writes the reply. An empty reply
 * means that nobody implements the method.
 */
#include "engine/method_channel.h"

#include <QtCore/QDebug>

#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

MethodChannel::MethodChannel(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side)
    : messenger_(messenger), name_(std::move(name)), side_(side) {}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) const {
    return awaitReply(messenger_, side_, name_, StandardMethodCodec::encodeMethodCall({method, arguments}),
                      QStringLiteral("No implementation found for method %1 on channel %2").arg(method, name_));
}

// Takes its strings and bytes by value so that the coroutine frame owns them while suspended; the
// channel object may be gone by then.
QCoro::Task<QVariant> MethodChannel::awaitReply(BinaryMessenger* messenger, BinaryMessenger::Side side, QString channel,
                                                QByteArray message, QString what) {
    const QByteArray reply = co_await messenger->sendAsync(side, channel, message);
    co_return StandardMethodCodec::decodeEnvelope(reply, what);
}

void MethodChannel::setMethodCallHandler(Handler handler) const {
    if (!handler) {
        messenger_->setMessageHandler(side_, name_, {});
        return;
    }
    const QString name = name_;
    messenger_->setMessageHandler(side_, name_, [handler, name](const QByteArray& message, BinaryMessenger::Reply reply) {
        MethodResult result(reply);
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
            result.error(QStringLiteral("codec"), QString::fromUtf8(e.what()));
            return;
        }
        try {
            // Covers only what is thrown before the handler returns. If the result was already
            // answered, the error() below changes nothing.
            handler(call, result);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[Engine]" << name << call.method << "falló:" << e.what();
            result.error(QStringLiteral("error"), QString::fromUtf8(e.what()));
        }
    });
}
