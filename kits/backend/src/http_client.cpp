/*
 * Finds a header by name, ignoring case; the first match wins, and a missing header gives an empty
 * value.
 */
#include "backendkit/http_client.h"

namespace backendkit {

QByteArray headerValue(const HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

}  // namespace backendkit
