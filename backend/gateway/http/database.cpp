/*
 * Shares a limited pool of PostgreSQL connections among coroutines and keeps one more connection
 * for notifications. query goes through transaction, which puts the role and claims in front, and
 * then through runPipeline, which acquires a connection and releases it on success and failure
 * alike; internal skips the role step. total_ counts the pool places in use, idle or being handed
 * over, and a place passes from holder to waiter without being counted again. listen and
 * startListener keep the subscriptions in listens_, so they can be repeated on a new connection.
 */
#include "backend/gateway/http/database.h"

#include "backend/gateway/http/pg_connection.h"
#include "backend/gateway/http/settings.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace gateway {

Database::Database(const Settings& s, QObject* parent)
    : QObject(parent),
      host_(s.pgHost().toUtf8()),
      port_(s.pgPort().toUtf8()),
      db_(s.pgDatabase().toUtf8()),
      user_(s.pgAuthUser().toUtf8()),
      password_(s.pgAuthPassword().toUtf8()) {
    bool ok = false;
    const int max = s.value(QStringLiteral("COBALU_GATEWAY_DB_POOL")).toInt(&ok);
    // Text that is no number, zero or a negative value keeps the default size.
    if (ok && max > 0) maxConnections_ = max;
    statementTimeoutMs_ = int(s.number(QStringLiteral("COBALU_GATEWAY_STATEMENT_TIMEOUT_MS"),
                                       PgConnection::kDefaultStatementTimeoutMs, 1));
}

Database::~Database() = default;

// A missing or empty role counts as "anon"; a name outside these three is refused by an exception
// and does not reach the database.
QByteArray Database::roleOf(const QJsonObject& claims) {
    const QString role = claims.value(QStringLiteral("role")).toString();
    if (role.isEmpty() || role == QStringLiteral("anon")) return "anon";
    if (role == QStringLiteral("authenticated")) return "authenticated";
    if (role == QStringLiteral("service_role")) return "service_role";
    throw DbError("42501", "rol no permitido en el token");
}

PgConnection* Database::open(bool pipeline) {
    try {
        return new PgConnection(host_, port_, db_, user_, password_, pipeline, statementTimeoutMs_, this);
    } catch (const DbError& e) {
        // The reason (host, port, server text) stays in the log, not in answers.
        qWarning("[Database] no se pudo conectar: %s", e.what());
        throw DbError("08001", "la base de datos no está disponible");
    }
}

// The caller must already own a place in total_. On failure that place has to be given back, or
// the pool would shrink by one with each failed attempt.
PgConnection* Database::openCounted() {
    try {
        return open(true);
    } catch (...) {
        // The place goes to the next waiter, which tries for itself.
        handOff(nullptr);
        throw;
    }
}

// Suspends the caller until handOff resumes it. The handle is stored before the waiter is queued,
// so a queued waiter can be resumed.
struct Database::Turn {
    Database* db;
    std::shared_ptr<Waiter> waiter;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        waiter->handle = h;
        db->waiters_.push_back(waiter);
    }
    void await_resume() const noexcept {}
};

QCoro::Task<PgConnection*> Database::acquire() {
    for (;;) {
        while (!idle_.empty()) {
            PgConnection* c = idle_.back();
            idle_.pop_back();
            if (c->ok()) co_return c;
            // A dead idle connection gives up its place, which the check below can then use for a
            // new one.
            --total_;
            c->deleteLater();
        }
        if (total_ < maxConnections_) {
            ++total_;
            co_return openCounted();
        }
        auto waiter = std::make_shared<Waiter>();
        Turn turno{this, waiter};
        co_await turno;
        if (PgConnection* c = waiter->connection) {
            if (c->ok()) co_return c;
            c->deleteLater();  // lost while handed over: its place is ours
        }
        // total_ is not raised here: the place came with the hand-over, either empty or with a
        // connection that was lost on the way.
        co_return openCounted();
    }
}

// Passes on a connection, or with nullptr just the place. Waiters are served first come, first
// served; with none waiting, the connection goes idle or the place is dropped from total_.
void Database::handOff(PgConnection* c) {
    if (waiters_.empty()) {
        if (c) idle_.push_back(c);
        else --total_;
        return;
    }
    std::shared_ptr<Waiter> w = waiters_.front();
    waiters_.pop_front();
    w->connection = c;
    w->place = !c;
    // Resumed from the event loop, not inside the releasing request's stack.
    QMetaObject::invokeMethod(this, [w] { w->handle.resume(); }, Qt::QueuedConnection);
}

void Database::release(PgConnection* c) {
    if (c->ok()) {
        handOff(c);
    } else {
        // The broken connection goes but its place lives on, so a waiter can open a new one.
        c->deleteLater();
        handOff(nullptr);
    }
}

QCoro::Task<std::vector<DbResult>> Database::runPipeline(std::vector<Statement> statements) {
    // Text parameters end at a NUL: "abc\0x" would be sent as "abc".
    for (const Statement& st : statements)
        for (const DbValue& v : st.params)
            if (v && v->contains('\0'))
                throw DbError("22P05", "un valor de texto no puede contener el carácter NUL");
    PgConnection* c = co_await acquire();
    std::vector<DbResult> results;
    try {
        results = co_await c->pipeline(std::move(statements));
    } catch (...) {
        release(c);
        throw;
    }
    release(c);
    co_return results;
}

QCoro::Task<std::vector<DbResult>> Database::transaction(QJsonObject claims, std::vector<Statement> statements,
                                                         QByteArray claimsText, QByteArray role) {
    // A role passed in takes precedence over the claims, and roleOf is then not consulted.
    if (role.isEmpty()) role = roleOf(claims);
    if (claimsText.isEmpty()) claimsText = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    // The last argument, true, limits both settings to the current transaction, so the next user
    // of the pooled connection does not inherit them. They go first because the caller's
    // statements depend on them.
    Statement setup{"select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)",
                    {std::move(role), std::move(claimsText)}};
    statements.insert(statements.begin(), std::move(setup));
    std::vector<DbResult> results = co_await runPipeline(std::move(statements));
    // Drops the setup's own result, so that results[0] belongs to the caller's first statement.
    if (!results.empty()) results.erase(results.begin());
    co_return results;
}

QCoro::Task<DbResult> Database::query(QJsonObject claims, QByteArray sql, QList<DbValue> params) {
    std::vector<Statement> st;
    st.push_back(Statement{std::move(sql), std::move(params)});
    std::vector<DbResult> results = co_await transaction(std::move(claims), std::move(st));
    co_return results.empty() ? DbResult() : std::move(results.front());
}

QCoro::Task<std::vector<DbResult>> Database::internal(std::vector<Statement> statements) {
    co_return co_await runPipeline(std::move(statements));
}

void Database::listen(const QByteArray& channel, std::function<void(const QByteArray&)> onNotify,
                      std::function<void()> onReconnect) {
    // Recorded before connecting, so startListener's LISTEN includes this channel and later
    // reconnects repeat it.
    listens_.push_back(Listen{channel, std::move(onNotify), std::move(onReconnect)});
    if (listener_) {
        // Already connected: subscribe this channel too.
        [](QPointer<PgConnection> l, QByteArray sql) -> QCoro::Task<> {
            try {
                if (l) co_await l->command(sql);
            } catch (const std::exception& e) {
                qWarning("[Database] LISTEN falló: %s", e.what());
            }
        }(listener_, "LISTEN " + listener_->escapeIdentifier(channel));
        return;
    }
    startListener();
}

// Retries every second until a connection opens, then subscribes the recorded channels in one
// command.
void Database::startListener() {
    try {
        listener_ = open(false);
    } catch (const std::exception& e) {
        qWarning("[Database] sin conexión para notificaciones, reintento: %s", e.what());
        QTimer::singleShot(1000, this, &Database::startListener);
        return;
    }
    listener_->setNotificationHandler([this](const QByteArray& channel, const QByteArray& payload) {
        // Several entries may share a channel; each one with a handler gets the payload.
        for (const Listen& l : listens_)
            if (l.channel == channel && l.onNotify) l.onNotify(payload);
    });
    connect(listener_, &PgConnection::lost, this, [this] {
        qWarning("[Database] conexión de notificaciones perdida, reconectando");
        listener_->deleteLater();
        // Cleared at once so that listen does not use the lost connection.
        listener_ = nullptr;
        QTimer::singleShot(500, this, &Database::startListener);
    });
    QByteArray sql;
    for (const Listen& l : listens_) sql += "LISTEN " + listener_->escapeIdentifier(l.channel) + ";";
    // Pointers and text are passed as parameters, not captured, because the temporary lambda is
    // gone while its coroutine may still be suspended. QPointer turns null if either object is
    // destroyed meanwhile.
    [](QPointer<Database> self, QPointer<PgConnection> l, QByteArray sql) -> QCoro::Task<> {
        try {
            if (l) co_await l->command(sql);
        } catch (const std::exception& e) {
            qWarning("[Database] LISTEN falló: %s", e.what());
            co_return;
        }
        if (!self) co_return;
        // Runs after the first connection too, not just after a loss. Notifications sent while
        // disconnected are not delivered later, so this is the moment to catch up.
        for (const Listen& x : self->listens_)
            if (x.onReconnect) x.onReconnect();
    }(this, listener_, sql);
}

}  // namespace gateway
