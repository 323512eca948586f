#include "backend/gateway/http/request_head.h"

#include "backend/gateway/http/http_field.h"

namespace gateway {

namespace {
QByteArray trimmedWhitespace(const QByteArray& v) {
    qsizetype b = 0, e = v.size();
    while (b < e && (v[b] == ' ' || v[b] == '\t')) ++b;
    while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\t')) --e;
    return v.mid(b, e - b);
}

bool isDigits(const QByteArray& v) {
    if (v.isEmpty() || v.size() > 18) return false;
    for (const char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

QByteArray RequestHead::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return QByteArray();
}

bool RequestHead::parse(const QByteArray& raw, RequestHead& head) {
    QList<QByteArray> lines = raw.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    if (lines.isEmpty()) return false;

    const QList<QByteArray> first = lines.first().split(' ');
    if (first.size() != 3 || !isHttpToken(first[0])) return false;
    head.method = first[0];
    head.target = first[1];
    head.version = first[2];
    if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0") return false;
    if (head.target.isEmpty()) return false;
    for (const char c : head.target)
        if (uchar(c) <= 0x20 || uchar(c) == 0x7F) return false;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) return false;
        // Folded continuation lines are obsolete and ambiguous.
        if (line[0] == ' ' || line[0] == '\t') return false;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        const QByteArray name = line.left(colon);
        const QByteArray value = trimmedWhitespace(line.mid(colon + 1));
        if (!isHttpToken(name) || !isHttpFieldValue(value)) return false;
        head.headers.append({name, value});
    }
    return true;
}

RequestHead::Framing RequestHead::framing(qint64* length) const {
    bool chunked = false, hasLength = false;
    QByteArray lengthText;
    for (const auto& h : headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            if (chunked || trimmedWhitespace(h.second).compare("chunked", Qt::CaseInsensitive) != 0)
                return Framing::Invalid;
            chunked = true;
        } else if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // "5, 5" and repeated equal headers are one length; anything else is two.
            for (const QByteArray& part : h.second.split(',')) {
                const QByteArray v = trimmedWhitespace(part);
                if (!isDigits(v) || (hasLength && v != lengthText)) return Framing::Invalid;
                lengthText = v;
                hasLength = true;
            }
        }
    }
    if (chunked && hasLength) return Framing::Invalid;
    if (chunked) return Framing::Chunked;
    if (!hasLength) return Framing::None;
    *length = lengthText.toLongLong();
    return Framing::Length;
}

}  // namespace gateway
