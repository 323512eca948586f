#pragma once
// /rest/v1/<table> and /rest/v1/rpc/<function>: the REST grammar over the
// catalogue of schema public. Answered on COBALU_GATEWAY_REST_THREADS worker
// threads (0: on the server's thread with `database`), where the connection
// moves; the workers belong to `owner`.

class QObject;

namespace gateway {

class Router;
struct Settings;
class Database;

void registerRestRoutes(Router& router, const Settings& settings, Database& database, QObject* owner);

}  // namespace gateway
