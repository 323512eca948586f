/*
 * Delivers one block of bytes per call and reports failure by throwing. Network sends are passed
 * straight to the backend, while Bluetooth and USB sends open a handle, send, and close it again
 * on success and failure alike. USB adds steps around that: spooler maintenance and name
 * resolution before connecting, and a job check afterwards.
 */
#include "data/services/printer_transport.h"

#include <QtCore/QDebug>

#include <stdexcept>

#include <QCoro/QCoroTimer>

#include "data/services/raw_printer_backend.h"
#include "data/services/spooler_maintenance.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

namespace {
// Marked noreturn so that code after a failed check can rely on the condition, such as
// dereferencing the handle.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }
}  // namespace

PrinterTransport::PrinterTransport(RawPrinterBackend& backend, SpoolerMaintenance& spooler)
    : backend_(backend), spooler_(spooler) {}

QCoro::Task<> PrinterTransport::sendToNetworkPrinter(QString host, int port, QByteArray bytes) {
    co_await backend_.sendNetwork(host, port, bytes);
}

QCoro::Task<> PrinterTransport::sendToBluetoothPrinter(QString address, QByteArray bytes) {
    const std::optional<int> handle = co_await backend_.connect(RawPrinterKind::bluetooth, address);
    if (!handle) fail(u"No se pudo conectar a la impresora Bluetooth en la dirección "_s + address);
    bool ok = false;
    // The exception is kept and raised later because co_await is not allowed inside a catch
    // handler, and the disconnect has to be awaited first.
    std::exception_ptr error;
    try {
        ok = co_await backend_.send(*handle, bytes);
    } catch (...) {
        error = std::current_exception();
    }
    co_await backend_.disconnect(*handle);
    if (error) std::rethrow_exception(error);
    if (!ok) fail(u"Error al transmitir datos a la impresora Bluetooth"_s);
}

// Three passes from strict to loose, so an exact name wins over a partial one listed earlier. With
// target "caja" and printers "Caja 2" and "CAJA", the result is "CAJA". The system's own spelling
// is returned, and none when no pass matches.
std::optional<QString> PrinterTransport::resolveUsbTarget(const QString& target, const QStringList& installed) {
    for (const QString& n : installed)
        if (n.compare(target, Qt::CaseInsensitive) == 0) return n;
    for (const QString& n : installed)
        if (n.contains(target, Qt::CaseInsensitive) || target.contains(n, Qt::CaseInsensitive)) return n;
    for (const QString& n : installed) {
        const QString bajo = n.toLower();
        if (!bajo.contains(u"onenote"_s) && !bajo.contains(u"pdf"_s) && !bajo.contains(u"xps"_s) && !bajo.contains(u"fax"_s))
            return n;
    }
    return std::nullopt;
}

QCoro::Task<> PrinterTransport::sendToUsbPrinter(QString address, QString name, QByteArray bytes) {
    QString target = address.isEmpty() ? name : address;
    co_await spooler_.selfHeal(target);
    // A failed listing is only logged: the connection is then tried with the target as it was
    // given.
    try {
        const QStringList installed = co_await backend_.installedUsbPrinters();
        if (auto found = resolveUsbTarget(target, installed)) target = *found;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[PrintService] Error resolviendo impresora USB: " + errorText(e);
    }
    const std::optional<int> handle = co_await backend_.connect(RawPrinterKind::usb, target);
    if (!handle) fail(u"No se pudo conectar a la impresora USB: "_s + target);
    std::exception_ptr error;
    try {
        if (!co_await backend_.send(*handle, bytes)) fail(u"Error al transmitir datos a la impresora USB"_s);
        // An accepted send only means that the bytes were handed over, so the job is checked after
        // a pause, while the handle is still open.
        co_await QCoro::sleepFor(std::chrono::milliseconds(kJobCheckDelayMs));
        if (co_await spooler_.lastJobFailed(target))
            fail(u"Windows Spooler reportó error al comunicar con el hardware de la impresora. Verifica que la "
                 "impresora esté encendida y conectada."_s);
    } catch (...) {
        error = std::current_exception();
    }
    co_await backend_.disconnect(*handle);
    if (error) std::rethrow_exception(error);
}
