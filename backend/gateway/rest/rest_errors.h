#pragma once
// Database errors as REST answers: {code, message, details, hint} with the
// HTTP status the hosted REST service gives for the SQLSTATE.

#include "backend/gateway/http/db_result.h"
#include "backend/gateway/http/http_response.h"

#include <QtCore/QJsonObject>

namespace gateway {

int restStatusFor(const QByteArray& sqlState, bool anonymous);
HttpResponse restErrorResponse(const DbError& error, const QJsonObject& claims);

}  // namespace gateway
