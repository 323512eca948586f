#pragma once
// The whole gateway in one object: settings, database pool, router with every
// service's routes (REST, realtime, functions, identity when built) and the
// HTTP server. Used by cobalu_backend and by in-process tests.

#include "backend/gateway/http/settings.h"

#include <QtCore/QObject>

#include <memory>

namespace gateway {

class Database;
class HttpServer;
class Router;
class RealtimeService;
class FunctionsRegistry;

class GatewayApp : public QObject {
    Q_OBJECT
public:
    explicit GatewayApp(Settings settings, QObject* parent = nullptr);
    ~GatewayApp() override;

    // Listens on 127.0.0.1 (port 0: the settings' port). False with *error on failure.
    bool start(quint16 port, QString* error);
    quint16 port() const;

    const Settings& settings() const { return settings_; }
    Database& database() { return *database_; }
    Router& router() { return *router_; }
    FunctionsRegistry& functions() { return *functions_; }

private:
    Settings settings_;
    std::unique_ptr<Router> router_;
    Database* database_ = nullptr;
    HttpServer* server_ = nullptr;
    RealtimeService* realtime_ = nullptr;
    std::unique_ptr<FunctionsRegistry> functions_;
};

}  // namespace gateway
