#pragma once

#include "http_call.h"
#include "identitykit/identity_error.h"

namespace identitykit::detail {

// A REST answer of the realtime database that is not a success.
IdentityError databaseError(const HttpAnswer& answer, const QString& path);

}  // namespace identitykit::detail
