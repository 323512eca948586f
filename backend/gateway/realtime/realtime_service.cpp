#include "backend/gateway/realtime/realtime_service.h"

namespace gateway {

RealtimeService::RealtimeService(const Settings& settings, Database& database, QObject* parent)
    : QObject(parent), settings_(settings), database_(database) {}
void RealtimeService::registerRoutes(Router&) {}
void RealtimeService::start() {}

}  // namespace gateway
