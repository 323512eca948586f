/*
 * Maps an SQLSTATE to an HTTP status, trying exact codes first, then the PT form, then the
 * two-character class, with 400 for the rest; restErrorResponse() pairs that status with the
 * error's texts.
 */
#include "backend/gateway/rest/rest_errors.h"

namespace gateway {

int restStatusFor(const QByteArray& s, bool anonymous) {
    if (s == "23503" || s == "23505") return 409;
    if (s == "25006") return 405;
    if (s == "42501") return anonymous ? 401 : 403;
    if (s == "42883" || s == "42P01") return 404;
    if (s == "P0001") return 400;
    if (s == "CB116") return 406;
    // PT418 answers 418, while PT999 is out of range and falls through to 400.
    if (s.startsWith("PT") && s.size() == 5) {
        bool ok = false;
        const int status = s.mid(2).toInt(&ok);
        if (ok && status >= 100 && status < 600) return status;
    }
    const QByteArray cls = s.left(2);
    if (cls == "08" || cls == "53") return 503;
    if (cls == "0L" || cls == "0P" || cls == "28") return 403;
    // Of these classes only 57014, a cancelled query, answers 504.
    if (cls == "09" || cls == "25" || cls == "2D" || cls == "38" || cls == "39" || cls == "3B" || cls == "40" ||
        cls == "54" || cls == "55" || cls == "57" || cls == "58" || cls == "F0" || cls == "HV" || cls == "P0" ||
        cls == "XX")
        return s == "57014" ? 504 : 500;
    return 400;
}

HttpResponse restErrorResponse(const DbError& e, const QJsonObject& claims) {
    const bool anonymous = claims.value(QStringLiteral("role")).toString() == QStringLiteral("anon");
    // Empty details or hints become JSON null.
    auto text = [](const QByteArray& v) { return v.isEmpty() ? QJsonValue() : QJsonValue(QString::fromUtf8(v)); };
    QString code = QString::fromLatin1(e.code);
    // Only the reported code changes; the status lookup below still needs CB116 to give 406.
    if (e.code == "CB116") code = QStringLiteral("PGRST116");
    return HttpResponse::error(restStatusFor(e.code, anonymous), code, QString::fromUtf8(e.message), text(e.details),
                               text(e.hint));
}

}  // namespace gateway
