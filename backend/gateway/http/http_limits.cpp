/*
 * Builds the connection limits from a Settings object, starting from the values in the HttpLimits
 * declaration, and then fits the JSON limit to the body limit.
 */
#include "backend/gateway/http/http_limits.h"

#include "backend/gateway/http/settings.h"

namespace gateway {

HttpLimits HttpLimits::fromSettings(const Settings& s) {
    HttpLimits l;
    // l still holds the declared default when it is passed as the second argument, so each default
    // is written in one place, the struct.
    l.maxHeaderBytes = s.number(QStringLiteral("COBALU_GATEWAY_MAX_HEADER_BYTES"), l.maxHeaderBytes, 1024);
    l.maxBodyBytes = s.number(QStringLiteral("COBALU_GATEWAY_MAX_BODY_BYTES"), l.maxBodyBytes, 1024);
    l.maxJsonBytes = s.number(QStringLiteral("COBALU_GATEWAY_MAX_JSON_BYTES"), l.maxJsonBytes, 1024);
    l.headerTimeoutMs = int(s.number(QStringLiteral("COBALU_GATEWAY_HEADER_TIMEOUT_MS"), l.headerTimeoutMs));
    l.bodyTimeoutMs = int(s.number(QStringLiteral("COBALU_GATEWAY_BODY_TIMEOUT_MS"), l.bodyTimeoutMs));
    l.idleTimeoutMs = int(s.number(QStringLiteral("COBALU_GATEWAY_IDLE_TIMEOUT_MS"), l.idleTimeoutMs));
    l.outputLimitBytes = s.number(QStringLiteral("COBALU_GATEWAY_OUTPUT_LIMIT_BYTES"), l.outputLimitBytes, 4096);
    l.stallTimeoutMs = int(s.number(QStringLiteral("COBALU_GATEWAY_STALL_TIMEOUT_MS"), l.stallTimeoutMs));
    l.maxConnections = int(s.number(QStringLiteral("COBALU_GATEWAY_MAX_CONNECTIONS"), l.maxConnections));
    l.maxEmbeds = int(s.number(QStringLiteral("COBALU_GATEWAY_MAX_EMBEDS"), l.maxEmbeds, 1));
    // Must run after both values are read: with a body limit of 1048576 and the default JSON limit
    // of 16777216, maxJsonBytes becomes 1048576.
    l.maxJsonBytes = std::min(l.maxJsonBytes, l.maxBodyBytes);
    return l;
}

}  // namespace gateway
