#include "backend/gateway/rest/rest_service.h"

namespace gateway {

void registerRestRoutes(Router&, const Settings&, Database&) {}

}  // namespace gateway
