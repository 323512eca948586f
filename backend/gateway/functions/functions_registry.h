#pragma once
// /functions/v1/<name>: edge functions registered by name. The request's token
// is verified first; the handler receives its claims. Unknown names answer 404.

#include "backend/gateway/http/router.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>

namespace gateway {

struct Settings;

class FunctionsRegistry {
public:
    using Function = std::function<QCoro::Task<HttpResponse>(const HttpRequest&, const QJsonObject& claims)>;

    void add(const QString& name, Function function);
    bool contains(const QString& name) const { return functions_.contains(name); }
    void registerRoutes(Router& router, const Settings& settings);

private:
    QHash<QString, Function> functions_;
};

}  // namespace gateway
