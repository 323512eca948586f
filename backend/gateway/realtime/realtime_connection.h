#pragma once
// One realtime WebSocket: Phoenix channel messages (JSON objects of protocol
// 1.0.0, or the [join_ref, ref, topic, event, payload] arrays of 2.0.0), channel
// joins with postgres_changes subscriptions, heartbeats, token refresh, leave.
// A socket that neither joins a channel nor sends a heartbeat within the idle
// deadline (COBALU_GATEWAY_WS_IDLE_TIMEOUT_MS) is closed, so sockets opened
// with the public key and left idle cannot hold the connection cap.

#include "backend/gateway/realtime/change_filter.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <vector>

class QTimer;

namespace gateway {

class WebSocketConnection;
struct Settings;

struct PostgresSubscription {
    qint64 id = 0;
    QString event;  // "*", "INSERT", "UPDATE", "DELETE"
    QString schema;
    QString table;
    QString filterText;
    ChangeFilter filter;
};

struct RealtimeChannel {
    QString topic;
    QString joinRef;
    QJsonObject claims;
    std::vector<PostgresSubscription> subscriptions;
};

class RealtimeConnection : public QObject {
    Q_OBJECT
public:
    RealtimeConnection(WebSocketConnection* socket, const Settings& settings, QObject* parent = nullptr);
    ~RealtimeConnection() override;

    const QHash<QString, RealtimeChannel>& channels() const { return channels_; }
    void send(const QString& topic, const QString& event, const QJsonObject& payload,
              const QJsonValue& ref = QJsonValue(), const QJsonValue& joinRef = QJsonValue());
    // Closes a channel whose token is no longer valid.
    void expireChannel(const QString& topic, const QString& message);
    bool isOpen() const;

    static constexpr int kDefaultIdleTimeoutMs = 60000;

signals:
    void closed();

private:
    void onMessage(const QString& text);
    void join(const QString& topic, const QJsonObject& payload, const QJsonValue& ref, const QJsonValue& joinRef);

    QPointer<WebSocketConnection> socket_;
    const Settings& settings_;
    QJsonObject socketClaims_;
    bool arrays_ = false;
    QHash<QString, RealtimeChannel> channels_;
    QTimer* idle_ = nullptr;
};

}  // namespace gateway
