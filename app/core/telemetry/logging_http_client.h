#pragma once
// The back-end client's HTTP sender: forwards every request unchanged and writes
// one "[SUPABASE_ERR]" line for a table, RPC or edge-function reply with status
// 400 or more. Sign-in requests ("/auth/v1/") are never looked at. The line
// carries names, codes and the server's message only: no header, key or token.

#include "backendkit/http_client.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class LoggingHttpClient : public backendkit::HttpClient {
public:
    using Sink = std::function<void(const QString& line)>;

    // sink: where lines go (debug output when empty).
    explicit LoggingHttpClient(std::shared_ptr<backendkit::HttpClient> inner, Sink sink = {});

    QCoro::Task<backendkit::HttpResponse> send(backendkit::HttpRequest request) override;

    struct Target {
        QString operation;  // "select", "insert", "update", "delete", "query", "rpc", "edge_function"
        QString name;       // table, "rpc/<fn>", "functions/<fn>" or "desconocida"
    };
    // The logged class of a request; none for sign-in and other paths.
    static std::optional<Target> classify(const QByteArray& method, const QString& path);
    // The line for one failed call.
    static QString logLine(const QByteArray& body, const QString& operation, int status, const QString& name);

private:
    void logResponse(const QByteArray& body, const QString& operation, int status, const QString& name) const;

    std::shared_ptr<backendkit::HttpClient> inner_;
    Sink sink_;
};
