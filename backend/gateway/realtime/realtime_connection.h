#pragma once
// One realtime WebSocket: Phoenix channel messages (JSON objects of protocol
// 1.0.0, or the [join_ref, ref, topic, event, payload] arrays of 2.0.0), channel
// joins with postgres_changes subscriptions, heartbeats, token refresh, leave.
// A socket that neither joins a channel nor sends a heartbeat within the idle
// deadline (COBALU_GATEWAY_WS_IDLE_TIMEOUT_MS) is closed, so sockets opened
// with the public key and left idle cannot hold the connection cap.
// Lives on the service's thread; once its socket is handed to an I/O thread,
// what it sends is written there.

#include "backend/gateway/realtime/change_filter.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <initializer_list>
#include <vector>

class QTimer;

namespace gateway {

class RealtimeWorker;
class WebSocketConnection;
struct Settings;

struct PostgresSubscription {
    qint64 id = 0;
    QByteArray idText;  // the id as a JSON number
    QString event;  // "*", "INSERT", "UPDATE", "DELETE"
    QString schema;
    QString table;
    QString filterText;
    ChangeFilter filter;
};

struct RealtimeChannel {
    QString topic;
    QByteArray topicJson;
    QString joinRef;
    QJsonObject claims;
    QByteArray claimsKey;  // the claims as compact JSON: channels with equal keys share one rights check
    qint64 expiresAt = 0;  // the claims' exp in seconds since the epoch; 0 without one
    std::vector<PostgresSubscription> subscriptions;
};

class RealtimeConnection : public QObject {
    Q_OBJECT
public:
    RealtimeConnection(WebSocketConnection* socket, const Settings& settings, QObject* parent = nullptr);
    ~RealtimeConnection() override;

    const QMap<QString, RealtimeChannel>& channels() const { return channels_; }
    void send(const QString& topic, const QString& event, const QJsonObject& payload,
              const QJsonValue& ref = QJsonValue(), const QJsonValue& joinRef = QJsonValue());
    // Moves on whenever a channel is joined, left or closed.
    quint64 channelsVersion() const { return channelsVersion_; }
    // The message of a change on a channel still joined, {"data":…,"ids":…} from parts
    // already in compact JSON; empty when the channel is gone. `topicJson` is the
    // channel's as it was at `version`; the channel is looked up again only when the
    // channels changed since.
    QByteArray changeText(const QString& topic, const QByteArray& topicJson, quint64 version,
                          const QByteArray& dataJson, const QByteArray& idsJson) const;
    // Writes a message, on the socket's thread.
    void write(const QByteArray& text);
    // Closes a channel whose token is no longer valid.
    void expireChannel(const QString& topic, const QString& message);
    bool isOpen() const;

    // Hands the socket to an I/O thread; from then on it is only written there.
    void moveSocketTo(RealtimeWorker* worker);
    RealtimeWorker* worker() const { return worker_; }
    const QPointer<WebSocketConnection>& socket() const { return socket_; }

    static constexpr int kDefaultIdleTimeoutMs = 60000;

signals:
    void closed();

private:
    void onMessage(const QString& text);
    void join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref, const QJsonValue& joinRef);
    // The payload is the concatenation of its parts.
    QByteArray messageText(const QByteArray& topicJson, const QByteArray& eventJson,
                           std::initializer_list<QByteArrayView> payloadParts, const QJsonValue& ref,
                           const QJsonValue& joinRef) const;
    void setClaims(RealtimeChannel& channel, QJsonObject claims);
    void closeSocket(quint16 code, const QString& reason);

    // Read here only before it is handed over; after that it may go on its own thread.
    QPointer<WebSocketConnection> socket_;
    RealtimeWorker* worker_ = nullptr;
    bool open_ = true;  // once handed over: no close asked for and no disconnection seen
    const Settings& settings_;
    QJsonObject socketClaims_;
    bool arrays_ = false;
    QMap<QString, RealtimeChannel> channels_;  // a map: most sockets hold one channel, cheap to walk
    quint64 channelsVersion_ = 0;
    QTimer* idle_ = nullptr;
};

}  // namespace gateway
