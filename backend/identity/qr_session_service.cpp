/*
 * Runs the life of a device-link session, whose state is kept twice: as a row of
 * identity.sesiones_qr, which decides, and as a node of the live tree, which the terminal listens
 * to. A session goes from pendiente to autorizada to entregada and ends as consumida or expirada.
 * Each step changes the row first and then the node through RtdbService::serverSet, so a refused
 * step leaves the node as it was. Clients name a node by its secret; rows and nodes carry the hash
 * of it.
 */
#include "backend/identity/qr_session_service.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/request_auth.h"
#include "backend/identity/account_service.h"
#include "backend/identity/business_access.h"
#include "backend/identity/identity_config.h"
#include "backend/identity/rtdb_service.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

namespace identity {

namespace {
// One answer for a malformed path, a code in use and an unknown session, so the caller cannot tell
// them apart.
gateway::HttpResponse permissionDenied() {
    return gateway::HttpResponse::json(401, QJsonObject{{"error", "Permission denied"}});
}

QString bearer(const gateway::HttpRequest& request) { return gateway::RequestAuth::bearerOf(request); }
}  // namespace

gateway::HttpResponse callableError(int httpStatus, const QString& status, const QString& message) {
    return gateway::HttpResponse::json(httpStatus,
                                       QJsonObject{{"error", QJsonObject{{"status", status}, {"message", message}}}});
}

QrSessionService::QrSessionService(StandinDb& db, AccountService& accounts, BusinessAccess& access, RtdbService& rtdb,
                                   QObject* parent)
    : QObject(parent), db_(db), accounts_(accounts), access_(access), rtdb_(rtdb) {
    // The sweep started here is not awaited; it catches its own errors.
    auto* timer = new QTimer(this);
    timer->setInterval(15000);
    connect(timer, &QTimer::timeout, this, [this] { sweep(); });
    timer->start();
}

bool QrSessionService::isValidCode(const QString& code) {
    // The first digit is not zero: 100000 passes, 012345 does not.
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{5}$"));
    return re.match(code).hasMatch();
}

bool QrSessionService::isValidSecret(const QString& secret) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{32,128}$"));
    return re.match(secret).hasMatch();
}

QString QrSessionService::secretHash(const QString& secret) {
    // toLatin1() loses nothing because callers check isValidSecret() first, which admits ASCII
    // characters alone. The result is 64 hexadecimal characters.
    return QString::fromLatin1(QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<gateway::HttpResponse> QrSessionService::clientWrite(QByteArray method, RtdbPath path, QString origin) {
    // path[0] is not tested here: RtdbService::write sends only paths under qr_auth. The size test
    // comes first because the others index the path.
    if (path.size() != 3 || !isValidCode(path[1]) || !isValidSecret(path[2])) co_return permissionDenied();
    const QString code = path[1];
    const QString hash = secretHash(path[2]);
    const RtdbPath node{QStringLiteral("qr_auth"), code, hash};

    if (method == "PUT") {
        // Expired sessions are closed before the new one is asked for, so the old node of a reused
        // code is removed before the new node is set. A failed sweep is logged and does not stop
        // the creation.
        co_await sweep();
        const QByteArray seconds = QByteArray::number(IdentityConfig::kQrSessionSeconds);
        const QByteArray limit = QByteArray::number(IdentityConfig::qrSessionsPerOrigin());
        const QByteArray window = QByteArray::number(IdentityConfig::kQrSessionWindowSeconds);
        const auto r = co_await db_.sql(
            "select identity.crear_sesion_qr($1, $2, $3::int, $4, $5::int, $6::int)", dbText(code), dbText(hash), seconds,
            dbText(origin), limit, window);
        const QByteArray answer = r.text(0, 0);
        if (answer == "ocupado") co_return permissionDenied();  // code held by a live session
        if (answer == "limite")
            co_return gateway::HttpResponse::json(
                429, QJsonObject{{"error", "Demasiadas vinculaciones desde este equipo. Espera un minuto."}});
        // Any answer other than the two words is read as the expiry in milliseconds. Such a number
        // fits a double exactly.
        const qint64 expiresMs = answer.toLongLong();
        const QJsonObject value{{"estado", "pendiente"}, {"expiraEn", static_cast<double>(expiresMs)}};
        co_await rtdb_.serverSet(node, value);
        co_return gateway::HttpResponse::json(200, value);
    }
    if (method == "DELETE") {
        // The code and the hash must both match a session that has not ended; a second DELETE
        // changes no row and is refused.
        const auto r = co_await db_.sql(
            "update identity.sesiones_qr set estado = 'consumida' "
            "where codigo = $1 and secreto_hash = $2 and estado in ('pendiente', 'autorizada', 'entregada')", dbText(code), dbText(hash));
        if (r.affected == 0) co_return permissionDenied();
        // A null value takes the node out of the tree, and a listener on it is told.
        co_await rtdb_.serverSet(node, QJsonValue());
        co_return gateway::HttpResponse::jsonText(200, "null");
    }
    co_return permissionDenied();
}

QCoro::Task<std::optional<RtdbPath>> QrSessionService::resolveRead(RtdbPath path) {
    if (path.size() != 3 || !isValidCode(path[1]) || !isValidSecret(path[2])) co_return std::nullopt;
    const QString hash = secretHash(path[2]);
    // Expiry is tested here as well, since a session past its time keeps its state until the next
    // sweep, up to 15 seconds later.
    const auto r = co_await db_.sql(
        "select 1 from identity.sesiones_qr where codigo = $1 and secreto_hash = $2 "
        "and estado in ('pendiente', 'autorizada', 'entregada') and expira_en > now()", dbText(path[1]), dbText(hash));
    if (r.rowCount() == 0) co_return std::nullopt;
    // The returned path ends in the hash. A client that sends the hash as its secret gets it
    // hashed again, which leads to another node.
    co_return RtdbPath{QStringLiteral("qr_auth"), path[1], hash};
}

// Started without waiting. The call can come from RtdbService::commit, inside the write queue's
// pump, and markDelivered() queues a write on that same pump: waiting for it there would block the
// queue on itself.
void QrSessionService::tokenDelivered(const RtdbPath& internalPath) { markDelivered(internalPath); }

QCoro::Task<> QrSessionService::markDelivered(RtdbPath internalPath) {
    try {
        // The condition on autorizada lets one delivery through: when a second reader reports the
        // same token, no row changes and the node is left alone. The expiry is read back so that
        // the new node keeps it.
        const auto r = co_await db_.sql(
            "update identity.sesiones_qr set estado = 'entregada' "
            "where codigo = $1 and secreto_hash = $2 and estado = 'autorizada' "
            "returning (extract(epoch from expira_en) * 1000)::bigint::text", dbText(internalPath[1]), dbText(internalPath[2]));
        if (r.rowCount() == 0) co_return;
        const QJsonObject delivered{{"estado", "entregada"}, {"expiraEn", static_cast<double>(r.text(0, 0).toLongLong())}};
        // Replaces the whole node, so the token goes with the old value.
        co_await rtdb_.serverSet(internalPath, delivered);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[QrSesion] no se pudo retirar el token entregado:" << e.what();
    }
}

QCoro::Task<gateway::HttpResponse> QrSessionService::authorize(const gateway::HttpRequest& request) {
    // A missing or invalid ID token ends here, before anything is counted, as there is no caller
    // to count it against.
    const auto who = accounts_.verifyIdToken(bearer(request));
    if (!who) co_return callableError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Inicia sesión para autorizar una terminal."));

    const QJsonValue sessionId = QJsonDocument::fromJson(request.body).object().value("data").toObject().value("sessionId");
    // A sessionId sent as a number gives an empty text and counts as an invalid code: it must be
    // the string "123456".
    const QString code = sessionId.toString();
    const bool validCode = isValidCode(code);
    // The role lookups are skipped for a malformed code, but the attempt still goes to the
    // database function below, which is told both findings and answers with one state.
    bool canAuthorise = false;
    // An owner or administrator, or a fleet manager with a fleet.
    if (validCode) canAuthorise = co_await access_.isAdminOrOwner(who->uid);
    if (validCode && !canAuthorise) {
        const std::optional<QString> flotilla = co_await access_.flotillaAdministrada(who->uid);
        canAuthorise = flotilla.has_value();
    }

    // The limit check, the session update and the attempt record are one transaction.
    // (Arguments are built first: temporaries of a conditional inside a co_await
    // expression are destroyed twice by the compiler in use.)
    const QByteArray uid = who->uid.toUtf8();
    const QByteArray codeArg = validCode ? code.toUtf8() : QByteArray();
    const QByteArray validArg = validCode ? QByteArray("true") : QByteArray("false");
    const QByteArray rightArg = canAuthorise ? QByteArray("true") : QByteArray("false");
    const QByteArray limit = QByteArray::number(IdentityConfig::kQrAttemptsPerWindow);
    const QByteArray window = QByteArray::number(IdentityConfig::kQrAttemptWindowSeconds);
    const auto r = co_await db_.sql(
        "select identity.autorizar_sesion_qr($1, $2, $3::boolean, $4::boolean, $5::int, $6::int)::text", uid, codeArg,
        validArg, rightArg, limit, window);
    const QJsonObject outcome = QJsonDocument::fromJson(r.text(0, 0)).object();
    const QString estado = outcome.value("estado").toString();
    if (estado == u"limite")
        co_return callableError(429, QStringLiteral("RESOURCE_EXHAUSTED"),
                                QStringLiteral("Demasiados intentos. Espera unos minutos e intenta de nuevo."));
    if (estado == u"codigo")
        co_return callableError(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("El código debe tener 6 dígitos."));
    if (estado == u"permiso")
        co_return callableError(403, QStringLiteral("PERMISSION_DENIED"),
                                QStringLiteral("Solo el dueño o un administrador del negocio puede autorizar terminales."));
    // This also catches an answer that could not be parsed, so no token is made unless the
    // database said autorizada.
    if (estado != u"autorizada")
        co_return callableError(404, QStringLiteral("NOT_FOUND"),
                                QStringLiteral("El código no es válido, ya se usó o expiró."));

    // The token is made after the database has accepted the session; a refused attempt creates
    // none.
    const QString token = accounts_.createCustomToken(who->uid, IdentityConfig::kHandshakeTokenSeconds, true);
    // The authoriser knows the code alone, so the hash that completes the node's path comes from
    // the session row.
    const RtdbPath node{QStringLiteral("qr_auth"), code, outcome.value("secreto_hash").toString()};
    // expira has to arrive as text: a JSON number would give an empty string here and an expiry of
    // 0.
    const QJsonObject authorised{{"estado", "autorizada"},
                                 {"token", token},
                                 {"expiraEn", static_cast<double>(outcome.value("expira").toString().toLongLong())}};
    // This write sends the token to the listening terminal. The authoriser gets its answer after
    // the node has been set.
    co_await rtdb_.serverSet(node, authorised);
    co_return gateway::HttpResponse::json(200, QJsonObject{{"result", QJsonObject{{"autorizado", true}}}});
}

QCoro::Task<> QrSessionService::sweep() {
    try {
        // The update returns just the rows it changed, so when the timer and a PUT sweep together,
        // a session is handled by one of them.
        const auto r = co_await db_.sql(
            "update identity.sesiones_qr set estado = 'expirada' "
            "where estado in ('pendiente', 'autorizada', 'entregada') and expira_en <= now() "
            "returning codigo, secreto_hash");
        for (int i = 0; i < r.rowCount(); ++i) {
            const RtdbPath node{QStringLiteral("qr_auth"), QString::fromUtf8(r.text(i, 0)), QString::fromUtf8(r.text(i, 1))};
            co_await rtdb_.serverSet(node, QJsonValue());
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "[QrSesion] no se pudieron cerrar las sesiones vencidas:" << e.what();
    }
}

}  // namespace identity
