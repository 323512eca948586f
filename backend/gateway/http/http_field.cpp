/*
 * Decides byte by byte, without decoding the text, whether it may serve as a header name or as a
 * header value.
 */
#include "backend/gateway/http/http_field.h"

#include <cstring>

namespace gateway {

bool isHttpToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char ch : text) {
        const uchar c = uchar(ch);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // strchr also matches the zero that ends its string, so without the c == 0 test a NUL byte
        // would pass as a token character.
        if (!alnum && (c == 0 || !std::strchr("!#$%&'*+-.^_`|~", c))) return false;
    }
    return true;
}

namespace {
// Control characters but the tab.
struct ControlTable {
    bool control[256] = {};
    constexpr ControlTable() {
        for (int c = 0; c < 0x20; ++c) control[c] = c != '\t';
        control[0x7F] = true;
    }
};
constexpr ControlTable kControl;
}  // namespace

bool isHttpFieldValue(const QByteArray& text) {
    const uchar* p = reinterpret_cast<const uchar*>(text.constData());
    const uchar* const end = p + text.size();
    // An empty value passes, and so do bytes from 0x80 up.
    for (; p != end; ++p)
        if (kControl.control[*p]) return false;
    return true;
}

}  // namespace gateway
