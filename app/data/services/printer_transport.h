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
    SpoolerMaintenance& spooler() const { return spooler_; }

    // Errors carry the socket's own text.
    QCoro::Task<> sendToNetworkPrinter(QString host, int port, QByteArray bytes);
    QCoro::Task<> sendToBluetoothPrinter(QString address, QByteArray bytes);
    // The target is the address, else the name, resolved against the installed printers.
    QCoro::Task<> sendToUsbPrinter(QString address, QString name, QByteArray bytes);

    // Same name ignoring case, else a name containing the target or contained in
    // it, else the first printer that is none of OneNote, PDF, XPS or fax.
    static std::optional<QString> resolveUsbTarget(const QString& target, const QStringList& installed);
    // Pause between a USB send and the job check.
    static constexpr int kJobCheckDelayMs = 350;

private:
    RawPrinterBackend& backend_;
    SpoolerMaintenance& spooler_;
};
