/*
 * Plays a local Google sign-in, an authorization-code flow with PKCE, and joins its result to the
 * identity accounts. authorize() shows the account page, consent() stores a short-lived code and
 * redirects with it, token() trades the code for a signed ID token, and signInWithIdp() turns that
 * token into a session through AccountService. Between the first two steps the request travels in
 * hidden form fields, not in server state. After that the code's database row carries the client,
 * redirect address, challenge and chosen identity.
 */
#include "backend/identity/google_standin.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/identity/account_service.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/identity_config.h"
#include "backend/identity/random_text.h"
#include "backend/identity/sig_v4.h"
#include "backend/identity/standin_db.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace identity {

namespace {

// Verification compares this issuer, so a token must name it as well as carry the right signature.
const QString kIssuer = QStringLiteral("cobalu-google-standin");

// The texts are UTF-8 bytes, so names are read with fromUtf8() to keep their accents.
struct DemoAccount {
    const char* email;
    const char* name;
};
// Accounts offered on the page; any other address can be typed.
constexpr DemoAccount kDemoAccounts[] = {
    {"duena@demo.cobalu.mx", "Lucía Herrera"},
    {"admin@demo.cobalu.mx", "Marco Ruiz"},
    {"invitado.demo@correo.cobalu.mx", "Cuenta de prueba"},
};

using Params = QList<QPair<QString, QString>>;

// The first of a repeated parameter wins. A missing one gives an empty string, which callers treat
// like one sent empty.
QString param(const Params& params, const char* key) {
    for (const auto& [k, v] : params)
        if (k == QLatin1String(key)) return v;
    return {};
}

// Also escapes double quotes, so the result fits inside the double-quoted attributes used below.
QString html(const QString& text) { return text.toHtmlEscaped(); }

// The body is inserted as markup: callers must pass request values through html() first.
gateway::HttpResponse page(int status, const QString& body) {
    gateway::HttpResponse r = gateway::HttpResponse::text(
        status, (QStringLiteral("<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
                                "<title>Cuentas de Google (local)</title></head><body>") +
                 body + QStringLiteral("</body></html>"))
                    .toUtf8());
    r.setHeader("Content-Type", "text/html; charset=utf-8");
    r.setHeader("Cache-Control", "no-store");
    return r;
}

gateway::HttpResponse oauthError(const QString& error) {
    return gateway::HttpResponse::json(400, QJsonObject{{"error", error}});
}

// The pattern wants one @ and a dot somewhere after it, so a bare host name as domain is refused;
// spaces, quotes and angle brackets are refused too.
bool validEmail(const QString& email) {
    static const QRegularExpression re(QStringLiteral("^[^@\\s<>\"']+@[^@\\s<>\"']+\\.[^@\\s<>\"']+$"));
    return email.size() <= 254 && re.match(email).hasMatch();
}

// Depends on the address alone, so the same address maps to the same Google identity on each
// sign-in without a table. Changing the computation would cut existing federated rows off from
// their owners.
QString subFor(const QString& email) {
    // Stable per address, digits only like the provider's own ids.
    const QByteArray h = QCryptographicHash::hash(email.toLower().toUtf8(), QCryptographicHash::Sha256);
    QString sub;
    // Each of the first 21 of the hash's 32 bytes gives one digit, its value modulo 10: byte 156
    // becomes 6.
    for (int i = 0; i < 21; ++i) sub += QChar(u'0' + (uchar(h.at(i)) % 10));
    // The first digit is replaced by 1, so the id never starts with zero and keeps its 21 digits.
    return u'1' + sub.mid(1);
}

// A demo account has its listed name; any other address is named by the part before the @.
QString nameFor(const QString& email) {
    for (const DemoAccount& a : kDemoAccounts)
        if (email.compare(QLatin1String(a.email), Qt::CaseInsensitive) == 0) return QString::fromUtf8(a.name);
    return email.section(u'@', 0, 0);
}

// The request's parameters are those of a valid authorization request: none when they are.
std::optional<QString> badRequest(const Params& p) {
    // The checks run in order and the first failure supplies the page's message. Both authorize()
    // and consent() use them.
    if (param(p, "client_id") != GoogleStandin::clientId()) return QStringLiteral("La aplicación no está registrada.");
    if (!GoogleStandin::loopbackRedirect(param(p, "redirect_uri")))
        return QStringLiteral("La dirección de retorno debe ser local (127.0.0.1).");
    if (param(p, "response_type") != u"code") return QStringLiteral("Tipo de respuesta no admitido.");
    if (param(p, "state").isEmpty()) return QStringLiteral("Falta el parámetro state.");
    // A SHA-256 hash is 32 bytes, or 256 bits; at 6 bits a character, unpadded base64url needs 43
    // characters, so a shorter challenge cannot be an S256 one.
    if (param(p, "code_challenge_method") != u"S256" || param(p, "code_challenge").size() < 43)
        return QStringLiteral("Falta el desafío PKCE (S256).");
    return std::nullopt;
}

// Must list each parameter badRequest() reads: consent() checks the posted form again, and a field
// dropped here would make every consent fail. The two-argument arg() fills both places at once, so
// a "%2" inside a value is not taken for a placeholder.
QString hiddenFields(const Params& p) {
    QString out;
    for (const char* k : {"client_id", "redirect_uri", "response_type", "state", "code_challenge", "code_challenge_method"})
        out += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(QLatin1String(k), html(param(p, k)));
    return out;
}

gateway::HttpResponse redirectTo(const QString& redirectUri, const QUrlQuery& query) {
    QUrl url(redirectUri);
    // Starts from the redirect address's own query, so parameters the client put there survive
    // beside the added ones.
    QUrlQuery q(url);
    for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded)) q.addQueryItem(k, v);
    url.setQuery(q);
    gateway::HttpResponse r = gateway::HttpResponse::empty(302);
    r.setHeader("Location", url.toString(QUrl::FullyEncoded).toUtf8());
    // The Location header can carry a sign-in code, which must not stay in a cache.
    r.setHeader("Cache-Control", "no-store");
    return r;
}

}  // namespace

bool GoogleStandin::loopbackRedirect(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"http" && (url.host() == u"127.0.0.1" || url.host() == u"[::1]" || url.host() == u"::1") &&
           url.port() > 0 && url.userInfo().isEmpty() && url.fragment().isEmpty();
}

// An HMAC of a fixed label under the identity secret gives these tokens a key of their own, so
// they do not verify as AccountService tokens, nor the reverse. Changing the secret or the label
// invalidates the tokens already issued.
QByteArray GoogleStandin::signingKey() const {
    return QMessageAuthenticationCode::hash("google-standin", config_.identitySecret, QCryptographicHash::Sha256);
}

QString GoogleStandin::createGoogleIdToken(const QString& sub, const QString& email, const QString& name) const {
    const qint64 now = nowSeconds();
    return signHs256(QJsonObject{{"iss", kIssuer}, {"aud", clientId()}, {"sub", sub}, {"email", email},
                                 {"email_verified", true}, {"name", name}, {"iat", now}, {"exp", now + kIdTokenSeconds}},
                     signingKey());
}

// Requires a non-empty "sub" and "email", which signInWithIdp() then uses without testing them
// again.
std::optional<QJsonObject> GoogleStandin::verifyGoogleIdToken(const QString& token) const {
    const auto claims = verifyHs256(token, signingKey());
    if (!claims || claims->value("iss").toString() != kIssuer || claims->value("aud").toString() != clientId() ||
        claims->value("sub").toString().isEmpty() || claims->value("email").toString().isEmpty())
        return std::nullopt;
    return claims;
}

QCoro::Task<gateway::HttpResponse> GoogleStandin::authorize(const gateway::HttpRequest& request) {
    const Params& p = request.query;
    // Errors are shown on a page and not sent back to the client, since the redirect address may
    // be the very thing that was refused.
    if (const auto bad = badRequest(p))
        co_return page(400, QStringLiteral("<h1>Solicitud no válida</h1><p>%1</p>").arg(html(*bad)));
    QString body = QStringLiteral("<h1>Elige una cuenta</h1><p>para continuar a Cobalu Merkando</p>");
    // One form per account: its button posts the whole authorization request along with the chosen
    // address.
    for (const DemoAccount& a : kDemoAccounts) {
        body += QStringLiteral("<form method=\"post\" action=\"/oauth/consent\">%1"
                               "<input type=\"hidden\" name=\"email\" value=\"%2\">"
                               "<button type=\"submit\">%3 &lt;%2&gt;</button></form>")
                    .arg(hiddenFields(p), html(QString::fromUtf8(a.email)), html(QString::fromUtf8(a.name)));
    }
    // The last two forms take a typed address or cancel. Both "%1" marks receive the same hidden
    // fields.
    body += QStringLiteral("<form method=\"post\" action=\"/oauth/consent\">%1"
                           "<label>Usar otra cuenta <input type=\"email\" name=\"email\" required></label>"
                           "<button type=\"submit\">Continuar</button></form>"
                           "<form method=\"post\" action=\"/oauth/consent\">%1"
                           "<input type=\"hidden\" name=\"cancelar\" value=\"1\">"
                           "<button type=\"submit\">Cancelar</button></form>")
                .arg(hiddenFields(p));
    co_return page(200, body);
}

QCoro::Task<gateway::HttpResponse> GoogleStandin::consent(const gateway::HttpRequest& request) {
    const Params p = gateway::HttpRequest::parseQuery(request.body);
    // The fields come back from the browser, so they are checked again before the redirect address
    // is used or stored.
    if (const auto bad = badRequest(p))
        co_return page(400, QStringLiteral("<h1>Solicitud no válida</h1><p>%1</p>").arg(html(*bad)));
    const QString redirectUri = param(p, "redirect_uri");
    QUrlQuery answer;
    // Tested before the e-mail, because the cancel form has no address and would otherwise end in
    // the invalid-address page.
    if (!param(p, "cancelar").isEmpty()) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        answer.addQueryItem(QStringLiteral("state"), param(p, "state"));
        co_return redirectTo(redirectUri, answer);
    }
    // Trimmed and lowered before use, so the stored address does not vary with how it was typed.
    const QString email = param(p, "email").trimmed().toLower();
    if (!validEmail(email))
        co_return page(400, QStringLiteral("<h1>Correo no válido</h1><p>Vuelve e escribe una dirección de correo.</p>"));
    const QString code = randomUrlText(32);
    // The row ties the hashed code to the client, redirect address and challenge that token() will
    // compare. The database clock sets the expiry and also judges it there, so a clock difference
    // with this process does not matter.
    co_await db_.sql(
        "insert into identity.codigos_oauth (codigo_hash, id_cliente, redirect_uri, code_challenge, sub, email, nombre, "
        "expira_en) values ($1, $2, $3, $4, $5, $6, $7, now() + make_interval(secs => $8::int))",
        sha256Hex(code.toLatin1()), dbText(clientId()), dbText(redirectUri), dbText(param(p, "code_challenge")),
        dbText(subFor(email)), dbText(email), dbText(nameFor(email)), QByteArray::number(kCodeSeconds));
    answer.addQueryItem(QStringLiteral("code"), code);
    // The state goes back as it came, so that the client can match the answer to its own request.
    answer.addQueryItem(QStringLiteral("state"), param(p, "state"));
    co_return redirectTo(redirectUri, answer);
}

// Redeems a code in one step: the update finds the unused, unexpired row and marks it, so of two
// simultaneous requests only one gets the row.
QCoro::Task<gateway::HttpResponse> GoogleStandin::token(const gateway::HttpRequest& request) {
    const Params p = gateway::HttpRequest::parseQuery(request.body);
    if (param(p, "grant_type") != u"authorization_code") co_return oauthError(QStringLiteral("unsupported_grant_type"));
    const QString code = param(p, "code");
    const QString verifier = param(p, "code_verifier");
    // PKCE allows verifiers of 43 to 128 characters. This check precedes the update, so a
    // malformed request does not spend the code.
    if (code.isEmpty() || verifier.size() < 43 || verifier.size() > 128) co_return oauthError(QStringLiteral("invalid_request"));
    // Used once, whatever the outcome of the checks below.
    const auto r = co_await db_.sql(
        "update identity.codigos_oauth set usado_en = now() "
        "where codigo_hash = $1 and usado_en is null and expira_en > now() "
        "returning id_cliente, redirect_uri, code_challenge, sub, email, coalesce(nombre, '')",
        sha256Hex(code.toLatin1()));
    // Unknown, expired and already used codes get the same answer.
    if (r.rowCount() == 0) co_return oauthError(QStringLiteral("invalid_grant"));
    // Repeats what the client did at the start: the base64url SHA-256 of the verifier must equal
    // the stored challenge, which shows that whoever redeems the code also began the flow.
    const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    if (QString::fromUtf8(r.text(0, 0)) != param(p, "client_id") || QString::fromUtf8(r.text(0, 1)) != param(p, "redirect_uri") ||
        !constantTimeEquals(challenge, r.text(0, 2)))
        co_return oauthError(QStringLiteral("invalid_grant"));
    const QString sub = QString::fromUtf8(r.text(0, 3));
    const QString email = QString::fromUtf8(r.text(0, 4));
    // The access token is random filler for the expected answer and is stored nowhere here; the ID
    // token is what signInWithIdp() takes.
    co_return gateway::HttpResponse::json(
        200, QJsonObject{{"id_token", createGoogleIdToken(sub, email, QString::fromUtf8(r.text(0, 5)))},
                         {"access_token", randomUrlText(24)},
                         {"token_type", "Bearer"},
                         {"expires_in", kIdTokenSeconds},
                         {"scope", "openid email profile"}});
}

// Has two modes: with an "idToken" in the body the Google identity is linked to that signed-in
// account, without one it signs in, creating the account if needed. Both end in issueSession().
QCoro::Task<gateway::HttpResponse> GoogleStandin::signInWithIdp(const gateway::HttpRequest& request) {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // The provider's answer is a form-encoded string inside the JSON body, so it is parsed a
    // second time.
    const Params post = gateway::HttpRequest::parseQuery(body.value("postBody").toString().toUtf8());
    if (param(post, "providerId") != u"google.com")
        co_return AccountService::toolkitError(400, QStringLiteral("INVALID_PROVIDER_ID"));
    const auto google = verifyGoogleIdToken(param(post, "id_token"));
    if (!google) co_return AccountService::toolkitError(400, QStringLiteral("INVALID_IDP_RESPONSE"));
    const QString sub = google->value("sub").toString();
    const QString email = google->value("email").toString();
    const QString name = google->value("name").toString();
    const QString idToken = body.value("idToken").toString();

    QString uid;
    bool isNew = false;
    if (!idToken.isEmpty()) {
        // Linking acts on the uid in the verified token. An e-mail or name the account already has
        // is kept; Google's fill only the gaps, and an address filled this way counts as verified.
        const auto claims = accounts_.verifyIdToken(idToken);
        if (!claims) co_return AccountService::toolkitError(400, QStringLiteral("INVALID_ID_TOKEN"));
        // One statement decides and links: this Google account is someone
        // else's, the account has Google already, or its e-mail is taken.
        const auto r = co_await db_.sql(
            "with cuenta as (select uid, proveedores, email from identity.cuentas where uid = $1), "
            "ajena as (select 1 from identity.cuentas_federadas where proveedor = 'google.com' and id_federado = $2 "
            "  and uid <> $1), "
            "correo as (select 1 from identity.cuentas where lower(email) = lower($3) and uid <> $1), "
            "libre as (select 1 from cuenta where not ('google.com' = any(proveedores)) "
            "  and not exists (select 1 from ajena) and not exists (select 1 from correo)), "
            "federada as (insert into identity.cuentas_federadas (proveedor, id_federado, uid, email) "
            "  select 'google.com', $2, $1, $3 from libre on conflict do nothing returning uid), "
            "hecho as (update identity.cuentas c set proveedores = array_append(c.proveedores, 'google.com'), "
            "  email = coalesce(c.email, $3), email_verificado = c.email_verificado or c.email is null, "
            "  nombre_visible = coalesce(c.nombre_visible, $4) "
            "  where c.uid = $1 and exists (select 1 from federada) returning c.uid) "
            "select case when not exists (select 1 from cuenta) then 'cuenta' "
            "  when exists (select 1 from ajena) then 'ajena' "
            "  when exists (select 1 from cuenta where 'google.com' = any(proveedores)) then 'vinculado' "
            "  when exists (select 1 from correo) then 'correo' "
            "  when exists (select 1 from hecho) then 'ok' else 'ajena' end",
            dbText(claims->uid), dbText(sub), dbText(email), dbText(name));
        // The parts of the statement see the tables as they were before it, so a link just made
        // does not read as "vinculado"; its success shows through the rows "hecho" returns.
        const QByteArray linked = r.rowCount() ? r.text(0, 0) : QByteArray();
        if (linked == "cuenta") co_return AccountService::toolkitError(400, QStringLiteral("USER_NOT_FOUND"));
        if (linked == "vinculado") co_return AccountService::toolkitError(400, QStringLiteral("PROVIDER_ALREADY_LINKED"));
        if (linked == "correo") co_return AccountService::toolkitError(400, QStringLiteral("EMAIL_EXISTS"));
        // Covers "ajena" and also a lost race: if another request inserts the same Google identity
        // first, "federada" and "hecho" return nothing and the final else answers "ajena".
        if (linked != "ok") co_return AccountService::toolkitError(400, QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"));
        uid = claims->uid;
    } else {
        // The account of this Google identity; else the account with its
        // (verified) e-mail takes it; else a new account.
        const auto r = co_await db_.sql(
            "with federada as (select uid from identity.cuentas_federadas where proveedor = 'google.com' "
            "  and id_federado = $2), "
            "por_correo as (select uid from identity.cuentas where lower(email) = lower($3) "
            "  and not exists (select 1 from federada) and not exists (select 1 from identity.cuentas_federadas f "
            "    where f.uid = cuentas.uid and f.proveedor = 'google.com')), "
            "nueva as (insert into identity.cuentas (uid, email, nombre_visible, proveedores, email_verificado, ultimo_acceso) "
            "  select $1, $3, $4, '{google.com}', true, now() where not exists (select 1 from federada) "
            "    and not exists (select 1 from por_correo) "
            "    and not exists (select 1 from identity.cuentas where lower(email) = lower($3)) returning uid), "
            "elegida as (select uid, 'false' as nueva from federada union all select uid, 'false' from por_correo "
            "  union all select uid, 'true' from nueva), "
            "ligada as (insert into identity.cuentas_federadas (proveedor, id_federado, uid, email) "
            "  select 'google.com', $2, uid, $3 from elegida on conflict do nothing returning uid), "
            "marcada as (update identity.cuentas c set ultimo_acceso = now(), "
            "  proveedores = case when 'google.com' = any(c.proveedores) then c.proveedores "
            "                else array_append(c.proveedores, 'google.com') end "
            "  from elegida e where c.uid = e.uid and e.nueva = 'false' returning c.uid) "
            "select uid, nueva from elegida",
            dbText(QStringLiteral("g") + randomUrlText(20).remove(u'-').remove(u'_')), dbText(sub), dbText(email),
            dbText(name));
        // Nothing is chosen when the address belongs to an account already linked to a different
        // Google identity: "por_correo" skips that account, and "nueva" will not create a second
        // one with the same address.
        if (r.rowCount() == 0) co_return AccountService::toolkitError(400, QStringLiteral("EMAIL_EXISTS"));
        // Not necessarily the generated uid, which is used only if an account was created. An
        // existing account also had its access time and provider list updated by "marcada"; a new
        // one was inserted with both.
        uid = QString::fromUtf8(r.text(0, 0));
        isNew = r.text(0, 1) == "true";
    }
    // Comes after the statements above because the session needs an existing account. The provider
    // name ends up in the ID token's "sign_in_provider" claim.
    QJsonObject answer = co_await accounts_.issueSession(uid, QStringLiteral("google.com"));
    // The fields added here describe the Google identity, so the e-mail and name may differ from
    // those the account itself holds.
    answer.insert("kind", "identitytoolkit#VerifyAssertionResponse");
    answer.insert("providerId", "google.com");
    answer.insert("federatedId", sub);
    answer.insert("email", email);
    answer.insert("displayName", name);
    answer.insert("isNewUser", isNew);
    co_return gateway::HttpResponse::json(200, answer);
}

}  // namespace identity
