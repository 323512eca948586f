#pragma once
// The system's print queues (CUPS) over IPP: the queues, raw jobs, a job's
// state, and the upkeep of a queue (stuck jobs cancelled, a stopped or
// rejecting queue enabled). Each call opens its own connection with short
// time limits; a server that does not answer reads as no queues.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class CupsSpooler {
public:
    enum class JobState { pending, completed, failed, unknown };

    // server: "host:port"; empty for the system's (CUPS_SERVER, client.conf, local socket).
    explicit CupsSpooler(QString server = {});

    const QString& server() const { return server_; }
    QStringList queues() const;
    bool hasQueue(const QString& name) const;
    // Sends a raw job; its id, or 0 with the reason in `error`.
    int printRaw(const QString& queue, const QByteArray& bytes, QString* error = nullptr);
    JobState jobState(int jobId) const;
    // The job this object last sent to the queue (0: none).
    int lastJob(const QString& queue) const { return lastJobs_.value(queue.toLower()); }
    // The queue is stopped (paused, or stopped by a failed job).
    bool queueStopped(const QString& queue) const;
    // Cancels the queue's stuck jobs (stopped or held, and every unfinished one
    // of a stopped queue); how many.
    int cancelStuckJobs(const QString& queue) const;
    // Resumes a stopped queue and makes it accept jobs; false when it could not.
    bool enableQueue(const QString& queue) const;
    // The same for every stopped or rejecting queue.
    void enableStoppedQueues() const;

private:
    QString server_;
    QHash<QString, int> lastJobs_;
};
