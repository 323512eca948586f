#pragma once
// The raw-printer facility: per connection kind, connect to a target, send
// bytes and disconnect, each reporting only whether it worked; plus network
// sends, the installed USB printers and the discovery streams.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class EventSubscription;

enum class RawPrinterKind { usb, bluetooth };

class RawPrinterBackend {
public:
    virtual ~RawPrinterBackend() = default;

    // A connection handle, or none when the target could not be opened.
    virtual QCoro::Task<std::optional<int>> connect(RawPrinterKind kind, QString target) = 0;
    virtual QCoro::Task<bool> send(int handle, QByteArray bytes) = 0;
    virtual QCoro::Task<> disconnect(int handle) = 0;

    // TCP: connect within 5 s, write, flush and close; raises the socket's error.
    virtual QCoro::Task<> sendNetwork(QString host, int port, QByteArray bytes) = 0;
    // Names of the USB printers installed on this machine, in the system's order.
    virtual QCoro::Task<QStringList> installedUsbPrinters() = 0;
    virtual bool bluetoothAvailable() const = 0;
    // Devices as they are found ({name, address} maps); none when discovery cannot run.
    virtual std::unique_ptr<EventSubscription> discover(RawPrinterKind kind) = 0;
};
