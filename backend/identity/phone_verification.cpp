/*
 * Signs people in by a code sent to their phone, in two calls joined by a random session text. The
 * first call stores hashes of the session and the code and returns the session in clear; the
 * second hashes what the client sends back and lets a database function judge the attempt. Only an
 * "ok" verdict goes on, either linking the number to an account already signed in or finding or
 * creating the number's own account. Both ways end in issuing a session. All state between the
 * calls lives in the database, none in the object.
 */
#include "backend/identity/phone_verification.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/identity/account_service.h"
#include "backend/identity/random_text.h"
#include "backend/identity/sig_v4.h"
#include "backend/identity/standin_db.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>

namespace identity {

namespace {

// A body that is not a JSON object gives an empty object, so its fields read as empty strings and
// end in the callers' MISSING_ errors.
QJsonObject bodyObject(const gateway::HttpRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

// Wants a plus sign and 8 to 15 digits with nothing between them: "+5215512345678" passes, "+52
// 1551234567" does not.
bool validPhone(const QString& phone) {
    static const QRegularExpression re(QStringLiteral("^\\+[0-9]{8,15}$"));
    return re.match(phone).hasMatch();
}

QString newUid() {
    // 28 characters, like the platform's own ids.
    QString uid = randomUrlText(24);
    uid.remove(u'-').remove(u'_');
    return uid.left(28);
}

}  // namespace

// Mixing in the session makes the same code hash differently in two sessions. Sending and checking
// must both build the hash here, or no code would match.
QByteArray PhoneVerification::codeHash(const QString& sessionInfo, const QString& code) {
    return sha256Hex((sessionInfo + u':' + code).toUtf8());
}

QCoro::Task<gateway::HttpResponse> PhoneVerification::sendVerificationCode(const gateway::HttpRequest& request) {
    const QString phone = bodyObject(request).value("phoneNumber").toString().trimmed();
    if (phone.isEmpty()) co_return AccountService::toolkitError(400, QStringLiteral("MISSING_PHONE_NUMBER"));
    if (!validPhone(phone)) co_return AccountService::toolkitError(400, QStringLiteral("INVALID_PHONE_NUMBER"));
    const QString sessionInfo = randomUrlText(32);
    // Zero padding keeps six digits: a draw of 4217 becomes "004217". The code stays text from
    // here on, so its leading zeros count.
    const QString code = QStringLiteral("%1").arg(randomBelow(1000000), 6, 10, QLatin1Char('0'));
    // The table receives only the hash of the session, so the clear text exists just in the answer
    // to the client. Expiry is set by the database's clock, not the gateway's.
    co_await db_.sql(
        "insert into identity.codigos_telefono (telefono, sesion_hash, codigo_hash, expira_en) "
        "values ($1, $2, $3, now() + make_interval(secs => $4::int))",
        dbText(phone), sha256Hex(sessionInfo.toLatin1()), codeHash(sessionInfo, code),
        QByteArray::number(kCodeSeconds));
    // The stand-in's SMS: one line of the gateway's log per code sent.
    std::fprintf(stderr, "[Identidad] SMS para %s: código %s (vence en %d min)\n", qPrintable(phone), qPrintable(code),
                 kCodeSeconds / 60);
    std::fflush(stderr);
    co_return gateway::HttpResponse::json(200, QJsonObject{{"sessionInfo", sessionInfo}});
}

QCoro::Task<gateway::HttpResponse> PhoneVerification::signInWithPhoneNumber(const gateway::HttpRequest& request) {
    const QJsonObject body = bodyObject(request);
    const QString sessionInfo = body.value("sessionInfo").toString();
    const QString code = body.value("code").toString().trimmed();
    const QString idToken = body.value("idToken").toString();
    if (sessionInfo.isEmpty()) co_return AccountService::toolkitError(400, QStringLiteral("MISSING_SESSION_INFO"));
    if (code.isEmpty()) co_return AccountService::toolkitError(400, QStringLiteral("MISSING_CODE"));
    QString linkUid;
    // The token is checked before the code, so a bad one is answered without spending an attempt.
    if (!idToken.isEmpty()) {
        const auto claims = accounts_.verifyIdToken(idToken);
        if (!claims) co_return AccountService::toolkitError(400, QStringLiteral("INVALID_ID_TOKEN"));
        linkUid = claims->uid;
    }
    const auto check = co_await db_.sql(
        "select resultado, coalesce(telefono, '') from identity.verificar_codigo_telefono($1, $2, $3::int)",
        sha256Hex(sessionInfo.toLatin1()), codeHash(sessionInfo, code), QByteArray::number(kMaxAttempts));
    // No row is treated like an unknown session.
    const QByteArray outcome = check.rowCount() ? check.text(0, 0) : QByteArray("sesion");
    if (outcome == "sesion") co_return AccountService::toolkitError(400, QStringLiteral("INVALID_SESSION_INFO"));
    if (outcome == "expirado") co_return AccountService::toolkitError(400, QStringLiteral("SESSION_EXPIRED"));
    if (outcome == "intentos") co_return AccountService::toolkitError(400, QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"));
    // Any verdict not handled above counts as a wrong code, so a new word from the database
    // function cannot let a sign-in through.
    if (outcome != "ok") co_return AccountService::toolkitError(400, QStringLiteral("INVALID_CODE"));
    // The number comes from the stored session, not from the request, so a client cannot swap in
    // another one.
    const QString phone = QString::fromUtf8(check.text(0, 1));

    QString uid;
    bool isNew = false;
    if (!linkUid.isEmpty()) {
        // One statement decides: the account already has a phone provider, the
        // number is another account's, or the link is made.
        const auto r = co_await db_.sql(
            "with cuenta as (select uid, proveedores from identity.cuentas where uid = $1), "
            "ajena as (select 1 from identity.cuentas where telefono = $2 and uid <> $1), "
            "hecho as (update identity.cuentas c set telefono = $2, telefono_verificado = true, "
            "  proveedores = array_append(c.proveedores, 'phone'), ultimo_acceso = now() "
            "  where c.uid = $1 and not ('phone' = any(c.proveedores)) and not exists (select 1 from ajena) "
            "  returning c.uid) "
            "select case when not exists (select 1 from cuenta) then 'cuenta' "
            "  when exists (select 1 from cuenta where 'phone' = any(proveedores)) then 'vinculado' "
            "  when exists (select 1 from ajena) then 'ajena' "
            "  when exists (select 1 from hecho) then 'ok' else 'ajena' end",
            dbText(linkUid), dbText(phone));
        // All parts of the statement read the data as it was before its own update, so a link made
        // just now is not mistaken for 'vinculado'. The order of the cases sets which error wins:
        // missing account, then phone already linked, then number taken.
        const QByteArray linked = r.rowCount() ? r.text(0, 0) : QByteArray();
        if (linked == "cuenta") co_return AccountService::toolkitError(400, QStringLiteral("USER_NOT_FOUND"));
        if (linked == "vinculado") co_return AccountService::toolkitError(400, QStringLiteral("PROVIDER_ALREADY_LINKED"));
        if (linked != "ok") co_return AccountService::toolkitError(400, QStringLiteral("PHONE_NUMBER_EXISTS"));
        uid = linkUid;
    } else {
        // The update runs for a known number and the insert only when the update found no account,
        // so the fresh uid is used just for a new one. The 'phone' provider is appended only if
        // absent, which keeps repeated sign-ins from adding duplicates.
        const auto r = co_await db_.sql(
            "with existente as (update identity.cuentas c set ultimo_acceso = now(), telefono_verificado = true, "
            "  proveedores = case when 'phone' = any(c.proveedores) then c.proveedores "
            "                else array_append(c.proveedores, 'phone') end "
            "  where c.telefono = $2 returning c.uid), "
            "nueva as (insert into identity.cuentas (uid, telefono, proveedores, telefono_verificado, ultimo_acceso) "
            "  select $1, $2, '{phone}', true, now() where not exists (select 1 from existente) returning uid) "
            "select uid, 'false' from existente union all select uid, 'true' from nueva",
            dbText(newUid()), dbText(phone));
        // Without a row there is no uid to issue a session for.
        if (r.rowCount() == 0) co_return AccountService::toolkitError(400, QStringLiteral("INTERNAL_ERROR"));
        uid = QString::fromUtf8(r.text(0, 0));
        isNew = r.text(0, 1) == "true";
    }
    // Both branches arrive here with uid set; linking leaves isNew false. The phone fields are
    // added to the session answer.
    QJsonObject answer = co_await accounts_.issueSession(uid, QStringLiteral("phone"));
    answer.insert("phoneNumber", phone);
    answer.insert("isNewUser", isNew);
    co_return gateway::HttpResponse::json(200, answer);
}

}  // namespace identity
