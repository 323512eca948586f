/*
 * Translates the raw-printer interface into calls on a method channel, plus an event channel for
 * discovery. A connection is an integer handle: connect() obtains it, send() uses it and
 * disconnect() gives it back, while sendNetwork() takes host and port and needs no handle. Apart
 * from sendNetwork(), which rewrites platform errors, the calls let channel exceptions reach the
 * caller.
 */
#include "core/platform/line_printer_channel.h"

#include <stdexcept>

#include "core/config/env_config.h"
#include "core/platform/platform_channels.h"
#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_exception.h"

using namespace Qt::StringLiterals;

namespace {
const QString kCanalImpresoraLinea = u"cobalu/line_printer"_s;
const QString kDiscovery = u"cobalu/line_printer/discovery"_s;
}  // namespace

LinePrinterChannel::LinePrinterChannel(BinaryMessenger* messenger, QString usbFolder)
    : messenger_(messenger), usbFolder_(usbFolder.isEmpty() ? configuredUsbFolder() : std::move(usbFolder)) {}

// Spaces around the configured folder are trimmed; without a configuration or a value the fallback
// applies.
QString LinePrinterChannel::configuredUsbFolder() {
    if (const EnvConfig* env = EnvConfig::current())
        if (auto v = env->nonBlank(u"USB_PRINTER_DIR"_s)) return v->trimmed();
    return u"/dev/usb"_s;
}

// Looked up on each use, so an object built before the application's messenger is set works once
// it is there.
BinaryMessenger* LinePrinterChannel::messengerOrApp() const {
    return messenger_ ? messenger_ : PlatformChannels::messenger();
}

QCoro::Task<QVariant> LinePrinterChannel::call(QString method, QVariantMap args) const {
    BinaryMessenger* m = messengerOrApp();
    // Thrown inside a coroutine, so the caller meets this error when awaiting the task.
    if (!m) throw std::runtime_error("El servicio de impresión no está disponible");
    co_return co_await MethodChannel(m, kCanalImpresoraLinea, BinaryMessenger::Side::Application).invokeMethod(method, args);
}

QCoro::Task<std::optional<int>> LinePrinterChannel::connect(RawPrinterKind kind, QString target) {
    QVariantMap args;
    args.insert(u"kind"_s, kind == RawPrinterKind::usb ? u"usb"_s : u"bluetooth"_s);
    args.insert(u"target"_s, target);
    args.insert(u"folder"_s, usbFolder_);
    const QVariant r = co_await call(u"connect"_s, args);
    // A boolean or an absent reply means no connection. It must be tested before toInt(), which
    // would turn false into 0 and make it look like a handle.
    if (r.typeId() == QMetaType::Bool || !r.isValid()) co_return std::nullopt;
    co_return r.toInt();
}

QCoro::Task<bool> LinePrinterChannel::send(int handle, QByteArray bytes) {
    QVariantMap args;
    args.insert(u"handle"_s, handle);
    args.insert(u"bytes"_s, bytes);
    const QVariant r = co_await call(u"send"_s, args);
    co_return r.toBool();
}

QCoro::Task<> LinePrinterChannel::disconnect(int handle) {
    QVariantMap args;
    args.insert(u"handle"_s, handle);
    co_await call(u"disconnect"_s, args);
}

QCoro::Task<> LinePrinterChannel::sendNetwork(QString host, int port, QByteArray bytes) {
    // Only platform errors are rewritten; the error for a missing messenger passes through as it
    // is.
    try {
        QVariantMap args;
        args.insert(u"host"_s, host);
        args.insert(u"port"_s, port);
        args.insert(u"bytes"_s, bytes);
        co_await call(u"sendNetwork"_s, args);
    } catch (const PlatformException& e) {
        // The socket's own text is the message the caller shows.
        throw std::runtime_error(e.message.toStdString());
    }
}

QCoro::Task<QStringList> LinePrinterChannel::installedUsbPrinters() {
    QVariantMap args;
    args.insert(u"folder"_s, usbFolder_);
    const QVariant r = co_await call(u"listUsb"_s, args);
    co_return r.toStringList();
}

// Without a messenger this answers null instead of throwing as call() does, so callers must check
// the pointer. The caller owns the subscription.
std::unique_ptr<EventSubscription> LinePrinterChannel::discover(RawPrinterKind kind) {
    BinaryMessenger* m = messengerOrApp();
    if (!m) return nullptr;
    return EventChannel(m, kDiscovery, BinaryMessenger::Side::Application)
        .listen(QVariantMap{{u"kind"_s, kind == RawPrinterKind::usb ? u"usb"_s : u"bluetooth"_s}, {u"folder"_s, usbFolder_}});
}
