/*
 * Guards the JSON parser with two cheap checks. The size is compared first, then jsonDepth() scans
 * the raw bytes without building anything, and what passes both is parsed. Each failure leaves as
 * an HttpError carrying the caller's code.
 */
#include "backend/gateway/http/json_body.h"

#include "backend/gateway/http/http_response.h"

namespace gateway {

int jsonDepth(const QByteArray& text) {
    int depth = 0, deepest = 0;
    bool quoted = false;
    // Brackets inside strings do not count: {"a":[1,"]"]} has a depth of 2. The scan does not
    // validate; malformed text is left to the parser.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

QJsonDocument parseJsonBody(const QByteArray& body, qint64 maxBytes, const QString& code, int maxDepth) {
    if (body.size() > maxBytes)
        throw HttpError(413, code, QStringLiteral("El cuerpo JSON supera el tamaño permitido"),
                        QStringLiteral("%1 bytes como máximo").arg(maxBytes));
    if (jsonDepth(body) > maxDepth)
        throw HttpError(400, code, QStringLiteral("El cuerpo JSON anida demasiados niveles"),
                        QStringLiteral("%1 niveles como máximo").arg(maxDepth));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        throw HttpError(400, code, QStringLiteral("Empty or invalid json"));
    return doc;
}

}  // namespace gateway
