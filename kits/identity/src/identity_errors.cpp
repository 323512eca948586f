/*
 * Translates failures of the identity service into IdentityError codes and Spanish messages.
 * authError() handles the network flags first, then finds the service's error text in either of
 * two JSON shapes, cuts it down to a key and looks that up in a fixed table. endsSession() works
 * on the resulting codes and tells which of them mean the session is over, so the table and that
 * list have to change together.
 */
#include "identity_errors.h"

#include <QHash>
#include <QJsonObject>

namespace identitykit::detail {
namespace {

// Both pointers refer to string literals, so a Mapped can be copied freely. The message is UTF-8
// because of its accents.
struct Mapped {
    const char* code;
    const char* message;
};

const QHash<QString, Mapped>& table() {
    // Built on the first call and constant afterwards. Several service keys may share one code:
    // INVALID_REFRESH_TOKEN and INVALID_ID_TOKEN both give "invalid-user-token".
    static const QHash<QString, Mapped> t = {
        {QStringLiteral("INVALID_CUSTOM_TOKEN"), {"invalid-custom-token", "El token de inicio de sesión no es válido."}},
        {QStringLiteral("CREDENTIAL_MISMATCH"), {"custom-token-mismatch", "El token de inicio de sesión es de otro proyecto."}},
        {QStringLiteral("TOKEN_EXPIRED"), {"user-token-expired", "La sesión expiró. Inicia sesión de nuevo."}},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), {"invalid-user-token", "La sesión ya no es válida. Inicia sesión de nuevo."}},
        {QStringLiteral("INVALID_ID_TOKEN"), {"invalid-user-token", "La sesión ya no es válida. Inicia sesión de nuevo."}},
        {QStringLiteral("INVALID_GRANT_TYPE"), {"internal-error", "Solicitud de sesión no válida."}},
        {QStringLiteral("MISSING_REFRESH_TOKEN"), {"internal-error", "Solicitud de sesión no válida."}},
        {QStringLiteral("USER_DISABLED"), {"user-disabled", "La cuenta está deshabilitada."}},
        {QStringLiteral("USER_NOT_FOUND"), {"user-not-found", "La cuenta ya no existe."}},
        {QStringLiteral("INVALID_PHONE_NUMBER"), {"invalid-phone-number", "El número de teléfono no es válido."}},
        {QStringLiteral("MISSING_PHONE_NUMBER"), {"missing-phone-number", "Falta el número de teléfono."}},
        {QStringLiteral("INVALID_IDP_RESPONSE"), {"invalid-credential", "La respuesta de Google no es válida."}},
        {QStringLiteral("INVALID_CODE"), {"invalid-verification-code", "Código incorrecto."}},
        {QStringLiteral("INVALID_SESSION_INFO"), {"invalid-verification-id", "La verificación ya no es válida."}},
        {QStringLiteral("SESSION_EXPIRED"), {"session-expired", "El código expiró. Solicita uno nuevo."}},
        {QStringLiteral("PHONE_NUMBER_EXISTS"), {"credential-already-in-use", "Ese número ya pertenece a otra cuenta."}},
        {QStringLiteral("CREDENTIAL_ALREADY_IN_USE"), {"credential-already-in-use", "Ese número ya pertenece a otra cuenta."}},
        {QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"), {"credential-already-in-use", "Esa cuenta ya pertenece a otro usuario."}},
        {QStringLiteral("EMAIL_EXISTS"), {"account-exists-with-different-credential", "Ya existe una cuenta con otras credenciales."}},
        {QStringLiteral("PROVIDER_ALREADY_LINKED"), {"provider-already-linked", "Ya tienes un teléfono vinculado."}},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), {"too-many-requests", "Demasiados intentos. Intenta más tarde."}},
        {QStringLiteral("QUOTA_EXCEEDED"), {"quota-exceeded", "Se alcanzó el límite de solicitudes. Intenta más tarde."}},
        {QStringLiteral("OPERATION_NOT_ALLOWED"), {"operation-not-allowed", "Este método de inicio de sesión no está habilitado."}},
    };
    return t;
}

}  // namespace

IdentityError networkError() {
    return IdentityError(QStringLiteral("network-request-failed"),
                         QStringLiteral("No se pudo conectar con el servicio de identidad."));
}

IdentityError authError(const HttpAnswer& answer) {
    // Both outcomes get the same error, and the body is not looked at, as it may be empty or cut
    // short.
    if (answer.transportFailed || answer.timedOut) return networkError();
    const QJsonValue error = answer.json().object().value(QStringLiteral("error"));
    // identity toolkit: {"error":{"message":"CODE : detail"}}; secure token
    // may answer {"error":"invalid_grant","error_description":"CODE"}.
    QString raw;
    // Also taken when "error" is missing or the body is not JSON. raw then stays empty unless
    // there is a description.
    if (error.isObject()) raw = error.toObject().value(QStringLiteral("message")).toString();
    else raw = answer.json().object().value(QStringLiteral("error_description")).toString();
    // Last resort when there is no description: {"error":"invalid_grant"} gives "invalid_grant",
    // which is not in the table and ends as "internal-error".
    if (raw.isEmpty() && error.isString()) raw = error.toString();
    // "INVALID_CODE : some detail" is cut to "INVALID_CODE". Text without the separator is kept
    // whole.
    const QString key = raw.section(QStringLiteral(" : "), 0, 0).trimmed();
    // Handled outside the table because the service may send a sentence here, which only a prefix
    // test can match.
    if (key.startsWith(QLatin1String("API key not valid")) || key == QLatin1String("API_KEY_INVALID"))
        return IdentityError(QStringLiteral("invalid-api-key"), QStringLiteral("La clave del proyecto de identidad no es válida."), answer.status);
    // The lookup is exact and case-sensitive, so a new service key falls through to
    // "internal-error" until it has a row.
    const auto it = table().constFind(key);
    if (it != table().cend())
        return IdentityError(QString::fromLatin1(it->code), QString::fromUtf8(it->message), answer.status);
    return IdentityError(QStringLiteral("internal-error"),
                         QStringLiteral("El servicio de identidad respondió con un error (%1).").arg(answer.status), answer.status);
}

// Takes the mapped code, not the service's key. TOKEN_EXPIRED, for example, arrives here as
// "user-token-expired" and gives true. Passing troubles such as "network-request-failed" or
// "too-many-requests" give false, so being offline does not count as the end of a session.
bool endsSession(const QString& code) {
    return code == QLatin1String("invalid-user-token") || code == QLatin1String("user-token-expired") ||
           code == QLatin1String("user-disabled") || code == QLatin1String("user-not-found");
}

}  // namespace identitykit::detail
