#pragma once
// What one HTTP connection may cost the gateway: sizes, waits and the number
// of open connections. Read from the settings (COBALU_GATEWAY_*), milliseconds
// and bytes.

#include <QtCore/QtGlobal>

namespace gateway {

struct Settings;

struct HttpLimits {
    qint64 maxHeaderBytes = 64 * 1024;          // request line and headers (and trailers)
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    qint64 maxJsonBytes = 16 * 1024 * 1024;     // JSON request bodies
    int headerTimeoutMs = 10000;                 // from the first byte of a request to the end of its headers
    int bodyTimeoutMs = 120000;                  // from the end of the headers to the end of the body
    int idleTimeoutMs = 60000;                   // open connection without a request
    qint64 outputLimitBytes = 1024 * 1024;       // most bytes waiting in a connection's socket
    int stallTimeoutMs = 30000;                  // output waiting and none of it taken for this long: close
    int maxConnections = 512;
    int maxEmbeds = 64;                          // embedded resources in one request's select

    static HttpLimits fromSettings(const Settings& settings);
};

}  // namespace gateway
