/*
 * Signs and checks the identity accounts' HS256 tokens and answers the sign-in, refresh and lookup
 * requests built on them. A custom token is traded for a session: the account row is created or
 * touched, the hash of a new refresh token is stored, and an ID token goes back with the raw
 * refresh token. That refresh token later buys new ID tokens, and an ID token opens the lookup.
 * Requests read the account through account(), whose JSON keys are the ones createIdToken() copies
 * into claims. Custom and ID tokens share one secret, so their "typ" and "aud" claims keep them
 * apart.
 */
#include "backend/identity/account_service.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/random_text.h"
#include "backend/identity/sig_v4.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace identity {

namespace {
const QString kIssuer = QStringLiteral("cobalu-identity");
// The two audiences must stay different: together with "typ" they make a custom token fail as an
// ID token and the reverse, although both carry a valid signature of the same secret.
const QString kCustomAudience = QStringLiteral("cobalu-identity:custom-token");
const QString kIdAudience = QStringLiteral("cobalu-identity:id-token");

// A body that is not JSON, or whose top level is not an object, becomes an empty object, so
// callers meet it as missing fields and answer with their own error.
QJsonObject bodyObject(const gateway::HttpRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

// An unknown column and an SQL null both come back as a null string, so callers test isEmpty() and
// cannot tell the two from an empty value.
QString text(const gateway::DbResult& r, int row, const char* column) {
    const int c = r.column(column);
    if (c < 0 || !r.at(row, c)) return QString();
    return QString::fromUtf8(*r.at(row, c));
}
}  // namespace

// The status serves twice, as the HTTP status and as error.code, and the code string is both the
// message and the message of the single entry in "errors".
gateway::HttpResponse AccountService::toolkitError(int status, const QString& code) {
    const QJsonObject inner{{"message", code}, {"domain", "global"}, {"reason", "invalid"}};
    return gateway::HttpResponse::json(
        status, QJsonObject{{"error", QJsonObject{{"code", status}, {"message", code}, {"errors", QJsonArray{inner}}}}});
}

// Static and given the secret, so a token can be made without a service object or a database. With
// ttlSeconds 300 at second 1000, "exp" is 1300.
QString AccountService::customToken(const QByteArray& identitySecret, const QString& uid, qint64 ttlSeconds,
                                    bool oneTime) {
    const qint64 now = nowSeconds();
    QJsonObject claims{{"iss", kIssuer}, {"aud", kCustomAudience}, {"typ", "custom"}, {"uid", uid},
                       {"iat", now}, {"exp", now + ttlSeconds},
                       {"jti", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    // The claim is written only when true; signInWithCustomToken() reads its absence as false and
    // then does not record the "jti".
    if (oneTime) claims.insert("one_time", true);
    return signHs256(claims, identitySecret);
}

// Expects the object account() returns. An empty object still gives a signed token, with the uid
// but no address or name claims.
QString AccountService::createIdToken(const QString& uid, const QJsonObject& account, const QString& provider) const {
    const qint64 now = nowSeconds();
    QJsonObject claims{{"iss", kIssuer}, {"aud", kIdAudience}, {"typ", "id"}, {"sub", uid}, {"user_id", uid},
                       {"iat", now}, {"auth_time", now}, {"exp", now + IdentityConfig::kIdTokenSeconds},
                       {"sign_in_provider", provider}};
    for (const char* key : {"email", "phone_number", "name"}) {
        const QString v = account.value(key).toString();
        if (!v.isEmpty()) claims.insert(key, v);
    }
    // A verified flag accompanies its address only, so a token without an e-mail has no
    // "email_verified" claim at all, rather than a false one.
    if (claims.contains("email")) claims.insert("email_verified", account.value("email_verified").toBool());
    if (claims.contains("phone_number"))
        claims.insert("phone_number_verified", account.value("phone_number_verified").toBool());
    return signHs256(claims, config_.identitySecret);
}

// Beyond what verifyHs256() accepts, the token must be of the ID kind and name a subject, so
// callers may use the returned uid without testing it for empty.
std::optional<IdTokenClaims> AccountService::verifyIdToken(const QString& token) const {
    const auto claims = verifyHs256(token, config_.identitySecret);
    if (!claims || claims->value("typ").toString() != u"id" || claims->value("aud").toString() != kIdAudience)
        return std::nullopt;
    const QString uid = claims->value("sub").toString();
    if (uid.isEmpty()) return std::nullopt;
    // JSON numbers are read as double; seconds since the epoch lie far below 2^53, so the cast
    // loses nothing.
    return IdTokenClaims{uid, static_cast<qint64>(claims->value("exp").toDouble()), *claims};
}

// Renames the table's columns to the names used as claims. Times are milliseconds since the epoch,
// as decimal text: 1.5 seconds after the epoch gives "1500". An account with no recorded access
// reports its creation time instead.
QCoro::Task<QJsonObject> AccountService::account(const QString& uid) {
    const auto r = co_await db_.sql(
        "select uid, email, telefono, nombre_visible, proveedores::text, "
        "email_verificado::text as email_verificado, telefono_verificado::text as telefono_verificado, "
        "(extract(epoch from creado_en) * 1000)::bigint::text as creado, "
        "(extract(epoch from coalesce(ultimo_acceso, creado_en)) * 1000)::bigint::text as acceso "
        "from identity.cuentas where uid = $1", dbText(uid));
    // The empty object is the sign of a missing account that lookup() tests; a found account has
    // at least its uid.
    if (r.rowCount() == 0) co_return QJsonObject();
    QJsonObject a{{"uid", uid}, {"creado", text(r, 0, "creado")}, {"acceso", text(r, 0, "acceso")}};
    if (!text(r, 0, "email").isEmpty()) a.insert("email", text(r, 0, "email"));
    if (!text(r, 0, "telefono").isEmpty()) a.insert("phone_number", text(r, 0, "telefono"));
    if (!text(r, 0, "nombre_visible").isEmpty()) a.insert("name", text(r, 0, "nombre_visible"));
    // Flags are true only when the address is there too, so a leftover true in the row cannot
    // vouch for an absent address.
    a.insert("email_verified", a.contains("email") && text(r, 0, "email_verificado") == u"true");
    a.insert("phone_number_verified", a.contains("phone_number") && text(r, 0, "telefono_verificado") == u"true");
    // Postgres writes the array as text: "{google.com,phone}" loses its braces and splits into two
    // names, and "{}" leaves an empty string that SkipEmptyParts turns into an empty list. This
    // holds while no provider name needs quoting, as one with a comma would.
    QString providers = text(r, 0, "proveedores");  // {a,b}
    providers = providers.mid(1, providers.size() - 2);
    a.insert("providers", QJsonArray::fromStringList(providers.split(u',', Qt::SkipEmptyParts)));
    co_return a;
}

// Checks the token, spends it if it is a one-time one, writes the account and refresh token
// together, and only then reads the account back to fill the ID token.
QCoro::Task<gateway::HttpResponse> AccountService::signInWithCustomToken(const gateway::HttpRequest& request) {
    const QString token = bodyObject(request).value("token").toString();
    if (token.isEmpty()) co_return toolkitError(400, QStringLiteral("MISSING_CUSTOM_TOKEN"));
    const auto claims = verifyHs256(token, config_.identitySecret);
    if (!claims || claims->value("typ").toString() != u"custom" ||
        claims->value("aud").toString() != kCustomAudience || claims->value("uid").toString().isEmpty())
        co_return toolkitError(400, QStringLiteral("INVALID_CUSTOM_TOKEN"));
    const QString uid = claims->value("uid").toString();
    if (claims->value("one_time").toBool()) {
        // The insert is both the check and the mark: the first use of a "jti" affects one row, a
        // repeat conflicts and affects none. Asking first and inserting later would let two
        // simultaneous sign-ins through. It runs ahead of the transaction below, so a failure
        // there does not give the token back.
        const auto used = co_await db_.sql(
            "insert into identity.tokens_personalizados_usados (jti) values ($1) on conflict do nothing", dbText(claims->value("jti").toString()));
        if (used.affected != 1) co_return toolkitError(400, QStringLiteral("INVALID_CUSTOM_TOKEN"));
    }

    // The raw value goes only to the client; the table keeps its SHA-256, which refreshToken()
    // computes again to find the row.
    const QString refresh = randomUrlText(32);
    // The one-row "uno" with a left join yields a row even when the uid has no profile, so the
    // account is still created. An e-mail (compared without case) or phone that another account
    // holds is left null instead of copied. For an existing uid only ultimo_acceso changes. In the
    // returned row xmax is 0 for a fresh insert and not for an updated one, which tells new
    // accounts from old.
    std::vector<gateway::Statement> statements{
        {"insert into identity.cuentas (uid, email, telefono, nombre_visible) "
         "select $1, "
         "  case when p.email is not null and not exists (select 1 from identity.cuentas c "
         "       where lower(c.email) = lower(p.email)) then p.email end, "
         "  case when p.telefono is not null and not exists (select 1 from identity.cuentas c "
         "       where c.telefono = p.telefono) then p.telefono end, "
         "  p.display_name "
         "from (select 1) uno left join public.profiles p on p.id = $1 "
         "on conflict (uid) do update set ultimo_acceso = now() "
         "returning (xmax = 0)::text as nuevo",
         {dbText(uid)}},
        {"insert into identity.tokens_refresco (token_hash, uid) values ($1, $2)",
         {sha256Hex(refresh.toLatin1()), dbText(uid)}},
    };
    // One transaction, account first: a refresh token is not left behind without the account it
    // names.
    const auto results = co_await db_.transaction(std::move(statements));
    // Results follow the order of the statements, so index 0 is the account's upsert.
    const bool isNew = results.at(0).rowCount() > 0 && results.at(0).text(0, 0) == "true";
    const QJsonObject acc = co_await account(uid);
    co_return gateway::HttpResponse::json(
        200, QJsonObject{{"kind", "identitytoolkit#VerifyCustomTokenResponse"},
                         {"idToken", createIdToken(uid, acc)},
                         {"refreshToken", refresh},
                         {"expiresIn", QString::number(IdentityConfig::kIdTokenSeconds)},
                         {"localId", uid},
                         {"isNewUser", isNew}});
}

// Adds a session to an account the caller has already found or created; it does not create one
// itself.
QCoro::Task<QJsonObject> AccountService::issueSession(const QString& uid, const QString& provider) {
    const QString refresh = randomUrlText(32);
    co_await db_.sql("insert into identity.tokens_refresco (token_hash, uid) values ($1, $2)",
                     sha256Hex(refresh.toLatin1()), dbText(uid));
    const QJsonObject acc = co_await account(uid);
    co_return QJsonObject{{"idToken", createIdToken(uid, acc, provider)},
                          {"refreshToken", refresh},
                          {"expiresIn", QString::number(IdentityConfig::kIdTokenSeconds)},
                          {"localId", uid}};
}

// The refresh token is not replaced: the same one goes back to the client and keeps working until
// it is revoked or its account is gone.
QCoro::Task<gateway::HttpResponse> AccountService::refreshToken(const gateway::HttpRequest& request) {
    QString grantType, refresh;
    // A prefix test, so "application/json; charset=utf-8" counts as JSON too. Any other type is
    // parsed as a form, where the last of a repeated field wins.
    if (request.header("content-type").startsWith("application/json")) {
        const QJsonObject body = bodyObject(request);
        grantType = body.value("grant_type").toString();
        refresh = body.value("refresh_token").toString();
    } else {
        for (const auto& [k, v] : gateway::HttpRequest::parseQuery(request.body)) {
            if (k == u"grant_type") grantType = v;
            if (k == u"refresh_token") refresh = v;
        }
    }
    // This endpoint's errors carry a "status" and no "errors" list, so toolkitError() does not fit
    // here.
    auto error = [](const QString& code) {
        return gateway::HttpResponse::json(
            400, QJsonObject{{"error", QJsonObject{{"code", 400}, {"message", code}, {"status", "INVALID_ARGUMENT"}}}});
    };
    if (grantType != u"refresh_token") co_return error(QStringLiteral("INVALID_GRANT_TYPE"));
    if (refresh.isEmpty()) co_return error(QStringLiteral("MISSING_REFRESH_TOKEN"));
    // One statement checks the token and stamps its use. The join with cuentas makes a token
    // without an account match nothing; usado_en is written but is not a condition.
    const auto r = co_await db_.sql(
        "update identity.tokens_refresco t set usado_en = now() from identity.cuentas c "
        "where t.token_hash = $1 and not t.revocado and c.uid = t.uid returning t.uid", sha256Hex(refresh.toLatin1()));
    if (r.rowCount() == 0) co_return error(QStringLiteral("INVALID_REFRESH_TOKEN"));
    const QString uid = QString::fromUtf8(r.text(0, 0));
    const QJsonObject acc = co_await account(uid);
    const QString idToken = createIdToken(uid, acc);
    co_return gateway::HttpResponse::json(
        200, QJsonObject{{"access_token", idToken},
                         {"expires_in", QString::number(IdentityConfig::kIdTokenSeconds)},
                         {"token_type", "Bearer"},
                         {"refresh_token", refresh},
                         {"id_token", idToken},
                         {"user_id", uid},
                         {"project_id", "cobalu-local"}});
}

QCoro::Task<gateway::HttpResponse> AccountService::lookup(const gateway::HttpRequest& request) {
    const auto claims = verifyIdToken(bodyObject(request).value("idToken").toString());
    if (!claims) co_return toolkitError(400, QStringLiteral("INVALID_ID_TOKEN"));
    const QJsonObject acc = co_await account(claims->uid);
    // An ID token is checked by its signature and claims alone, so it can still verify after its
    // account has been deleted.
    if (acc.isEmpty()) co_return toolkitError(400, QStringLiteral("USER_NOT_FOUND"));
    QJsonObject user{{"localId", claims->uid}, {"createdAt", acc.value("creado")}, {"lastLoginAt", acc.value("acceso")}};
    if (acc.contains("email")) user.insert("email", acc.value("email"));
    if (acc.contains("phone_number")) user.insert("phoneNumber", acc.value("phone_number"));
    if (acc.contains("name")) user.insert("displayName", acc.value("name"));
    // Federated entries carry their own e-mail and id.
    const auto federadas = co_await db_.sql(
        "select proveedor, id_federado, coalesce(email, '') from identity.cuentas_federadas where uid = $1",
        dbText(claims->uid));
    QJsonArray providers;
    // The account's own provider list decides what is reported: a listed provider without a
    // federated row gets just its id, and a federated row whose provider is not listed is not
    // shown.
    for (const QJsonValue& p : acc.value("providers").toArray()) {
        QJsonObject info{{"providerId", p}};
        for (int i = 0; i < federadas.rowCount(); ++i) {
            if (QString::fromUtf8(federadas.text(i, 0)) != p.toString()) continue;
            info.insert("federatedId", QString::fromUtf8(federadas.text(i, 1)));
            if (!federadas.text(i, 2).isEmpty()) info.insert("email", QString::fromUtf8(federadas.text(i, 2)));
        }
        if (p.toString() == u"phone" && acc.contains("phone_number")) info.insert("phoneNumber", acc.value("phone_number"));
        providers.append(info);
    }
    user.insert("providerUserInfo", providers);
    co_return gateway::HttpResponse::json(
        200, QJsonObject{{"kind", "identitytoolkit#GetAccountInfoResponse"}, {"users", QJsonArray{user}}});
}

}  // namespace identity
