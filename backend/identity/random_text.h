#pragma once
// Text from the system's cryptographic random source.

#include <QString>

namespace identity {

QString randomUrlText(int bytes);       // base64url of that many random bytes
int randomBelow(int bound);             // uniform in [0, bound)

}  // namespace identity
