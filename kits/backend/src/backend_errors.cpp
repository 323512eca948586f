/*
 * Turns failed requests into errors with a text that can be shown to a user. A response with an
 * HTTP status goes through fromResponse(), which digs the message and codes out of the body, while
 * a request that got no answer is described by its UnreachableReason.
 */
#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "backendkit/request_plan.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace backendkit {

namespace {

// Flattens any JSON value to text, since these fields need not be strings: null and undefined
// become empty, and objects and arrays become compact JSON.
QString textOf(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isNull() || value.isUndefined()) return {};
    if (value.isDouble() || value.isBool()) return detail::filterValueText(value);
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

}  // namespace

BackendRequestError BackendRequestError::fromResponse(int status, const QByteArray& body) {
    const QJsonValue parsed = detail::parseJsonValue(body);
    QString message, code, details, hint;
    if (parsed.isObject()) {
        const QJsonObject o = parsed.toObject();
        code = textOf(o.value(u"code"));
        details = textOf(o.value(u"details"));
        hint = textOf(o.value(u"hint"));
        // The first key that is present and not null wins, so {"error":"x","msg":"y"} gives "y".
        // An empty string also ends the search, and the generic text below then takes over.
        for (const char16_t* key : {u"message", u"error_description", u"msg", u"error"}) {
            const QJsonValue v = o.value(QStringView(key));
            if (!v.isUndefined() && !v.isNull()) {
                message = textOf(v);
                break;
            }
        }
    } else {
        // Whatever is not a JSON object, such as a plain text or HTML page, is used as the message
        // itself.
        message = QString::fromUtf8(body).trimmed();
    }
    if (message.isEmpty())
        message = QStringLiteral("El servidor rechazó la solicitud (HTTP %1).").arg(status);
    return BackendRequestError(message, code, details, hint, status);
}

bool BackendRequestError::isNoRows() const { return code_ == u"PGRST116"; }

// The base class gets the fixed text for the reason; the technical detail is kept apart from it.
BackendUnreachableError::BackendUnreachableError(UnreachableReason reason, const QString& detail)
    : BackendError(messageFor(reason)), reason_(reason), detail_(detail) {}

QString BackendUnreachableError::messageFor(UnreachableReason reason) {
    switch (reason) {
    case UnreachableReason::HostNotFound:
        return QStringLiteral("No se encontró el servidor. Revisa la conexión a internet.");
    case UnreachableReason::Timeout:
        return QStringLiteral("El servidor tardó demasiado en responder.");
    // Leaves the switch for the final return, which therefore also answers for values outside the
    // enum.
    case UnreachableReason::NoConnection:
        break;
    }
    return QStringLiteral("No se pudo conectar con el servidor. Revisa la conexión a internet.");
}

}  // namespace backendkit
