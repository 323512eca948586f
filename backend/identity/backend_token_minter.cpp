/*
 * Exchanges a verified ID token for a back-end token signed with a different secret. Control runs
 * in a fixed order: identify the caller, read the "data" envelope, settle the business, settle the
 * acting employee, then build and sign the claims. BusinessAccess is asked about each business or
 * grant id with the verified uid, and only what it confirms reaches the claims.
 */
#include "backend/identity/backend_token_minter.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/request_auth.h"
#include "backend/identity/account_service.h"
#include "backend/identity/business_access.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/qr_session_service.h"

#include <QDebug>
#include <QJsonDocument>

#include <algorithm>

namespace identity {

QCoro::Task<gateway::HttpResponse> BackendTokenMinter::mint(const gateway::HttpRequest& request) {
    const QString bearer = gateway::RequestAuth::bearerOf(request);
    const auto who = bearer.isEmpty() ? std::nullopt : accounts_.verifyIdToken(bearer);
    if (!who) co_return callableError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Sesión no válida o vencida."));

    // An empty "data" object is fine and means no request; a missing one, or one of another type,
    // is refused.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject() || !doc.object().value("data").isObject())
        co_return callableError(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Solicitud no válida."));
    const QJsonValue requested = doc.object().value("data").toObject().value("idNegocioSolicitado");

    // Three outcomes: a non-empty string must pass the membership check, a missing, null or empty
    // value selects the identity's own business, and any other JSON type is refused.
    std::optional<QString> idNegocio;
    if (requested.isString() && !requested.toString().isEmpty()) {
        const bool belongs = co_await access_.belongsTo(who->uid, requested.toString());
        if (!belongs)
            co_return callableError(403, QStringLiteral("PERMISSION_DENIED"),
                                    QStringLiteral("No tienes acceso a este negocio."));
        // isUuid() accepts capitals, while Postgres writes uuids in lower case; lowering keeps the
        // claim equal to the database's text form.
        idNegocio = requested.toString().toLower();
    } else if (!requested.isUndefined() && !requested.isNull() && !requested.isString()) {
        co_return callableError(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Solicitud no válida."));
    } else {
        idNegocio = co_await access_.ownBusiness(who->uid);
    }

    // The acting employee's grant, when the device names one: a valid one adds the
    // employee's claims and ends the token with the grant; any other is left out.
    const QJsonValue grant = doc.object().value("data").toObject().value("idConcesion");
    std::optional<BusinessAccess::ActingEmployee> acting;
    if (grant.isString() && !grant.toString().isEmpty()) {
        // The business grant is tried first; the fleet lookup below also runs when there is a
        // business but the grant is not one of its own.
        if (idNegocio) acting = co_await access_.actingEmployee(who->uid, *idNegocio, grant.toString());
        // A fleet has no business: its grant is bound to the identity and the fleet.
        if (!acting) acting = co_await access_.actingFleetMember(who->uid, grant.toString());
        if (!acting) qWarning().noquote() << "token-mint: concesión de empleado no válida; el token se emite sin empleado actuante.";
    }

    const qint64 now = nowSeconds();
    qint64 exp = now + IdentityConfig::kBackendTokenSeconds;
    // With a token life of 3600 and a grant ending 900 seconds from now, the token lasts 900.
    if (acting) exp = std::min(exp, acting->endsAt);
    QJsonObject claims{{"sub", who->uid}, {"role", "authenticated"}, {"iat", now}, {"exp", exp}};
    if (idNegocio) claims.insert("id_negocio", *idNegocio);
    if (acting) {
        claims.insert("id_empleado", acting->idEmpleado);
        claims.insert("rol_empleado", acting->rol);
        claims.insert("id_concesion", acting->ref);
        if (!acting->idFlotilla.isEmpty()) claims.insert("id_flotilla", acting->idFlotilla);
    }
    // The identity's addresses and whether they were verified, for the functions
    // that act on them (relinking a profile, the sign-up request).
    for (const char* key : {"email", "email_verified", "phone_number", "phone_number_verified"})
        if (who->claims.contains(key)) claims.insert(key, who->claims.value(key));
    // Without a business the answer holds an explicit null, whereas the token simply lacks the
    // "id_negocio" claim.
    const QJsonValue minted = idNegocio ? QJsonValue(*idNegocio) : QJsonValue();
    const QJsonObject result{{"jwt", signHs256(claims, config_.backendSecret)}, {"expiresAt", exp}, {"idNegocio", minted},
                             {"idEmpleado", acting ? QJsonValue(acting->idEmpleado) : QJsonValue()}};
    co_return gateway::HttpResponse::json(200, QJsonObject{{"result", result}});
}

}  // namespace identity
