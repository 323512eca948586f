/*
 * Calls a named remote function with a JSON POST and returns its result or throws an
 * IdentityError. call() wraps the argument in a "data" object, adds the ID token as a bearer
 * header when one is available, and unwraps the reply. Error codes come from the status text in
 * the body if there is one, otherwise from the HTTP status.
 */
#include "identitykit/functions.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include "http_call.h"
#include "identitykit/auth.h"
#include "identitykit/identity_error.h"
#include "identitykit/json_text.h"

namespace identitykit {

Functions::Functions(IdentitySettings settings, Auth* auth, QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), auth_(auth), nam_(nam) {}

// Brings the service's spelling to the form used in IdentityError: "NOT_FOUND" becomes
// "not-found".
QString Functions::codeFromStatus(const QString& status) { return status.toLower().replace(u'_', u'-'); }

namespace {

// Fallback for replies without a status text. The codes are spelled like the output of
// codeFromStatus(), so callers compare one set of names.
QString codeForHttpStatus(int status) {
    switch (status) {
    case 400: return QStringLiteral("invalid-argument");
    case 401: return QStringLiteral("unauthenticated");
    case 403: return QStringLiteral("permission-denied");
    case 404: return QStringLiteral("not-found");
    case 409: return QStringLiteral("aborted");
    case 429: return QStringLiteral("resource-exhausted");
    case 499: return QStringLiteral("cancelled");
    case 501: return QStringLiteral("unimplemented");
    case 503: return QStringLiteral("unavailable");
    case 504: return QStringLiteral("deadline-exceeded");
    default: return QStringLiteral("internal");
    }
}

}  // namespace

QCoro::Task<QJsonValue> Functions::call(QString name, QJsonValue data, std::chrono::milliseconds timeout) {
    // The name goes into the URL without encoding, so characters such as '/', '?' and '%' have to
    // be refused first.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    if (!validName.match(name).hasMatch())
        throw IdentityError(QStringLiteral("invalid-argument"), QStringLiteral("Nombre de función no válido: ") + name);
    QPointer<Functions> self(this);
    QString token;
    if (auth_) {
        // Unlike a database call, a failed token request does not stop this one: token stays empty
        // and the header is left out.
        try {
            token = co_await auth_->getIdToken(false);
        } catch (const IdentityError&) {
            // The function decides what an anonymous call may do.
        }
    }
    // The wait for the token may outlive this object, and the lines below read settings_ and nam_.
    if (!self) throw IdentityError(QStringLiteral("cancelled"), QStringLiteral("Operación cancelada."));
    QNetworkRequest request = detail::jsonRequest(QUrl(settings_.functionsBase + u'/' + name));
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // An undefined value would make the "data" key disappear from the object, so it is sent as
    // null.
    const QJsonObject body{{QStringLiteral("data"), data.isUndefined() ? QJsonValue(QJsonValue::Null) : data}};
    const auto answer = co_await detail::httpCall(nam_, "POST", request, JsonText::encode(body), timeout);
    // Tested before transportFailed because a timeout without an HTTP status sets both flags.
    if (answer.timedOut)
        throw IdentityError(QStringLiteral("deadline-exceeded"), QStringLiteral("La función no respondió a tiempo."));
    if (answer.transportFailed)
        throw IdentityError(QStringLiteral("unavailable"), QStringLiteral("No se pudo conectar con el servicio de funciones."));
    const QJsonObject reply = answer.json().object();
    const QJsonValue error = reply.value(QStringLiteral("error"));
    // Looked at before the HTTP status, so an error object throws even in a 200 reply, and its own
    // message is preferred to the generic one.
    if (error.isObject()) {
        const QJsonObject e = error.toObject();
        const QString status = e.value(QStringLiteral("status")).toString();
        QString message = e.value(QStringLiteral("message")).toString();
        const QString code = status.isEmpty() ? codeForHttpStatus(answer.status) : codeFromStatus(status);
        if (message.isEmpty()) message = QStringLiteral("La función respondió con un error (%1).").arg(code);
        throw IdentityError(code, message, answer.status);
    }
    // Only 200 counts as success here. A 204 without an error object, for example, throws
    // "internal".
    if (answer.status != 200)
        throw IdentityError(codeForHttpStatus(answer.status),
                            QStringLiteral("La función respondió con un error (%1).").arg(answer.status), answer.status);
    if (!reply.contains(QStringLiteral("result")) && !reply.contains(QStringLiteral("data")))
        throw IdentityError(QStringLiteral("internal"), QStringLiteral("Respuesta no válida de la función."), answer.status);
    // "result" wins when both keys are there. The test is for the key and not its value, so
    // {"result":null} returns null normally.
    co_return reply.contains(QStringLiteral("result")) ? reply.value(QStringLiteral("result"))
                                                        : reply.value(QStringLiteral("data"));
}

}  // namespace identitykit
