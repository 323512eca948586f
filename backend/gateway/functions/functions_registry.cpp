/*
 * Serves named functions behind one route: the handler takes the name from the path, looks it up,
 * reads the token's claims and awaits the function. The lookup happens per request, so functions
 * may be added after registerRoutes.
 */
#include "backend/gateway/functions/functions_registry.h"

#include "backend/gateway/http/request_auth.h"
#include "backend/gateway/http/settings.h"

namespace gateway {

// A second function under the same name replaces the first.
void FunctionsRegistry::add(const QString& name, Function function) { functions_.insert(name, std::move(function)); }

void FunctionsRegistry::registerRoutes(Router& router, const Settings& settings) {
    router.addRoute("*", QStringLiteral("/functions/v1"),
                    [this, &settings](const HttpRequest& req) -> QCoro::Task<HttpResponse> {
                        const QString rest = req.path.mid(QStringLiteral("/functions/v1/").size());
                        // "/functions/v1/foo/bar" gives "foo"; a path that ends at the prefix
                        // gives an empty name and a 404.
                        const QString name = rest.section(u'/', 0, 0);
                        const auto it = functions_.constFind(name);
                        if (name.isEmpty() || it == functions_.constEnd())
                            co_return HttpResponse::error(404, QStringLiteral("NOT_FOUND"),
                                                          QStringLiteral("Función no encontrada: %1").arg(name));
                        const QJsonObject claims = RequestAuth::claimsOf(req, settings);
                        // Copied into the coroutine, so a change to the table while the function
                        // is suspended cannot pull it away.
                        Function fn = *it;
                        co_return co_await fn(req, claims);
                    });
}

}  // namespace gateway
