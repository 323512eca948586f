#pragma once
// The raw-printer facility over the "cobalu/line_printer" channels. USB
// printers are the printer devices of a device folder (default /dev/usb, the
// setting USB_PRINTER_DIR); Bluetooth is not available on this machine.

#include "data/services/raw_printer_backend.h"

class BinaryMessenger;

class LinePrinterChannel : public RawPrinterBackend {
public:
    // messenger: none to use the application's (PlatformChannels).
    explicit LinePrinterChannel(BinaryMessenger* messenger = nullptr, QString usbFolder = {});

    const QString& usbFolder() const { return usbFolder_; }
    void setUsbFolder(QString folder) { usbFolder_ = std::move(folder); }
    // The folder of the configuration, else /dev/usb.
    static QString configuredUsbFolder();

    QCoro::Task<std::optional<int>> connect(RawPrinterKind kind, QString target) override;
    QCoro::Task<bool> send(int handle, QByteArray bytes) override;
    QCoro::Task<> disconnect(int handle) override;
    QCoro::Task<> sendNetwork(QString host, int port, QByteArray bytes) override;
    QCoro::Task<QStringList> installedUsbPrinters() override;
    bool bluetoothAvailable() const override { return false; }
    std::unique_ptr<EventSubscription> discover(RawPrinterKind kind) override;

private:
    BinaryMessenger* messengerOrApp() const;
    QCoro::Task<QVariant> call(QString method, QVariantMap args) const;
    BinaryMessenger* messenger_;
    QString usbFolder_;
};
