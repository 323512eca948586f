#include "backend/gateway/http/http_field.h"

#include <cstring>

namespace gateway {

bool isHttpToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char ch : text) {
        const uchar c = uchar(ch);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && (c == 0 || !std::strchr("!#$%&'*+-.^_`|~", c))) return false;
    }
    return true;
}

bool isHttpFieldValue(const QByteArray& text) {
    const uchar* p = reinterpret_cast<const uchar*>(text.constData());
    const uchar* const end = p + text.size();
    bool bad = false;
    // No early exit: the loop stays simple enough to be vectorised.
    for (; p != end; ++p) bad |= (*p < 0x20 && *p != '\t') || *p == 0x7F;
    return !bad;
}

}  // namespace gateway
