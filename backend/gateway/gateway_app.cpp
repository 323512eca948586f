/*
 * Builds the gateway's parts in dependency order and ties their lifetimes to one object. The
 * constructor creates the database first, lets each service add its routes to the shared router,
 * and creates the server last; start then opens the port and sets realtime going.
 */
#include "backend/gateway/gateway_app.h"

#include "backend/gateway/functions/functions_registry.h"
#include "backend/gateway/http/database.h"
#include "backend/gateway/http/http_server.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/places/places_routes.h"
#include "backend/gateway/realtime/realtime_service.h"
#include "backend/gateway/rest/rest_service.h"

#include <QtCore/QJsonObject>

#if defined(COBALU_HAVE_IDENTITY) && __has_include("backend/identity/identity_routes.h")
#include "backend/identity/identity_routes.h"
// Set only when the identity build flag is defined and its header exists; the constructor tests it
// before calling into that header.
#define COBALU_IDENTITY_ROUTES 1
#endif

namespace gateway {

GatewayApp::GatewayApp(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), router_(std::make_unique<Router>()) {
    // Uses the member settings_, since the parameter has been moved from.
    database_ = new Database(settings_, this);
    router_->addRoute("GET", QStringLiteral("/health"), [](const HttpRequest&) -> QCoro::Task<HttpResponse> {
        co_return HttpResponse::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
    registerRestRoutes(*router_, settings_, *database_, this);
    realtime_ = new RealtimeService(settings_, *database_, this);
    realtime_->registerRoutes(*router_);
    functions_ = std::make_unique<FunctionsRegistry>();
    functions_->registerRoutes(*router_, settings_);
    registerPlacesRoutes(*router_, settings_);
#ifdef COBALU_IDENTITY_ROUTES
    registerIdentityRoutes(*router_, settings_, *database_);
#endif
    server_ = new HttpServer(*router_, HttpLimits::fromSettings(settings_), this);
}

// Defined here because the header only forward-declares Router and FunctionsRegistry, and
// unique_ptr needs the complete types to delete them.
GatewayApp::~GatewayApp() = default;

bool GatewayApp::start(quint16 port, QString* error) {
    if (!server_->listen(QHostAddress::LocalHost, port ? port : settings_.gatewayPort())) {
        if (error) *error = server_->errorString();
        return false;
    }
    // Comes after a successful listen, so a failed start leaves realtime unstarted.
    realtime_->start();
    return true;
}

quint16 GatewayApp::port() const { return server_->port(); }

}  // namespace gateway
