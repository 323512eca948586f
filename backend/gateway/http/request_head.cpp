/*
 * Splits the text before a request's blank line into method, target, version and header fields,
 * then works out how the body is delimited. parse walks the buffer line by line through views and
 * copies out the parts it keeps. header and framing read the list it fills, in which order and
 * repeated fields are preserved, so that framing can compare every length the client sent.
 */
#include "backend/gateway/http/request_head.h"

#include "backend/gateway/http/http_field.h"

#include <cstring>
#include <utility>

namespace gateway {

namespace {
QByteArray trimmedWhitespace(const QByteArray& v) {
    qsizetype b = 0, e = v.size();
    while (b < e && (v[b] == ' ' || v[b] == '\t')) ++b;
    while (e > b && (v[e - 1] == ' ' || v[e - 1] == '\t')) --e;
    return v.mid(b, e - b);
}

bool isDigits(const QByteArray& v) {
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so toLongLong in
    // framing cannot overflow.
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

// Fields are stored as they are read and headers are appended, so pass a fresh head and do not use
// it after a false result.
bool RequestHead::parse(const QByteArray& raw, RequestHead& head) {
    // Lines end at LF, with or without CR before it.
    const char* const data = raw.constData();
    const qsizetype size = raw.size();
    qsizetype pos = 0;
    auto nextLine = [&](QByteArrayView* line) {
        // pos equal to size still gives one empty line, so raw text ending in LF is refused by the
        // header loop. A last line without LF sets pos to size + 1, which ends the walk.
        if (pos > size) return false;
        const void* lf = std::memchr(data + pos, '\n', size_t(size - pos));
        const qsizetype eol = lf ? static_cast<const char*>(lf) - data : size;
        qsizetype len = eol - pos;
        if (len > 0 && data[pos + len - 1] == '\r') --len;
        *line = QByteArrayView(data + pos, len);
        pos = eol + 1;
        return true;
    };

    QByteArrayView first;
    nextLine(&first);
    const qsizetype s1 = first.indexOf(' ');
    const qsizetype s2 = s1 < 0 ? -1 : first.indexOf(' ', s1 + 1);
    // Exactly two spaces are accepted. "GET /a HTTP/1.1" gives s1 = 3 and s2 = 6, so the target is
    // the 2 bytes from index 4.
    if (s2 < 0 || first.indexOf(' ', s2 + 1) >= 0) return false;
    head.method = first.first(s1).toByteArray();
    if (!isHttpToken(head.method)) return false;
    head.target = first.sliced(s1 + 1, s2 - s1 - 1).toByteArray();
    head.version = first.sliced(s2 + 1).toByteArray();
    if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0") return false;
    if (head.target.isEmpty()) return false;
    for (const char c : std::as_const(head.target))
        if (uchar(c) <= 0x20 || uchar(c) == 0x7F) return false;

    QByteArrayView line;
    while (nextLine(&line)) {
        if (line.isEmpty()) return false;
        // Folded continuation lines are obsolete and ambiguous.
        if (line[0] == ' ' || line[0] == '\t') return false;
        const qsizetype colon = line.indexOf(':');
        // A colon at 0 would mean an empty name. The name is not trimmed, so a blank before the
        // colon is left in it for isHttpToken to judge.
        if (colon <= 0) return false;
        QByteArrayView value = line.sliced(colon + 1);
        while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t')) value = value.sliced(1);
        while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t')) value.chop(1);
        QByteArray name = line.first(colon).toByteArray();
        QByteArray text = value.toByteArray();
        if (!isHttpToken(name) || !isHttpFieldValue(text)) return false;
        head.headers.append({std::move(name), std::move(text)});
    }
    return true;
}

RequestHead::Framing RequestHead::framing(qint64* length) const {
    bool chunked = false, hasLength = false;
    QByteArray lengthText;
    for (const auto& h : headers) {
        if (h.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            // The whole value is compared, so "gzip, chunked" is invalid, and so is a second
            // Transfer-Encoding field even if it says chunked again.
            if (chunked || trimmedWhitespace(h.second).compare("chunked", Qt::CaseInsensitive) != 0)
                return Framing::Invalid;
            chunked = true;
        } else if (h.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // "5, 5" and repeated equal headers are one length; anything else is two.
            for (const QByteArray& part : h.second.split(',')) {
                const QByteArray v = trimmedWhitespace(part);
                // Lengths are compared as text: "5, 05" is invalid although the numbers agree.
                // "5," is too, because its second part is empty.
                if (!isDigits(v) || (hasLength && v != lengthText)) return Framing::Invalid;
                lengthText = v;
                hasLength = true;
            }
        }
    }
    // With both present the body could end in two places. Only the Length result writes *length;
    // the caller's value stays untouched otherwise.
    if (chunked && hasLength) return Framing::Invalid;
    if (chunked) return Framing::Chunked;
    if (!hasLength) return Framing::None;
    *length = lengthText.toLongLong();
    return Framing::Length;
}

}  // namespace gateway
