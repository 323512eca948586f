#pragma once
// The last step of every printed document: one block of printer bytes to one
// printer, by network, USB device or Bluetooth. No connection stays open
// between documents.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class RawPrinterBackend;
class SpoolerMaintenance;

class PrinterTransport {
public:
    PrinterTransport(RawPrinterBackend& backend, SpoolerMaintenance& spooler);

    RawPrinterBackend& backend() const { return backend_; }

    // Errors carry the socket's own text.
    QCoro::Task<> sendToNetworkPrinter(QString host, int port, QByteArray bytes);
    QCoro::Task<> sendToBluetoothPrinter(QString address, QByteArray bytes);
    // The target is the address, else the name, resolved against the installed printers.
    QCoro::Task<> sendToUsbPrinter(QString address, QString name, QByteArray bytes);

    // Same name ignoring case, else a name containing the target or contained in it.
    // No other printer is taken: unrelated printers never receive raw bytes.
    static std::optional<QString> resolveUsbTarget(const QString& target, const QStringList& installed);

private:
    RawPrinterBackend& backend_;
    SpoolerMaintenance& spooler_;
};
