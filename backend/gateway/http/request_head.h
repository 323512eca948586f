#pragma once
// Request line and header fields of one HTTP/1.1 request, parsed strictly:
// a request that could be read two ways (control characters in a value,
// folded lines, disagreeing lengths) is refused rather than guessed at.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace gateway {

struct RequestHead {
    QByteArray method, target, version;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;  // first value, empty when absent

    // `raw` is everything before the blank line. False when malformed.
    static bool parse(const QByteArray& raw, RequestHead& head);

    enum class Framing { None, Length, Chunked, Invalid };
    // How the body is delimited: Content-Length (every copy must agree) or
    // Transfer-Encoding: chunked without a Content-Length; *length for Length.
    Framing framing(qint64* length) const;
};

}  // namespace gateway
