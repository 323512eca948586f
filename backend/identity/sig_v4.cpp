/*
 * Builds the pieces of an AWS Signature Version 4 and splits the Authorization header that carries
 * one. The canonical request is hashed into the string to sign, which is then signed with a key
 * derived from the secret, date, region and service. The functions share no state, and parsing a
 * header does not verify its signature.
 */
#include "backend/identity/sig_v4.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace identity {

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Works byte by byte, so a space becomes %20 and a UTF-8 "é" becomes %C3%A9.
QByteArray sigV4UriEncode(const QByteArray& raw, bool keepSlash) {
    static const char* hex = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(raw.size() * 3);
    for (const char ch : raw) {
        // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative
        // index into hex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || (keepSlash && c == '/')) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

namespace {
QByteArray trimmedHeaderValue(const QByteArray& value) {
    // Leading/trailing blanks removed, inner runs of blanks collapsed.
    return value.simplified();
}
}  // namespace

QByteArray sigV4CanonicalRequest(const SigV4Request& request, const QList<QByteArray>& signedHeaders) {
    QList<QPair<QByteArray, QByteArray>> query;
    for (const auto& [k, v] : request.query) query.append({sigV4UriEncode(k, false), sigV4UriEncode(v, false)});
    // Sorted after encoding, because the order is that of the encoded bytes. Equal keys fall back
    // to the value: a=2, a=1 gives a=1&a=2.
    std::sort(query.begin(), query.end());
    QByteArray canonicalQuery;
    for (const auto& [k, v] : query) {
        if (!canonicalQuery.isEmpty()) canonicalQuery.append('&');
        canonicalQuery.append(k + '=' + v);
    }

    QByteArray canonicalHeaders;
    // Names are used in the order given and must be lower case to match. Repeated headers are
    // joined with commas in request order; a name the request lacks still yields "name:" with an
    // empty value.
    for (const QByteArray& name : signedHeaders) {
        QList<QByteArray> values;
        for (const auto& [k, v] : request.headers)
            if (k.toLower() == name) values.append(trimmedHeaderValue(v));
        canonicalHeaders.append(name + ':' + values.join(',') + '\n');
    }

    // The path must arrive decoded, since it is encoded below: "%20" would turn into "%2520".
    QByteArray path = request.path.isEmpty() ? QByteArray("/") : request.path;
    // canonicalHeaders already ends in a newline, so the next one makes the blank line the format
    // requires.
    return request.method + '\n' + sigV4UriEncode(path, true) + '\n' + canonicalQuery + '\n' + canonicalHeaders +
           '\n' + signedHeaders.join(';') + '\n' + request.payloadHash;
}

QByteArray sigV4StringToSign(const QByteArray& amzDate, const QByteArray& scope, const QByteArray& canonicalRequest) {
    return "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scope + '\n' + sha256Hex(canonicalRequest);
}

QByteArray sigV4SigningKey(const QByteArray& secret, const QByteArray& date, const QByteArray& region,
                           const QByteArray& service) {
    auto hmac = [](const QByteArray& key, const QByteArray& data) {
        // Qt takes the message first and the key second, the reverse of this lambda.
        return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
    };
    // Each raw digest is the key of the next step; hex here would change the final signature.
    const QByteArray kDate = hmac("AWS4" + secret, date);
    const QByteArray kRegion = hmac(kDate, region);
    const QByteArray kService = hmac(kRegion, service);
    return hmac(kService, "aws4_request");
}

QByteArray sigV4Signature(const QByteArray& signingKey, const QByteArray& stringToSign) {
    return QMessageAuthenticationCode::hash(stringToSign, signingKey, QCryptographicHash::Sha256).toHex();
}

std::optional<SigV4Authorization> parseSigV4Authorization(const QByteArray& header) {
    const QByteArray prefix = "AWS4-HMAC-SHA256 ";
    if (!header.startsWith(prefix)) return std::nullopt;
    SigV4Authorization out;
    bool haveCredential = false, haveHeaders = false, haveSignature = false;
    for (QByteArray part : header.mid(prefix.size()).split(',')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        // Rejects a part with no name or no "=", including the empty part after a trailing comma.
        if (eq <= 0) return std::nullopt;
        const QByteArray name = part.left(eq);
        const QByteArray value = part.mid(eq + 1);
        if (name == "Credential") {
            const QList<QByteArray> scope = value.split('/');
            // The scope must read key/date/region/service/aws4_request; a key ID containing a
            // slash gives six parts and is refused.
            if (scope.size() != 5 || scope[4] != "aws4_request" || scope[0].isEmpty()) return std::nullopt;
            out.accessKeyId = scope[0];
            out.date = scope[1];
            out.region = scope[2];
            out.service = scope[3];
            haveCredential = true;
        } else if (name == "SignedHeaders") {
            out.signedHeaders = value.split(';');
            // Upper case is refused because sigV4CanonicalRequest compares these names with
            // lower-cased ones.
            for (const QByteArray& h : out.signedHeaders)
                if (h.isEmpty() || h != h.toLower()) return std::nullopt;
            haveHeaders = true;
        } else if (name == "Signature") {
            // Lower-cased to match the hex that sigV4Signature produces.
            out.signature = value.toLower();
            haveSignature = true;
        }
    }
    // Parts may come in any order and unknown names are skipped, but these three must be present.
    if (!haveCredential || !haveHeaders || !haveSignature) return std::nullopt;
    return out;
}

}  // namespace identity
