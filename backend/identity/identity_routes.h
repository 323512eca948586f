#pragma once
// Routes of the identity and storage stand-ins on the gateway:
//   POST /identity/v1/accounts:signInWithCustomToken, /identity/v1/accounts:lookup
//   POST /identity/token/v1/token                  (grant_type=refresh_token)
//   *    /rtdb/<path>.json                         (realtime database REST, event streams)
//   POST /callable/authorizeQrSession, /qr-session (device-link authorisation)
//   POST /token-mint                               (back-end token for a business)
//   PUT/GET /<bucket>/<key>                        (object storage, signature v4 on PUT)
//   POST /functions/v1/storage-presign             (presigned image upload, presigned_upload.h)
// The command line's identity sub-commands are in identity_commands.h.

namespace gateway {
class Router;
struct Settings;
class Database;
}  // namespace gateway

void registerIdentityRoutes(gateway::Router& router, const gateway::Settings& settings, gateway::Database& db);
