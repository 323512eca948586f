#pragma once
// S3-compatible object storage stand-in, path style at the gateway's root:
// PUT /<bucket>/<key> signed with signature version 4 (access key, region and
// service "s3" from the settings; the date within 15 minutes; the payload's
// SHA-256 checked), public GET /<bucket>/<key>. Keys are flat names; bytes
// under backend/var/storage/.objetos/<bucket>/<sha256 of key>, metadata in
// storage.objetos. Errors are the S3 XML error document.

#include "backend/identity/identity_config.h"
#include "backend/identity/standin_db.h"

#include <QCoro/QCoroTask>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
}  // namespace gateway

namespace identity {

class ObjectStorage {
public:
    ObjectStorage(const IdentityConfig& config, StandinDb& db) : config_(config), db_(db) {}

    QCoro::Task<gateway::HttpResponse> put(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> get(const gateway::HttpRequest& request);

    // The object key of a request path, nothing when it cannot be a safe file name.
    static std::optional<QString> keyOf(const QString& path, const QString& bucket);
    static gateway::HttpResponse s3Error(int status, const QByteArray& code, const QString& message,
                                         const QString& resource);

    static constexpr qint64 kMaxSkewSeconds = 15 * 60;

private:
    QString filePath(const QString& key) const;
    QString legacyFilePath(const QString& key) const;

    const IdentityConfig& config_;
    StandinDb& db_;
};

}  // namespace identity
