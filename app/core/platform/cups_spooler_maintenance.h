#pragma once
// Upkeep of the system's print queues around a USB send: before it, the
// target queue's stuck jobs are cancelled and the queue enabled; after it, the
// job's state says whether the queue rejected or aborted it.

#include <chrono>
#include <memory>

#include "data/services/spooler_maintenance.h"

class CupsSpooler;

class CupsSpoolerMaintenance : public SpoolerMaintenance {
public:
    explicit CupsSpoolerMaintenance(std::shared_ptr<CupsSpooler> spooler);

    QCoro::Task<> selfHeal(QString printerName) override;
    // Waits for the job to end, at most the check's bound; a job still
    // waiting then is not a failure.
    QCoro::Task<bool> lastJobFailed(QString printerName) override;
    QCoro::Task<> repairQueues() override;

    void setCheckBound(std::chrono::milliseconds bound) { bound_ = bound; }

private:
    std::shared_ptr<CupsSpooler> spooler_;
    std::chrono::milliseconds bound_{1500};
};
