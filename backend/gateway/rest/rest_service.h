#pragma once
// /rest/v1/<table> and /rest/v1/rpc/<function>: the REST grammar over the
// catalogue of schema public.

namespace gateway {

class Router;
struct Settings;
class Database;

void registerRestRoutes(Router& router, const Settings& settings, Database& database);

}  // namespace gateway
