/*
 * Routes print work either to a spooler queue or to the wrapped device backend. connect() makes
 * the choice, and the handle it returns carries that choice on: send() and disconnect() look it up
 * in queues_ and pass unknown handles to the devices. Network printing, Bluetooth and discovery go
 * straight through.
 */
#include "core/platform/cups_printer_backend.h"

#include <QtCore/QDebug>

#include "core/platform/cups_spooler.h"
#include "engine/event_channel.h"

CupsPrinterBackend::CupsPrinterBackend(std::shared_ptr<RawPrinterBackend> devices, std::shared_ptr<CupsSpooler> spooler)
    : devices_(std::move(devices)), spooler_(std::move(spooler)) {}

QCoro::Task<std::optional<int>> CupsPrinterBackend::connect(RawPrinterKind kind, QString target) {
    if (kind == RawPrinterKind::usb) {
        for (const QString& q : spooler_->queues()) {
            // Names match in any letter case, but the spooler's own spelling is stored for
            // printing. Nothing is opened here; the handle is just an entry in queues_.
            if (q.compare(target, Qt::CaseInsensitive) != 0) continue;
            // Queue handles count up from 1 << 20, so 1048576, then 1048577. They must stay apart
            // from device handles, because send() looks in queues_ first.
            const int handle = nextHandle_++;
            queues_.insert(handle, q);
            co_return handle;
        }
    }
    co_return co_await devices_->connect(kind, target);
}

QCoro::Task<bool> CupsPrinterBackend::send(int handle, QByteArray bytes) {
    const auto it = queues_.constFind(handle);
    if (it == queues_.cend()) co_return co_await devices_->send(handle, bytes);
    QString error;
    const int job = spooler_->printRaw(*it, bytes, &error);
    // A job number of zero or less means the queue refused the job; the reason is only logged, and
    // the caller gets false.
    if (job <= 0) qDebug().noquote() << "[PrintService] La cola" << *it << "no aceptó el trabajo:" << error;
    co_return job > 0;
}

QCoro::Task<> CupsPrinterBackend::disconnect(int handle) {
    if (queues_.remove(handle)) co_return;
    co_await devices_->disconnect(handle);
}

QCoro::Task<> CupsPrinterBackend::sendNetwork(QString host, int port, QByteArray bytes) {
    co_await devices_->sendNetwork(host, port, bytes);
}

QCoro::Task<QStringList> CupsPrinterBackend::installedUsbPrinters() {
    QStringList all = spooler_->queues();
    QStringList devices;
    try {
        devices = co_await devices_->installedUsbPrinters();
    } catch (const std::exception& e) {
        // The queues still serve when the device folder cannot be read.
        if (all.isEmpty()) throw;
        qDebug().noquote() << "[PrintService] No se pudieron leer los dispositivos USB:" << e.what();
    }
    // A queue "EPSON" and a device "epson" yield one entry, the queue, which is also what
    // connect() would pick for that name.
    for (const QString& d : devices)
        if (!all.contains(d, Qt::CaseInsensitive)) all.append(d);
    co_return all;
}

bool CupsPrinterBackend::bluetoothAvailable() const { return devices_->bluetoothAvailable(); }

std::unique_ptr<EventSubscription> CupsPrinterBackend::discover(RawPrinterKind kind) { return devices_->discover(kind); }
