/*
 * Talks to a CUPS server with IPP requests to list queues, send raw documents, read job states,
 * cancel stuck jobs and enable queues. A call gets its connection from connectTo, builds an IPP
 * message, sends it and reads the attributes of the answer. Connections and messages sit in
 * unique_ptrs, and a request is released only to cupsDoRequest, which frees it. Apart from the
 * server name, the one thing kept between calls is the last job id per queue, stored by printRaw.
 */
#include "core/platform/cups_spooler.h"

#include <cups/cups.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, as httpConnect2 takes them; kIoSeconds is in seconds because httpSetTimeout wants
// a double in that unit.
constexpr int kConnectMs = 3000;
constexpr double kIoSeconds = 10.0;

struct HttpDeleter {
    void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpDeleter>;

struct IppDeleter {
    void operator()(ipp_t* r) const { ippDelete(r); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// Splits at the last colon: "printhost:8631" gives host "printhost" and port 8631, while plain
// "printhost" keeps ippPort(). A failed connection comes back as an empty Http, which must be
// tested before a request is sent: CUPS takes a null http_t as its default connection, so the
// request could reach another server than the one asked for.
Http connectTo(const QString& server) {
    QByteArray host;
    int port = ippPort();
    if (server.isEmpty()) {
        host = cupsServer();
    } else {
        const qsizetype colon = server.lastIndexOf(u':');
        host = (colon > 0 ? server.left(colon) : server).toUtf8();
        if (colon > 0) port = server.mid(colon + 1).toInt();
    }
    http_t* h = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, kConnectMs, nullptr);
    if (h) httpSetTimeout(h, kIoSeconds, nullptr, nullptr);
    return Http(h);
}

// The host part is localhost whatever server is connected: the connection decides where the
// request goes, and the path ("/printers/Caja" for the queue "Caja") names the queue.
QByteArray printerUri(const QString& queue) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.toUtf8().constData());
    return QByteArray(uri);
}

Ipp request(ipp_op_t op, const QString& queue) {
    Ipp r(ippNewRequest(op));
    // IPP wants the target URI right after the charset and language, which ippNewRequest has
    // already written, so this stays the first attribute added.
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).constData());
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return r;
}

struct QueueInfo {
    QString name;
    int state = 0;
    bool accepting = true;
};

// The answer is one flat run of attributes in which a nameless one separates the groups. A
// separator closes the queue gathered so far; the leading operation group has no printer-name and
// is dropped. With queues A and B, A is appended at the separator before B, and B after the loop.
QList<QueueInfo> listQueues(http_t* http) {
    QList<QueueInfo> out;
    if (!http) return out;
    Ipp r(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
    static const char* const wanted[] = {"printer-name", "printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    Ipp answer(cupsDoRequest(http, r.release(), "/"));
    if (!answer) return out;
    QueueInfo current;
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
        if (!ippGetName(a)) {
            if (!current.name.isEmpty()) out.append(current);
            current = {};
            continue;
        }
        const QByteArray name = ippGetName(a);
        if (name == "printer-name") current.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (name == "printer-state") current.state = ippGetInteger(a, 0);
        else if (name == "printer-is-accepting-jobs") current.accepting = ippGetBoolean(a, 0);
    }
    if (!current.name.isEmpty()) out.append(current);
    return out;
}

// Both requests are sent even when the first fails, because the call stands before the `ok &&`
// test; true needs both to succeed.
bool enable(http_t* http, const QString& queue) {
    bool ok = true;
    for (ipp_op_t op : {IPP_OP_RESUME_PRINTER, IPP_OP_CUPS_ACCEPT_JOBS}) {
        Ipp answer(cupsDoRequest(http, request(op, queue).release(), "/admin/"));
        // IPP success codes run from 0 to IPP_STATUS_OK_EVENTS_COMPLETE; a higher code is an
        // error.
        ok = ok && answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
    return ok;
}

}  // namespace

CupsSpooler::CupsSpooler(QString server) : server_(std::move(server)) {}

QStringList CupsSpooler::queues() const {
    Http http = connectTo(server_);
    QStringList names;
    for (const QueueInfo& q : listQueues(http.get())) names.append(q.name);
    return names;
}

bool CupsSpooler::hasQueue(const QString& name) const {
    if (name.isEmpty()) return false;
    return queues().contains(name, Qt::CaseInsensitive);
}

int CupsSpooler::printRaw(const QString& queue, const QByteArray& bytes, QString* error) {
    Http http = connectTo(server_);
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return 0;
    };
    if (!http) return fail(u"No se pudo conectar con el servicio de impresión"_s);
    // One Print-Job with the bytes as a raw document.
    Ipp r = request(IPP_OP_PRINT_JOB, queue);
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Cobalu Merkando");
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
    const QByteArray resource = "/printers/" + queue.toUtf8();
    // The announced length covers the IPP message and the document: a 200-byte message with 1000
    // bytes of data announces 1200. cupsSendRequest leaves the request to its owner, hence get()
    // and not release() here.
    if (cupsSendRequest(http.get(), r.get(), resource.constData(), ippLength(r.get()) + size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        cupsGetResponse(http.get(), resource.constData());
        return fail(QString::fromUtf8(cupsLastErrorString()));
    }
    Ipp answer(cupsGetResponse(http.get(), resource.constData()));
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(QString::fromUtf8(cupsLastErrorString()));
    // An accepted request still needs a positive job-id, since 0 is this method's failure value.
    ipp_attribute_t* id = ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER);
    const int job = id ? ippGetInteger(id, 0) : 0;
    if (job <= 0) return fail(u"El servicio de impresión no dio número al trabajo"_s);
    // Reached only on success, so a failed send leaves the queue's earlier id in place. The key is
    // lower-cased to match lastJob().
    lastJobs_.insert(queue.toLower(), job);
    return job;
}

// An unreachable server, or an answer without job-state, reads as unknown and not as failed.
CupsSpooler::JobState CupsSpooler::jobState(int jobId) const {
    if (jobId <= 0) return JobState::unknown;
    Http http = connectTo(server_);
    if (!http) return JobState::unknown;
    Ipp r(ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES));
    char uri[256];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", jobId);
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    Ipp answer(cupsDoRequest(http.get(), r.release(), "/"));
    if (!answer) return JobState::unknown;
    ipp_attribute_t* a = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
    if (!a) return JobState::unknown;
    switch (ippGetInteger(a, 0)) {
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_PROCESSING:
            return JobState::pending;
        case IPP_JSTATE_COMPLETED:
            return JobState::completed;
        // Held and stopped jobs are unfinished in IPP terms, yet they count as failed here;
        // cancelStuckJobs treats the same two states as stuck.
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            return JobState::failed;
    }
    return JobState::unknown;
}

// Also false when the queue is not listed or the server does not answer.
bool CupsSpooler::queueStopped(const QString& queue) const {
    Http http = connectTo(server_);
    for (const QueueInfo& q : listQueues(http.get()))
        if (q.name.compare(queue, Qt::CaseInsensitive) == 0) return q.state == IPP_PSTATE_STOPPED;
    return false;
}

// The queue's own state is needed besides the job states: with job 12 held and job 13 pending, a
// running queue yields only 12 as stuck, a stopped one yields both.
int CupsSpooler::cancelStuckJobs(const QString& queue) const {
    const bool stopped = queueStopped(queue);
    Http http = connectTo(server_);
    if (!http) return 0;
    Ipp r = request(IPP_OP_GET_JOBS, queue);
    static const char* const wanted[] = {"job-id", "job-state"};
    ippAddStrings(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ippAddString(r.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    Ipp answer(cupsDoRequest(http.get(), r.release(), "/"));
    if (!answer) return 0;
    QList<int> stuck;
    int id = 0, state = 0;
    // Runs at each separator and once after the loop, as no separator follows the last job. The id
    // > 0 test drops the operation group and keeps 0 away from cupsCancelJob2, where it means the
    // current job. The reset keeps one job's state from passing to the next.
    auto take = [&] {
        if (id > 0 && (state == IPP_JSTATE_STOPPED || state == IPP_JSTATE_HELD || stopped)) stuck.append(id);
        id = state = 0;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer.get()); a; a = ippNextAttribute(answer.get())) {
        if (!ippGetName(a)) {
            take();
            continue;
        }
        const QByteArray name = ippGetName(a);
        if (name == "job-id") id = ippGetInteger(a, 0);
        else if (name == "job-state") state = ippGetInteger(a, 0);
    }
    take();
    int cancelled = 0;
    // Counts only the cancellations CUPS confirms; the final 0 cancels without purging.
    for (int job : stuck)
        if (cupsCancelJob2(http.get(), queue.toUtf8().constData(), job, 0) == IPP_STATUS_OK) ++cancelled;
    return cancelled;
}

bool CupsSpooler::enableQueue(const QString& queue) const {
    Http http = connectTo(server_);
    return http && enable(http.get(), queue);
}

// Without a connection the list is empty, so enable is not reached with a null handle. Its result
// is dropped, so one queue that fails does not hold up the rest.
void CupsSpooler::enableStoppedQueues() const {
    Http http = connectTo(server_);
    for (const QueueInfo& q : listQueues(http.get()))
        if (q.state == IPP_PSTATE_STOPPED || !q.accepting) enable(http.get(), q.name);
}
