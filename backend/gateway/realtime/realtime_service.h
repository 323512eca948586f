#pragma once
// /realtime/v1/websocket: change streams over Phoenix channels.

#include <QtCore/QObject>

namespace gateway {

class Router;
struct Settings;
class Database;

class RealtimeService : public QObject {
    Q_OBJECT
public:
    RealtimeService(const Settings& settings, Database& database, QObject* parent = nullptr);
    void registerRoutes(Router& router);
    void start();

private:
    const Settings& settings_;
    Database& database_;
};

}  // namespace gateway
