/*
 * Runs SQL over one libpq connection from the Qt event loop without blocking on queries.
 * pipeline() sends a batch of prepared statements with one sync at its end, and command() sends
 * plain SQL text; both write through flush() and suspend in waitReadable() until onReadable()
 * resumes them. busy_ marks that a coroutine is consuming input, so between batches onReadable()
 * reads notifications itself. There is one reader slot and one result stream, so a second batch or
 * command must not start before the first has finished. Prepared names are kept per SQL text
 * across batches.
 */
#include "backend/gateway/http/pg_connection.h"

#include <libpq-fe.h>

#include <QCoro/QCoroSignal>
#include <algorithm>
#include <utility>
#include <QtCore/QSocketNotifier>

#include "backend/gateway/http/senal_una_vez.h"

namespace gateway {

namespace {
// Connection-level failure: the libpq text (host, port, reason) goes to the
// log; callers and clients get a generic message.
DbError lostConnection(pg_conn* conn) {
    qWarning("[Database] conexión con la base de datos: %s", conn ? PQerrorMessage(conn) : "sin conexión");
    return DbError("08006", "se perdió la conexión con la base de datos");
}

// Turns a failed result into a DbError with the server's code, message, detail and hint. A result
// without an SQLSTATE did not come from the server as an SQL error, so it is treated as a lost
// connection.
DbError errorOf(const PGresult* res, pg_conn* conn) {
    auto field = [res](int f) {
        const char* v = res ? PQresultErrorField(res, f) : nullptr;
        return v ? QByteArray(v) : QByteArray();
    };
    const QByteArray code = field(PG_DIAG_SQLSTATE);
    if (code.isEmpty()) return lostConnection(conn);
    QByteArray message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty()) message = QByteArray(PQerrorMessage(conn)).trimmed();
    return DbError(code, message, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
}

// Copies everything out of the libpq result, whose strings die with PQclear. The caller keeps
// ownership of res and still has to clear it.
DbResult copyResult(const PGresult* res) {
    DbResult out;
    const int cols = PQnfields(res);
    const int rows = PQntuples(res);
    out.columns.reserve(cols);
    for (int c = 0; c < cols; ++c) {
        out.columns.push_back(QByteArray(PQfname(res, c)));
        out.types.push_back(PQftype(res, c));
    }
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<DbValue> row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            // SQL NULL becomes nullopt and stays distinct from an empty string, for which libpq
            // also returns zero length.
            if (PQgetisnull(res, r, c)) row.push_back(std::nullopt);
            else row.push_back(QByteArray(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
        }
        out.rows.push_back(std::move(row));
    }
    // PQcmdTuples gives an empty string for commands that affect no rows, which converts to 0. It
    // takes a non-const pointer, hence the cast.
    out.affected = QByteArray(PQcmdTuples(const_cast<PGresult*>(res))).toLongLong();
    return out;
}
}  // namespace

// Connects synchronously, so the calling thread waits until the server answers or the attempt
// fails. The pipeline flag fixes the kind of use: pipeline() needs libpq's pipeline mode, while
// command() relies on PQsendQuery, which that mode does not allow.
PgConnection::PgConnection(const QByteArray& host, const QByteArray& port, const QByteArray& db,
                           const QByteArray& user, const QByteArray& password, bool pipeline, int statementTimeoutMs,
                           QObject* parent)
    : QObject(parent) {
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", "options", nullptr};
    // PostgreSQL reads a statement_timeout of 0 as no limit, so 0 and negative values are raised
    // to 1 ms.
    const QByteArray options = "-c statement_timeout=" + QByteArray::number(std::max(statementTimeoutMs, 1)) +
                               " -c idle_in_transaction_session_timeout=60000 -c jit=off";
    const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            password.constData(), "cobalu_gateway", options.constData(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it. The connection has to be closed here
        // because a throwing constructor does not run the destructor.
        DbError err("08001", QByteArray(PQerrorMessage(conn_)).trimmed());
        PQfinish(conn_);
        conn_ = nullptr;
        throw err;
    }
    // Discards server notices, which libpq would otherwise print to stderr.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    // From here on the send calls may leave data in libpq's buffer, so each of them has to be
    // followed by flush().
    PQsetnonblocking(conn_, 1);
    if (pipeline) {
        PQenterPipelineMode(conn_);
        pipelineMode_ = true;
    }
    readNotifier_ = new QSocketNotifier(PQsocket(conn_), QSocketNotifier::Read, this);
    writeNotifier_ = new QSocketNotifier(PQsocket(conn_), QSocketNotifier::Write, this);
    // A socket is writable nearly all the time, so this notifier would fire constantly; flush()
    // enables it while bytes remain.
    writeNotifier_->setEnabled(false);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PgConnection::onReadable);
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

bool PgConnection::ok() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

// The result already includes the surrounding double quotes. If libpq reports failure with a null
// pointer, the result is an empty array.
QByteArray PgConnection::escapeIdentifier(const QByteArray& name) const {
    char* esc = PQescapeIdentifier(conn_, name.constData(), size_t(name.size()));
    QByteArray out(esc);
    PQfreemem(esc);
    return out;
}

void PgConnection::setNotificationHandler(std::function<void(const QByteArray&, const QByteArray&)> handler) {
    onNotify_ = std::move(handler);
}

// Awaiter that suspends the coroutine and leaves its handle in reader_ for onReadable(). There is
// room for one handle, so a second waiter would overwrite the first.
struct PgConnection::Readable {
    PgConnection* connection;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { connection->reader_ = h; }
    void await_resume() const noexcept {}
};

void PgConnection::onReadable() {
    // A waiting batch goes on at once, without a turn of the event loop.
    if (reader_) {
        // reader_ is cleared before resuming, because the coroutine may wait again and store a new
        // handle during the call.
        std::exchange(reader_, {}).resume();
        return;
    }
    // While a batch runs, its own loop consumes input.
    if (busy_ || !conn_) return;
    if (!PQconsumeInput(conn_)) {
        // A broken socket stays readable, so without this the notifier would fire and emit lost()
        // over and over.
        readNotifier_->setEnabled(false);
        emit lost();
        return;
    }
    drainNotifications();
}

void PgConnection::drainNotifications() {
    while (PGnotify* n = PQnotifies(conn_)) {
        // Copies both strings and frees the notification before calling the handler, which may
        // then do as it likes, even throw, without leaking it.
        const QByteArray channel(n->relname);
        const QByteArray payload(n->extra);
        PQfreemem(n);
        if (onNotify_) onNotify_(channel, payload);
    }
}

QCoro::Task<> PgConnection::flush() {
    for (;;) {
        // PQflush returns 0 when everything is sent, 1 when bytes remain and -1 on failure.
        const int r = PQflush(conn_);
        if (r == 0) co_return;
        if (r < 0) throw lostConnection(conn_);
        writeNotifier_->setEnabled(true);
        co_await senalUnaVez(writeNotifier_, &QSocketNotifier::activated);
        writeNotifier_->setEnabled(false);
    }
}

QCoro::Task<> PgConnection::waitReadable() {
    // A named awaiter: a temporary one in a co_await is destroyed twice by this compiler.
    Readable readable{this};
    co_await readable;
    if (!PQconsumeInput(conn_)) throw lostConnection(conn_);
}

// Runs the statements as one batch and returns one result per statement, in order. The vector is
// taken by value so that it lives in this coroutine's frame while runBatch() refers to it across
// suspensions.
QCoro::Task<std::vector<DbResult>> PgConnection::pipeline(std::vector<Statement> statements) {
    if (!ok()) throw DbError("08006", "conexión perdida con la base de datos");
    busy_ = true;
    // Clears busy_ on each way out, exceptions included; otherwise onReadable() would ignore
    // notifications from then on.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{busy_};
    try {
        co_return co_await runBatch(statements);
    } catch (const DbError& e) {
        // A table changed under a kept plan so that its result type moved: the batch was
        // rolled back as a whole, so it runs once more with every statement prepared anew.
        if (e.code != "0A000" || !e.message.contains("cached plan")) throw;
        // Forgets the kept names and has the next batch drop them on the server. The second run
        // stands after the catch block because co_await is not allowed inside a handler.
        prepared_.clear();
        deallocate_ = true;
    }
    co_return co_await runBatch(statements);
}

QCoro::Task<std::vector<DbResult>> PgConnection::runBatch(const std::vector<Statement>& statements) {
    // What each result that comes back answers, in sending order.
    enum class Answers { nothing, prepare, statement };
    struct Expected {
        Answers kind;
        QByteArray sql, name;
    };
    // Results carry no name, so they are matched by position. Two statements with new SQL expect
    // prepare, statement, prepare, statement; a known SQL adds just the statement entry.
    std::vector<Expected> expected;
    expected.reserve(statements.size() * 2 + 1);
    // Counts each statement as if it were new, so the limit may trigger early but is not exceeded.
    if (prepared_.size() + qsizetype(statements.size()) > kMaxPrepared) {
        prepared_.clear();
        deallocate_ = true;
    }
    if (deallocate_) {
        // Goes first in the batch, so the old plans are gone before the new ones are prepared.
        if (!PQsendQueryParams(conn_, "deallocate all", 0, nullptr, nullptr, nullptr, nullptr, 0))
            throw lostConnection(conn_);
        expected.push_back({Answers::nothing, {}, {}});
        deallocate_ = false;
    }
    // Lets the same SQL occur twice in a batch and be prepared once.
    QHash<QByteArray, QByteArray> sentNow;  // prepared in this batch, not yet confirmed
    for (const Statement& st : statements) {
        std::vector<const char*> values;
        values.reserve(st.params.size());
        // A nullptr entry is sent as SQL NULL. The values go as zero-terminated text, since no
        // lengths or formats are given below.
        for (const DbValue& v : st.params) values.push_back(v ? v->constData() : nullptr);
        QByteArray name = prepared_.value(st.sql);
        if (name.isEmpty()) name = sentNow.value(st.sql);
        if (name.isEmpty()) {
            name = "cm_" + QByteArray::number(++nextName_);
            if (!PQsendPrepare(conn_, name.constData(), st.sql.constData(), int(values.size()), nullptr))
                throw lostConnection(conn_);
            sentNow.insert(st.sql, name);
            expected.push_back({Answers::prepare, st.sql, name});
        }
        if (!PQsendQueryPrepared(conn_, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0))
            throw lostConnection(conn_);
        expected.push_back({Answers::statement, {}, {}});
    }
    // Ends the batch. After an error the server skips the remaining statements up to this point,
    // and without explicit transaction commands the statements before it form one implicit
    // transaction.
    if (!PQpipelineSync(conn_)) throw lostConnection(conn_);
    co_await flush();

    std::vector<DbResult> out;
    std::optional<DbError> firstError;
    bool synced = false;
    size_t next = 0;
    while (!synced) {
        while (!synced && !PQisBusy(conn_)) {
            PGresult* res = PQgetResult(conn_);
            // In pipeline mode a null separates the results of two commands and does not end the
            // batch. On a dead connection the nulls would never stop, hence the check.
            if (!res) {
                if (!ok()) throw DbError("08006", "conexión perdida con la base de datos");
                continue;
            }
            const ExecStatusType status = PQresultStatus(res);
            if (status == PGRES_PIPELINE_SYNC) {
                synced = true;
            } else {
                const Expected* e = next < expected.size() ? &expected[next] : nullptr;
                // Advances for failed and skipped commands too, because libpq reports
                // PGRES_PIPELINE_ABORTED for each skipped one; this keeps the positions in step.
                ++next;
                const bool okResult = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
                // A name is kept only once the server has confirmed it, so a failed prepare is
                // sent again next time.
                if (okResult && e && e->kind == Answers::prepare) prepared_.insert(e->sql, e->name);
                else if (okResult && e && e->kind == Answers::statement) out.push_back(copyResult(res));
                else if (!okResult && status != PGRES_PIPELINE_ABORTED && !firstError) firstError = errorOf(res, conn_);
            }
            PQclear(res);
        }
        if (!synced) co_await waitReadable();
    }
    // Thrown after the sync has been read, which leaves the connection ready for the next batch.
    // Results gathered before the error are dropped.
    if (firstError) throw *firstError;
    co_return out;
}

// Sends SQL text as it stands, without parameters, and discards any rows. The text is taken by
// value so that it outlives the suspensions.
QCoro::Task<> PgConnection::command(QByteArray sql) {
    busy_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{busy_};
    if (!PQsendQuery(conn_, sql.constData())) throw lostConnection(conn_);
    co_await flush();
    std::optional<DbError> err;
    for (;;) {
        while (!PQisBusy(conn_)) {
            PGresult* res = PQgetResult(conn_);
            if (!res) {
                // Here a null does end the command. Notifications that arrived meanwhile are
                // delivered now, as onReadable() did not handle them while busy_ was set.
                drainNotifications();
                if (err) throw *err;
                co_return;
            }
            const auto st = PQresultStatus(res);
            // Keeps the first error and reads on, because libpq accepts no new query until
            // PQgetResult has returned null.
            if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && !err) err = errorOf(res, conn_);
            PQclear(res);
        }
        co_await waitReadable();
    }
}

}  // namespace gateway
