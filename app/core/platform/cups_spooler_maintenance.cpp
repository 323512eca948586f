/*
 * Runs queue upkeep through a shared CupsSpooler, matching printer names without regard to case
 * and then using the server's spelling. The spooler calls block; only the pause between two polls
 * in lastJobFailed suspends. That check relies on the job id remembered by the spooler, so the
 * print must have gone through the same CupsSpooler object.
 */
#include "core/platform/cups_spooler_maintenance.h"

#include <QtCore/QElapsedTimer>

#include <QCoro/QCoroTimer>

#include "core/platform/cups_spooler.h"

using namespace std::chrono_literals;

CupsSpoolerMaintenance::CupsSpoolerMaintenance(std::shared_ptr<CupsSpooler> spooler) : spooler_(std::move(spooler)) {}

QCoro::Task<> CupsSpoolerMaintenance::selfHeal(QString printerName) {
    if (printerName.isEmpty()) co_return;
    const QStringList queues = spooler_->queues();
    for (const QString& q : queues) {
        if (q.compare(printerName, Qt::CaseInsensitive) != 0) continue;
        // Must come before enableQueue: once the queue is resumed, its pending jobs no longer
        // count as stuck and would print.
        spooler_->cancelStuckJobs(q);
        spooler_->enableQueue(q);
    }
}

QCoro::Task<bool> CupsSpoolerMaintenance::lastJobFailed(QString printerName) {
    QString queue;
    for (const QString& q : spooler_->queues())
        if (q.compare(printerName, Qt::CaseInsensitive) == 0) queue = q;
    const int job = queue.isEmpty() ? 0 : spooler_->lastJob(queue);
    if (job <= 0) co_return false;
    QElapsedTimer elapsed;
    elapsed.start();
    // Polls at least once, since the bound is tested after the state. With 1500 ms and 50 ms
    // pauses that is about 30 polls at most, fewer as the requests take time themselves. An
    // unknown state ends the wait as not failed.
    for (;;) {
        const CupsSpooler::JobState state = spooler_->jobState(job);
        if (state == CupsSpooler::JobState::failed) co_return true;
        if (state != CupsSpooler::JobState::pending) co_return false;
        // A queue that stopped on this job keeps it waiting: the printer refused it.
        if (spooler_->queueStopped(queue)) co_return true;
        if (elapsed.elapsed() >= bound_.count()) co_return false;
        co_await QCoro::sleepFor(50ms);
    }
}

QCoro::Task<> CupsSpoolerMaintenance::repairQueues() {
    spooler_->enableStoppedQueues();
    co_return;
}
