/*
 * Runs a cupsd of its own for the tests and manages its queues over IPP. The constructor lays out
 * a folder with links to the system's helpers and two shell backends, then tries up to three
 * ports; start() writes the configuration, launches the server and waits until it answers. Only
 * then is server_ set, which makes running() true and gives the queue methods their address. Each
 * of these opens its own connection, sends one request and closes it again. The destructor stops
 * the server while its folder still exists.
 */
#include "private_cupsd.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <cups/cups.h>
#include <unistd.h>

namespace {

// Replaces the whole file, since start() writes the configuration again at each attempt. Readable
// by everyone, so that helpers running as another user can read it too.
bool write(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

// Port 0 lets the system pick a free port. The probe gives it up on return, so it is only likely,
// not certain, to be free when cupsd binds it.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

http_t* connectTo(const QString& server) {
    const qsizetype colon = server.lastIndexOf(u':');
    return httpConnect2(server.left(colon).toUtf8().constData(), server.mid(colon + 1).toInt(), nullptr, AF_INET,
                        HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
}

// Only the path matters for finding the queue; the connection already decides which server is
// asked. The name goes in unescaped, so it must be fit for a URI.
QByteArray printerUri(const QString& name) {
    return "ipp://localhost/printers/" + name.toUtf8();
}

}  // namespace

PrivateCupsd::PrivateCupsd() {
    // Returning here leaves server_ empty, so running() is false and error() tells why.
    if (!dir_.isValid() || !QFile::exists(QStringLiteral("/usr/sbin/cupsd"))) {
        error_ = QStringLiteral("no hay cupsd (/usr/sbin/cupsd): instala el paquete cups");
        return;
    }
    // The jobs' helpers run as "lp" when this runs as root: they must reach the spool.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // The backend folder is a real one while its neighbours become links, so the server finds the
    // test's two backends there and none of the system's.
    for (const char* d : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out", "serverbin/backend"})
        QDir(dir_.path()).mkpath(QString::fromLatin1(d));
    // The system's helpers, and two printers of the test's own: one that writes
    // the job to the file its address names, one that always fails.
    for (const char* d : {"cgi-bin", "daemon", "filter", "monitor", "notifier", "driver"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(d), path(QStringLiteral("serverbin/") + QLatin1String(d)));
    // Writes one backend script. CUPS runs a backend without arguments to list its devices, so the
    // common first line answers that with a description and exits; with a job's arguments the body
    // runs.
    const auto backend = [this](const QString& name, const QByteArray& body) {
        const QString file = path(QStringLiteral("serverbin/backend/") + name);
        write(file, "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct " + name.toUtf8() + " \"" + name.toUtf8() + "\" \"Prueba\"'; exit 0; }\n" + body);
        // Owner only: run as the owner (root stays root), never as another user.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // Removes the scheme from the address: "archivo:/tmp/x" writes to /tmp/x. The job comes from
    // the file in the sixth argument or, without one, from standard input. It is written under a
    // temporary name and then renamed, so a test waiting for the file never sees half a job; a
    // later job to the same address replaces it.
    backend(QStringLiteral("archivo"),
            "dest=\"${DEVICE_URI#archivo:}\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$dest.tmp\"; else cat > \"$dest.tmp\"; fi && mv \"$dest.tmp\" \"$dest\"\n");
    // A failing exit combined with the stop-printer policy leaves the queue stopped, as a dead
    // printer would.
    backend(QStringLiteral("falla"), "echo 'ERROR: la impresora no responde' >&2\nexit 1\n");
    // Busy machines may hand the probed port to someone else before cupsd binds it.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) start(freePort());
}

// Makes one attempt on the given port. On failure it sets error_ and leaves no process running, so
// the constructor can call it again with another port.
bool PrivateCupsd::start(int port) {
    const QByteArray root = dir_.path().toUtf8();
    // Empty for an ordinary user, in which case the SystemGroup line below is left out.
    const QByteArray group = ::geteuid() == 0 ? "root" : "";
    // Requests from the loopback address need no login, which lets addQueue and stopQueue work
    // without a password. MaxLogSize 0 turns log rotation off, so errorLog() finds the whole log
    // in one file.
    write(path(QStringLiteral("etc/cupsd.conf")),
          "Listen 127.0.0.1:" + QByteArray::number(port) + "\n"
          "ServerName 127.0.0.1\nBrowsing No\nBrowseLocalProtocols none\nDefaultAuthType None\n"
          "DefaultEncryption Never\nWebInterface No\nLogLevel info\nMaxLogSize 0\nErrorPolicy stop-printer\n"
          "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
          "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
          "  <Limit All>\n    Order deny,allow\n    Allow from 127.0.0.1\n  </Limit>\n</Policy>\n");
    // Whatever the server writes goes under the temporary folder; only DataDir points to the
    // system's own files.
    QByteArray files = "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nTempDir " + root +
                       "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\n"
                       "ServerBin " + root + "/serverbin\nDataDir /usr/share/cups\n"
                       "ErrorLog " + root + "/log/error_log\nAccessLog " + root + "/log/access_log\n"
                       "PageLog " + root + "/log/page_log\nPrintcap " + root + "/printcap\nLogFilePerm 0644\n";
    if (!group.isEmpty()) files += "SystemGroup " + group + "\n";
    write(path(QStringLiteral("etc/cups-files.conf")), files);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground and remains the child of process_; otherwise its
    // state, output and termination could not be followed here.
    process_.start(QStringLiteral("/usr/sbin/cupsd"),
                   {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("etc/cupsd.conf")), QStringLiteral("-s"),
                    path(QStringLiteral("etc/cups-files.conf"))});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd no arrancó: ") + process_.errorString();
        return false;
    }
    // Ready once the port takes connections.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A server that has already exited, for instance because the port was taken, ends the wait
        // at once and not after the full 30 seconds.
        if (process_.state() != QProcess::Running) break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(500)) {
            server_ = QStringLiteral("127.0.0.1:%1").arg(port);
            return true;
        }
        // Woken early by the server's output or its exit.
        process_.waitForReadyRead(50);
    }
    error_ = QStringLiteral("cupsd no quedó escuchando: ") + QString::fromLocal8Bit(process_.readAll()) + errorLog();
    process_.kill();
    // The process must be gone before the next attempt, as a QProcess that is still running can't
    // be started again.
    process_.waitForFinished(5000);
    return false;
}

// Asks politely first and kills only after 10 seconds. This body runs before the members are
// destroyed, so the folder is removed after the server has stopped writing to it.
PrivateCupsd::~PrivateCupsd() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString PrivateCupsd::errorLog() const {
    QFile f(path(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The same request creates a queue or changes an existing one.
bool PrivateCupsd::addQueue(const QString& name, const QString& deviceUri, bool enable) {
    http_t* http = connectTo(server_);
    if (!http) return false;
    ipp_t* r = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.toUtf8().constData());
    // Without these two attributes the request says nothing about the state, so changing the
    // address of a stopped queue does not restart it.
    if (enable) {
        ippAddBoolean(r, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(r, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    }
    ippAddString(r, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-error-policy", nullptr, "stop-printer");
    // cupsDoRequest frees the request itself; only the answer, which may be null, is left to
    // delete.
    ipp_t* answer = cupsDoRequest(http, r, "/admin/");
    // The successful IPP codes are the lowest ones and this is the last of them, so anything above
    // it is a refusal. A missing answer counts as one as well.
    const bool ok = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (!ok) error_ = QString::fromUtf8(cupsLastErrorString());
    ippDelete(answer);
    httpClose(http);
    return ok;
}

// Unlike addQueue, a failure here is told only by the result; error() stays as it was.
bool PrivateCupsd::stopQueue(const QString& name) {
    http_t* http = connectTo(server_);
    if (!http) return false;
    ipp_t* r = ippNewRequest(IPP_OP_PAUSE_PRINTER);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* answer = cupsDoRequest(http, r, "/admin/");
    const bool ok = answer && ippGetStatusCode(answer) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(answer);
    httpClose(http);
    return ok;
}

int PrivateCupsd::queueState(const QString& name) const {
    http_t* http = connectTo(server_);
    if (!http) return 0;
    ipp_t* r = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t* answer = cupsDoRequest(http, r, "/");
    // Stays 0 when there is no answer or the answer lacks the attribute, as for a queue that
    // doesn't exist; a failed connection has already returned 0 above.
    int state = 0;
    if (ipp_attribute_t* a = answer ? ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM) : nullptr)
        state = ippGetInteger(a, 0);
    ippDelete(answer);
    httpClose(http);
    return state;
}
