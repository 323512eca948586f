#pragma once
// Character rules of HTTP/1.1 field names and values.

#include <QtCore/QByteArray>

namespace gateway {

// A token: header names, methods, transfer codings.
bool isHttpToken(const QByteArray& text);
// A field value safe to store or echo into a header: no control characters
// (a tab is allowed), so no bare CR, LF or NUL.
bool isHttpFieldValue(const QByteArray& text);

}  // namespace gateway
