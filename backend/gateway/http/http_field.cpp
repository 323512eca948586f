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
    for (const char ch : text) {
        const uchar c = uchar(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
    }
    return true;
}

}  // namespace gateway
