#pragma once
// Statements of the stand-ins, run under the service role (the stand-in
// tables are granted to it alone).

#include "backend/gateway/http/db_result.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <vector>

namespace gateway {
class Database;
}

namespace identity {

class StandinDb {
public:
    explicit StandinDb(gateway::Database& db) : db_(db) {}
    QCoro::Task<gateway::DbResult> run(QByteArray sql, QList<gateway::DbValue> params = {});
    // A statement with its parameters given one by one (braced lists inside
    // co_await expressions trip the compiler).
    template <typename... Args>
    QCoro::Task<gateway::DbResult> sql(const char* statement, Args&&... args) {
        QList<gateway::DbValue> params;
        (params.append(gateway::DbValue(std::forward<Args>(args))), ...);
        return run(QByteArray(statement), std::move(params));
    }
    QCoro::Task<std::vector<gateway::DbResult>> transaction(std::vector<gateway::Statement> statements);

private:
    gateway::Database& db_;
};

inline gateway::DbValue dbText(const QString& s) { return s.toUtf8(); }

}  // namespace identity
