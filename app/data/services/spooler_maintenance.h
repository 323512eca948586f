#pragma once
// Upkeep of a system print queue around a USB send. With no queue between this
// program and a USB printer device every step does nothing; a system with a
// spooler repairs only the target printer, whose name reaches it as a value,
// never inside a command text.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

class SpoolerMaintenance {
public:
    virtual ~SpoolerMaintenance() = default;
    // Never fails.
    virtual QCoro::Task<> selfHeal(QString printerName) { Q_UNUSED(printerName); co_return; }
    // True when the queue reports the last job in error.
    virtual QCoro::Task<bool> lastJobFailed(QString printerName) { Q_UNUSED(printerName); co_return false; }
    // The USB scan's repair: every stopped queue enabled again. Never fails.
    virtual QCoro::Task<> repairQueues() { co_return; }
};
