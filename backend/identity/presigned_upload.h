#pragma once
// Presigned uploads of images into the object storage stand-in.
//
// POST /functions/v1/storage-presign {"carpeta": "productos", "extension": "png"}
// answers {"url", "key", "publicUrl", "contentType", "expiresIn"} where
// key = <carpeta>/<scope>/<uuid>.<extension>. The folders of a business
// (productos, categorias, negocios, comprobantes_negocios: its administrators;
// vehiculos_clientes: also cashiers and waiters) take the token's business as
// scope; comprobantes_liquidaciones_flotilla takes the fleet the caller
// administers. The URL carries a signature version 4 in its query (content-type
// and host signed, payload unsigned) and is good for kExpiresSeconds. The client
// never holds the storage secret and writes only under its own scope.
//
// A PUT that carries such a signature is checked here and then handed to the
// storage's own PUT, signed by the server.

#include "backend/identity/identity_config.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
struct Settings;
}  // namespace gateway

namespace identity {

class BusinessAccess;
class ObjectStorage;

class PresignedUpload {
public:
    PresignedUpload(const IdentityConfig& config, const gateway::Settings& settings, BusinessAccess& access,
                    ObjectStorage& storage)
        : config_(config), settings_(settings), access_(access), storage_(storage) {}

    QCoro::Task<gateway::HttpResponse> issue(const gateway::HttpRequest& request);
    QCoro::Task<gateway::HttpResponse> put(const gateway::HttpRequest& request);

    static bool isPresigned(const gateway::HttpRequest& request);
    // Content type of an accepted image extension; nothing for any other.
    static std::optional<QByteArray> contentTypeFor(const QString& extension);

    static constexpr qint64 kExpiresSeconds = 300;

private:
    const IdentityConfig& config_;
    const gateway::Settings& settings_;
    BusinessAccess& access_;
    ObjectStorage& storage_;
};

}  // namespace identity
