#pragma once
// Translation of the REST services' error answers into IdentityError.

#include "identitykit/identity_error.h"
#include "http_call.h"

namespace identitykit::detail {

// identity-toolkit / secure-token answer that is not a success.
IdentityError authError(const HttpAnswer& answer);
// Codes that mean the held session is no longer usable.
bool endsSession(const QString& code);

IdentityError networkError();

}  // namespace identitykit::detail
