#include "backend/gateway/realtime/realtime_connection.h"

#include "backend/gateway/http/http_response.h"
#include "backend/gateway/http/request_auth.h"
#include "backend/gateway/http/settings.h"
#include "backend/gateway/realtime/realtime_worker.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QVarLengthArray>
#include "backend/gateway/http/websocket_connection.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace gateway {

namespace {
std::atomic<qint64> nextSubscriptionId{1000};
}

RealtimeConnection::RealtimeConnection(WebSocketConnection* socket, const Settings& settings, QObject* parent)
    : QObject(parent), socket_(socket), settings_(settings) {
    socket->setParent(this);
    const QUrlQuery q(socket->requestUrl());
    arrays_ = q.queryItemValue(QStringLiteral("vsn")).startsWith(u'2');
    try {
        socketClaims_ = RequestAuth::claimsOfToken(q.queryItemValue(QStringLiteral("apikey")), settings_);
    } catch (const HttpError& e) {
        closeSocket(1008, e.message);
    }
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(int(settings_.number(QStringLiteral("COBALU_GATEWAY_WS_IDLE_TIMEOUT_MS"), kDefaultIdleTimeoutMs, 100)));
    connect(idle_, &QTimer::timeout, this, [this] {
        closeSocket(1000, QStringLiteral("sin actividad"));
    });
    idle_->start();
    connect(socket, &WebSocketConnection::textMessageReceived, this, &RealtimeConnection::onMessage);
    connect(socket, &WebSocketConnection::disconnected, this, [this] {
        open_ = false;
        emit closed();
    });
}

RealtimeConnection::~RealtimeConnection() = default;

bool RealtimeConnection::isOpen() const { return worker_ ? open_ : socket_ && socket_->isOpen(); }

void RealtimeConnection::moveSocketTo(RealtimeWorker* worker) {
    if (!socket_ || worker_) return;
    WebSocketConnection* socket = socket_;
    socket->setParent(nullptr);
    socket->moveToThread(worker->thread());
    worker_ = worker;
    QMetaObject::invokeMethod(worker, [worker, socket = socket_] {
        if (socket) worker->adopt(socket);
    }, Qt::QueuedConnection);
}

void RealtimeConnection::write(const QByteArray& text) {
    if (!worker_) {
        if (socket_) socket_->sendTextMessage(text);
        return;
    }
    QMetaObject::invokeMethod(worker_, [socket = socket_, text] {
        if (socket) socket->sendTextMessage(text);
    }, Qt::QueuedConnection);
}

void RealtimeConnection::closeSocket(quint16 code, const QString& reason) {
    if (!worker_) {
        if (socket_) socket_->close(code, reason);
        return;
    }
    if (!open_) return;
    open_ = false;
    QMetaObject::invokeMethod(worker_, [socket = socket_, code, reason] {
        if (socket) socket->close(code, reason);
    }, Qt::QueuedConnection);
}

namespace {
QByteArray jsonOf(const QJsonValue& v) {
    if (v.isNull() || v.isUndefined()) return QByteArrayLiteral("null");
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}
}  // namespace

void RealtimeConnection::send(const QString& topic, const QString& event, const QJsonObject& payload,
                              const QJsonValue& ref, const QJsonValue& joinRef) {
    if (!isOpen()) return;
    write(messageText(jsonOf(topic), jsonOf(event), {QJsonDocument(payload).toJson(QJsonDocument::Compact)}, ref, joinRef));
}

QByteArray RealtimeConnection::changeText(const QString& topic, const QByteArray& topicJson, quint64 version,
                                          const QByteArray& dataJson, const QByteArray& idsJson) const {
    if (!isOpen()) return QByteArray();
    const QByteArray* json = &topicJson;
    if (version != channelsVersion_) {
        const auto it = channels_.constFind(topic);
        if (it == channels_.constEnd()) return QByteArray();
        json = &it->topicJson;
    }
    static const QByteArray event = QByteArrayLiteral("\"postgres_changes\"");
    return messageText(*json, event, {"{\"data\":", dataJson, ",\"ids\":", idsJson, "}"}, QJsonValue(), QJsonValue());
}

// The message around a payload already in JSON, in the form a JSON document of it
// would take (object keys in sorted order), so a payload shared by many sockets is
// written once.
QByteArray RealtimeConnection::messageText(const QByteArray& topicJson, const QByteArray& eventJson,
                                           std::initializer_list<QByteArrayView> payloadParts, const QJsonValue& ref,
                                           const QJsonValue& joinRef) const {
    const QByteArray refJson = jsonOf(ref);
    const QByteArray joinRefJson = jsonOf(joinRef);
    // The pieces first, then one buffer of their size: a thousand subscribers' messages
    // are put together on every change.
    QVarLengthArray<QByteArrayView, 16> pieces;
    if (arrays_) {
        pieces << "[" << joinRefJson << "," << refJson << "," << topicJson << "," << eventJson << ",";
        for (QByteArrayView part : payloadParts) pieces << part;
        pieces << "]";
    } else {
        pieces << "{\"event\":" << eventJson;
        if (!joinRef.isNull() && !joinRef.isUndefined()) pieces << ",\"join_ref\":" << joinRefJson;
        pieces << ",\"payload\":";
        for (QByteArrayView part : payloadParts) pieces << part;
        if (!ref.isUndefined()) pieces << ",\"ref\":" << refJson;
        pieces << ",\"topic\":" << topicJson << "}";
    }
    qsizetype size = 0;
    for (QByteArrayView piece : pieces) size += piece.size();
    QByteArray text(size, Qt::Uninitialized);
    char* out = text.data();
    for (QByteArrayView piece : pieces) {
        std::memcpy(out, piece.data(), size_t(piece.size()));
        out += piece.size();
    }
    return text;
}

void RealtimeConnection::setClaims(RealtimeChannel& channel, QJsonObject claims) {
    channel.claims = std::move(claims);
    channel.claimsKey = QJsonDocument(channel.claims).toJson(QJsonDocument::Compact);
    const QJsonValue exp = channel.claims.value(QStringLiteral("exp"));
    channel.expiresAt = exp.isDouble() ? std::max<qint64>(qint64(exp.toDouble()), 1) : 0;
}

void RealtimeConnection::expireChannel(const QString& topic, const QString& message) {
    const auto it = channels_.constFind(topic);
    if (it == channels_.constEnd()) return;
    const QString joinRef = it->joinRef;
    send(topic, QStringLiteral("system"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("extension"), QStringLiteral("system")},
                     {QStringLiteral("channel"), topic.section(u':', 1)}});
    channels_.remove(topic);
    ++channelsVersion_;
    send(topic, QStringLiteral("phx_close"), QJsonObject(), joinRef, joinRef);
}

void RealtimeConnection::onMessage(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    QString topic, event;
    QJsonObject payload;
    QJsonValue ref, joinRef;
    if (doc.isArray()) {
        arrays_ = true;
        const QJsonArray a = doc.array();
        joinRef = a.at(0);
        ref = a.at(1);
        topic = a.at(2).toString();
        event = a.at(3).toString();
        payload = a.at(4).toObject();
    } else if (doc.isObject()) {
        const QJsonObject o = doc.object();
        topic = o.value(QStringLiteral("topic")).toString();
        event = o.value(QStringLiteral("event")).toString();
        payload = o.value(QStringLiteral("payload")).toObject();
        ref = o.value(QStringLiteral("ref"));
        joinRef = o.value(QStringLiteral("join_ref"));
    } else {
        return;
    }
    auto reply = [&](const QString& status, const QJsonObject& response) {
        send(topic, QStringLiteral("phx_reply"),
             QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("response"), response}}, ref, joinRef);
    };

    if (topic == u"phoenix" && event == u"heartbeat") {
        idle_->start();
        reply(QStringLiteral("ok"), QJsonObject());
        return;
    }
    if (event == u"phx_join") {
        idle_->start();
        join(topic, payload, ref, joinRef);
        return;
    }
    auto it = channels_.find(topic);
    if (it == channels_.end()) {
        reply(QStringLiteral("error"), QJsonObject{{QStringLiteral("reason"), QStringLiteral("unmatched topic")}});
        return;
    }
    if (event == u"phx_leave") {
        const QString jr = it->joinRef;
        channels_.erase(it);
        ++channelsVersion_;
        reply(QStringLiteral("ok"), QJsonObject());
        send(topic, QStringLiteral("phx_close"), QJsonObject(), jr, jr);
        return;
    }
    if (event == u"access_token") {
        const QString token = payload.value(QStringLiteral("access_token")).toString();
        try {
            setClaims(*it, RequestAuth::claimsOfToken(token.isEmpty() ? QString() : token, settings_));
        } catch (const HttpError& e) {
            expireChannel(topic, QStringLiteral("Invalid token: ") + e.message);
        }
        return;
    }
    // Broadcast and presence are not served; answer so the client does not wait.
    if (ref.isString() || ref.isDouble()) reply(QStringLiteral("ok"), QJsonObject());
}

void RealtimeConnection::join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref,
                              const QJsonValue& joinRef) {
    auto fail = [&](const QString& reason) {
        send(topic, QStringLiteral("phx_reply"),
             QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                         {QStringLiteral("response"), QJsonObject{{QStringLiteral("reason"), reason}}}},
             ref, joinRef);
    };
    RealtimeChannel ch;
    ch.topic = topic;
    ch.joinRef = joinRef.isString() ? joinRef.toString() : ref.toVariant().toString();
    const QString token = payload.value(QStringLiteral("access_token")).toString();
    try {
        setClaims(ch, token.isEmpty() ? socketClaims_ : RequestAuth::claimsOfToken(token, settings_));
    } catch (const HttpError& e) {
        fail(QStringLiteral("Invalid token: ") + e.message);
        return;
    }
    ch.topicJson = jsonOf(topic);
    QJsonArray ids;
    const QJsonArray changes = payload.value(QStringLiteral("config")).toObject().value(QStringLiteral("postgres_changes")).toArray();
    for (const auto& v : changes) {
        const QJsonObject c = v.toObject();
        PostgresSubscription s;
        s.event = c.value(QStringLiteral("event")).toString(QStringLiteral("*")).toUpper();
        s.schema = c.value(QStringLiteral("schema")).toString(QStringLiteral("public"));
        s.table = c.value(QStringLiteral("table")).toString(QStringLiteral("*"));
        s.filterText = c.value(QStringLiteral("filter")).toString();
        if (s.event != u"*" && s.event != u"INSERT" && s.event != u"UPDATE" && s.event != u"DELETE") {
            fail(QStringLiteral("evento no admitido: ") + s.event);
            return;
        }
        try {
            s.filter = ChangeFilter::parse(s.filterText);
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()) + QStringLiteral(": ") + s.filterText);
            return;
        }
        s.id = nextSubscriptionId++;
        s.idText = QByteArray::number(s.id);
        QJsonObject echo{{QStringLiteral("id"), s.id},
                         {QStringLiteral("event"), c.value(QStringLiteral("event")).toString(QStringLiteral("*"))},
                         {QStringLiteral("schema"), s.schema},
                         {QStringLiteral("table"), s.table}};
        if (!s.filterText.isEmpty()) echo.insert(QStringLiteral("filter"), s.filterText);
        ids.append(echo);
        ch.subscriptions.push_back(std::move(s));
    }
    const bool hasChanges = !ch.subscriptions.empty();
    channels_.insert(topic, std::move(ch));
    ++channelsVersion_;
    send(topic, QStringLiteral("phx_reply"),
         QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                     {QStringLiteral("response"), QJsonObject{{QStringLiteral("postgres_changes"), ids}}}},
         ref, joinRef);
    if (hasChanges)
        send(topic, QStringLiteral("system"),
             QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
                         {QStringLiteral("message"), QStringLiteral("Subscribed to PostgreSQL")},
                         {QStringLiteral("extension"), QStringLiteral("postgres_changes")},
                         {QStringLiteral("channel"), topic.section(u':', 1)}},
             QJsonValue(), joinRef);
}

}  // namespace gateway
