/*
 * Forwards single statements and whole transactions to the gateway's database, attaching the same
 * service_role claims to both, so callers pass no claims of their own; statements and parameters
 * are moved in, and results return unchanged.
 */
#include "backend/identity/standin_db.h"

#include "backend/gateway/http/database.h"

#include <QJsonObject>

namespace identity {

namespace {
QJsonObject serviceClaims() { return QJsonObject{{QStringLiteral("role"), QStringLiteral("service_role")}}; }
}  // namespace

QCoro::Task<gateway::DbResult> StandinDb::run(QByteArray sql, QList<gateway::DbValue> params) {
    gateway::DbResult r = co_await db_.query(serviceClaims(), std::move(sql), std::move(params));
    co_return r;
}

QCoro::Task<std::vector<gateway::DbResult>> StandinDb::transaction(std::vector<gateway::Statement> statements) {
    std::vector<gateway::DbResult> r = co_await db_.transaction(serviceClaims(), std::move(statements));
    co_return r;
}

}  // namespace identity
