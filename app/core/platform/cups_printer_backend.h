#pragma once
// USB and system printers through the system's print queues: a target that
// names a queue gets a raw job there; anything else (printer devices, network,
// Bluetooth, discovery) goes to the device facility underneath.

#include <QtCore/QHash>

#include <memory>

#include "data/services/raw_printer_backend.h"

class CupsSpooler;

class CupsPrinterBackend : public RawPrinterBackend {
public:
    CupsPrinterBackend(std::shared_ptr<RawPrinterBackend> devices, std::shared_ptr<CupsSpooler> spooler);

    QCoro::Task<std::optional<int>> connect(RawPrinterKind kind, QString target) override;
    QCoro::Task<bool> send(int handle, QByteArray bytes) override;
    QCoro::Task<> disconnect(int handle) override;
    QCoro::Task<> sendNetwork(QString host, int port, QByteArray bytes) override;
    // The queues first, then the printer devices not named like one.
    QCoro::Task<QStringList> installedUsbPrinters() override;
    bool bluetoothAvailable() const override;
    std::unique_ptr<EventSubscription> discover(RawPrinterKind kind) override;

private:
    static constexpr int kFirstQueueHandle = 1 << 20;
    std::shared_ptr<RawPrinterBackend> devices_;
    std::shared_ptr<CupsSpooler> spooler_;
    QHash<int, QString> queues_;  // open handles on queues
    int nextHandle_ = kFirstQueueHandle;
};
