/*
 * Takes messages addressed to a device token and hands them to that device's event stream. send()
 * checks the service key, appends the message to the token's list in pending_ and emits queued;
 * stream() empties that list and then waits for the signal, so a message may come before or while
 * the device listens. The signal is common to all streams: one woken for another token finds its
 * own list empty and waits again.
 */
#include "backend/identity/push_standin.h"

#include "backend/gateway/http/http_request.h"
#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/http_stream.h"
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/random_text.h"

#include <QJsonDocument>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <chrono>

namespace identity {

namespace {
constexpr auto kKeepAlive = std::chrono::seconds(15);

gateway::HttpResponse pushError(int status, const QString& state, const QString& message) {
    return gateway::HttpResponse::json(
        status, QJsonObject{{"error", QJsonObject{{"code", status}, {"status", state}, {"message", message}}}});
}
}  // namespace

QCoro::Task<gateway::HttpResponse> PushStandin::send(const gateway::HttpRequest& request) {
    const QByteArray auth = request.header("authorization");
    // An empty configured key refuses the call, since an empty bearer value would otherwise match
    // it.
    if (serviceKey_.isEmpty() || !auth.startsWith("Bearer ") ||
        !constantTimeEquals(auth.mid(7).trimmed(), serviceKey_.toUtf8()))
        co_return pushError(401, QStringLiteral("UNAUTHENTICATED"), QStringLiteral("Falta la clave de servicio."));
    // A body that is not JSON gives an empty object here and so ends as a missing token, 400.
    const QJsonObject message = QJsonDocument::fromJson(request.body).object().value("message").toObject();
    const QString token = message.value("token").toString();
    if (token.isEmpty() || token.size() > 512)
        co_return pushError(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Falta el token del dispositivo."));
    const QString name = QStringLiteral("projects/cobalu-local/messages/") + randomUrlText(12);
    QJsonObject delivered{{"messageId", name.section(u'/', -1)}};
    if (message.contains("notification")) delivered.insert("notification", message.value("notification").toObject());
    delivered.insert("data", message.value("data").toObject());
    QList<QJsonObject>& queue = pending_[token];
    // The oldest message makes room before the append: with 100 waiting, the first goes and the
    // new one is the hundredth.
    if (queue.size() >= kMaxPending) queue.removeFirst();
    queue.append(delivered);
    Q_EMIT queued(token);
    co_return gateway::HttpResponse::json(200, QJsonObject{{"name", name}});
}

QCoro::Task<> PushStandin::stream(const gateway::HttpRequest& request, gateway::HttpStream& out) {
    QPointer<PushStandin> self(this);
    const QString token = request.queryValue(QStringLiteral("token"));
    if (token.isEmpty() || token.size() > 512) {
        out.begin(400, {{"Content-Type", "text/plain"}});
        out.write("Falta el token del dispositivo.");
        out.end();
        co_return;
    }
    out.begin(200, {{"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}});
    while (self && out.isOpen()) {
        // take() also removes the list, so of two streams on one token the first to run gets the
        // message.
        const QList<QJsonObject> ready = pending_.take(token);
        for (const QJsonObject& m : ready)
            out.write("event: message\ndata: " + QJsonDocument(m).toJson(QJsonDocument::Compact) + "\n\n");
        if (!out.isOpen()) co_return;
        // An empty result means 15 seconds without a signal, which calls for a keep-alive. The
        // service may be gone after the wait, so self is tested before pending_ is used again.
        const auto next = co_await qCoro(this, &PushStandin::queued, kKeepAlive);
        if (!self) co_return;
        if (!next && !out.write("event: keep-alive\ndata: null\n\n")) co_return;
    }
}

}  // namespace identity
