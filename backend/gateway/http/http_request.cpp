/*
 * Looks up headers and query items of a parsed request and decodes raw query text into those
 * items. Lookups are linear scans that stop at the first match, so the order of arrival decides
 * which duplicate wins. parseQuery cuts the raw bytes first and decodes each piece afterwards
 * through percentDecode.
 */
#include "backend/gateway/http/http_request.h"

namespace gateway {

QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return QByteArray();
}

// Tells an absent header from one sent with an empty value; header() gives an empty array for
// both.
bool HttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString HttpRequest::queryValue(const QString& key) const {
    for (const auto& q : query)
        if (q.first == key) return q.second;
    return QString();
}

bool HttpRequest::hasQuery(const QString& key) const {
    for (const auto& q : query)
        if (q.first == key) return true;
    return false;
}

QString HttpRequest::percentDecode(const QByteArray& raw, bool plusIsSpace) {
    // Nothing to decode: most names and values.
    if (!raw.contains('%') && !(plusIsSpace && raw.contains('+'))) return QString::fromUtf8(raw);
    QByteArray out;
    out.reserve(raw.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Two more bytes must follow the percent sign. In "a%2" i is 1 and 1 + 2 < 3 fails, so the
        // text stays as it is; "%zz" is kept too, because hex() returns -1.
        if (c == '%' && i + 2 < raw.size()) {
            const int hi = hex(raw[i + 1]), lo = hex(raw[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // "%41" gives 4 * 16 + 1 = 65, the letter A. The result is not scanned again, so
                // "%2B" stays a plus sign.
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(plusIsSpace && c == '+' ? ' ' : c);
    }
    // UTF-8 is decoded after all bytes are collected, since one character may span several
    // escapes, as in "%C3%A9".
    return QString::fromUtf8(out);
}

QList<QPair<QString, QString>> HttpRequest::parseQuery(const QByteArray& raw) {
    QList<QPair<QString, QString>> out;
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its item.
    for (const QByteArray& part : raw.split('&')) {
        if (part.isEmpty()) continue;
        // The first '=' separates: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = part.indexOf('=');
        if (eq < 0) out.append({percentDecode(part, true), QString()});
        else out.append({percentDecode(part.left(eq), true), percentDecode(part.mid(eq + 1), true)});
    }
    return out;
}

}  // namespace gateway
