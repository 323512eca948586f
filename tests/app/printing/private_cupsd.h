#pragma once
// A print system of the test's own: cupsd on a loopback port of its choosing,
// with its configuration, spool and logs in a temporary folder (never the
// machine's). Works as root (jobs' helpers then run as the "lp" user) and as
// any other user.

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();

    bool running() const { return !server_.isEmpty(); }
    // Why it could not start.
    const QString& error() const { return error_; }
    // "127.0.0.1:<port>"
    const QString& server() const { return server_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A raw queue sending its jobs to `deviceUri`: "archivo:<path>" writes each job
    // to that file, "falla:" fails every job. False with error() when refused.
    // `enable`: accepting and idle; otherwise a stopped queue stays stopped.
    bool addQueue(const QString& name, const QString& deviceUri, bool enable = true);
    // Pauses the queue, as a jammed printer leaves it.
    bool stopQueue(const QString& name);
    // printer-state of the queue (3 idle, 4 processing, 5 stopped; 0 when unknown).
    int queueState(const QString& name) const;
    QString errorLog() const;

private:
    bool start(int port);
    QTemporaryDir dir_;
    QProcess process_;
    QString server_;
    QString error_;
};
