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
    auto* timer = new QTimer(this);
    timer->setInterval(15000);
    connect(timer, &QTimer::timeout, this, [this] { sweep(); });
    timer->start();
}

bool QrSessionService::isValidCode(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{5}$"));
    return re.match(code).hasMatch();
}

bool QrSessionService::isValidSecret(const QString& secret) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{32,128}$"));
    return re.match(secret).hasMatch();
}

QString QrSessionService::secretHash(const QString& secret) {
    return QString::fromLatin1(QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<gateway::HttpResponse> QrSessionService::clientWrite(QByteArray method, RtdbPath path) {
    if (path.size() != 3 || !isValidCode(path[1]) || !isValidSecret(path[2])) co_return permissionDenied();
    const QString code = path[1];
    const QString hash = secretHash(path[2]);
    const RtdbPath node{QStringLiteral("qr_auth"), code, hash};

    if (method == "PUT") {
        co_await sweep();
        qint64 expiresMs = 0;
        try {
            const auto r = co_await db_.sql(
                "insert into identity.sesiones_qr (codigo, secreto_hash, expira_en) "
                "values ($1, $2, now() + make_interval(secs => $3::int)) "
                "returning (extract(epoch from expira_en) * 1000)::bigint::text", dbText(code), dbText(hash), QByteArray::number(IdentityConfig::kQrSessionSeconds));
            expiresMs = r.text(0, 0).toLongLong();
        } catch (const gateway::DbError& e) {
            if (e.code == "23505") co_return permissionDenied();  // code held by a live session
            throw;
        }
        const QJsonObject value{{"estado", "pendiente"}, {"expiraEn", static_cast<double>(expiresMs)}};
        co_await rtdb_.serverSet(node, value);
        co_return gateway::HttpResponse::json(200, value);
    }
    if (method == "DELETE") {
        const auto r = co_await db_.sql(
            "update identity.sesiones_qr set estado = 'consumida' "
            "where codigo = $1 and secreto_hash = $2 and estado in ('pendiente', 'autorizada', 'entregada')", dbText(code), dbText(hash));
        if (r.affected == 0) co_return permissionDenied();
        co_await rtdb_.serverSet(node, QJsonValue());
        co_return gateway::HttpResponse::jsonText(200, "null");
    }
    co_return permissionDenied();
}

QCoro::Task<std::optional<RtdbPath>> QrSessionService::resolveRead(RtdbPath path) {
    if (path.size() != 3 || !isValidCode(path[1]) || !isValidSecret(path[2])) co_return std::nullopt;
    const QString hash = secretHash(path[2]);
    const auto r = co_await db_.sql(
        "select 1 from identity.sesiones_qr where codigo = $1 and secreto_hash = $2 "
        "and estado in ('pendiente', 'autorizada', 'entregada') and expira_en > now()", dbText(path[1]), dbText(hash));
    if (r.rowCount() == 0) co_return std::nullopt;
    co_return RtdbPath{QStringLiteral("qr_auth"), path[1], hash};
}

void QrSessionService::tokenDelivered(const RtdbPath& internalPath) { markDelivered(internalPath); }

QCoro::Task<> QrSessionService::markDelivered(RtdbPath internalPath) {
    try {
        const auto r = co_await db_.sql(
            "update identity.sesiones_qr set estado = 'entregada' "
            "where codigo = $1 and secreto_hash = $2 and estado = 'autorizada' "
            "returning (extract(epoch from expira_en) * 1000)::bigint::text", dbText(internalPath[1]), dbText(internalPath[2]));
        if (r.rowCount() == 0) co_return;
        const QJsonObject delivered{{"estado", "entregada"}, {"expiraEn", static_cast<double>(r.text(0, 0).toLongLong())}};
        co_await rtdb_.serverSet(internalPath, delivered);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[QrSesion] no se pudo retirar el token entregado:" << e.what();
    }
}

QCoro::Task<> QrSessionService::recordAttempt(QString uid, QString code, bool ok) {
    const QByteArray exitoso = ok ? QByteArray("true") : QByteArray("false");
    co_await db_.sql("insert into identity.intentos_qr (uid, codigo, exitoso) values ($1, $2, $3)", dbText(uid),
                     dbText(code), exitoso);
}

QCoro::Task<gateway::HttpResponse> QrSessionService::authorize(const gateway::HttpRequest& request) {
    const auto who = accounts_.verifyIdToken(bearer(request));
    if (!who) co_return callableError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Inicia sesión para autorizar una terminal."));

    const auto attempts = co_await db_.sql(
        "select count(*)::text from identity.intentos_qr "
        "where uid = $1 and not exitoso and creado_en > now() - make_interval(secs => $2::int)", dbText(who->uid), QByteArray::number(IdentityConfig::kQrAttemptWindowSeconds));
    if (attempts.text(0, 0).toInt() >= IdentityConfig::kQrAttemptsPerWindow)
        co_return callableError(429, QStringLiteral("RESOURCE_EXHAUSTED"),
                                QStringLiteral("Demasiados intentos. Espera unos minutos e intenta de nuevo."));

    const QJsonValue sessionId = QJsonDocument::fromJson(request.body).object().value("data").toObject().value("sessionId");
    const QString code = sessionId.toString();
    if (!isValidCode(code)) {
        co_await recordAttempt(who->uid, QString(), false);
        co_return callableError(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("El código debe tener 6 dígitos."));
    }
    const bool canAuthorise = co_await access_.isAdminOrOwner(who->uid);
    if (!canAuthorise) {
        co_await recordAttempt(who->uid, code, false);
        co_return callableError(403, QStringLiteral("PERMISSION_DENIED"),
                                QStringLiteral("Solo el dueño o un administrador del negocio puede autorizar terminales."));
    }

    const auto r = co_await db_.sql(
        "update identity.sesiones_qr set estado = 'autorizada', autorizado_por = $2, autorizado_en = now() "
        "where codigo = $1 and estado = 'pendiente' and expira_en > now() "
        "returning secreto_hash, (extract(epoch from expira_en) * 1000)::bigint::text", dbText(code), dbText(who->uid));
    if (r.rowCount() == 0) {
        co_await recordAttempt(who->uid, code, false);
        co_return callableError(404, QStringLiteral("NOT_FOUND"),
                                QStringLiteral("El código no es válido, ya se usó o expiró."));
    }
    co_await recordAttempt(who->uid, code, true);
    const QString token = accounts_.createCustomToken(who->uid, IdentityConfig::kHandshakeTokenSeconds, true);
    const RtdbPath node{QStringLiteral("qr_auth"), code, QString::fromUtf8(r.text(0, 0))};
    const QJsonObject authorised{
        {"estado", "autorizada"}, {"token", token}, {"expiraEn", static_cast<double>(r.text(0, 1).toLongLong())}};
    co_await rtdb_.serverSet(node, authorised);
    co_return gateway::HttpResponse::json(200, QJsonObject{{"result", QJsonObject{{"autorizado", true}}}});
}

QCoro::Task<> QrSessionService::sweep() {
    try {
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
