#pragma once
// Realtime connection (Phoenix channels over a WebSocket, protocol 1.0.0 JSON):
// channels with row-change subscriptions, heartbeats, access token, reconnection
// with every wanted channel joined again.

#include "backendkit/access_token.h"
#include "backendkit/realtime_channel.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace backendkit {

struct RealtimeOptions {
    std::chrono::milliseconds heartbeatInterval{25000};
    std::chrono::milliseconds joinTimeout{10000};
    QList<std::chrono::milliseconds> reconnectDelays{std::chrono::milliseconds(1000), std::chrono::milliseconds(2000),
                                                     std::chrono::milliseconds(5000), std::chrono::milliseconds(10000)};
};

class RealtimeClient : public QObject {
    Q_OBJECT
public:
    // endpoint: ws(s)://<host>/realtime/v1/websocket; the key and protocol version
    // are added as query items.
    RealtimeClient(const QUrl& endpoint, const QString& apiKey, AccessTokenProvider accessToken = {},
                   RealtimeOptions options = {}, QObject* parent = nullptr);
    ~RealtimeClient() override;

    // The channel of that name (one per topic on a connection).
    RealtimeChannel* channel(const QString& name);
    // Leaves the channel and deletes it.
    void removeChannel(RealtimeChannel* channel);
    void removeAllChannels();
    QList<RealtimeChannel*> channels() const;

    // Token used for joins from now on, and sent to every joined channel.
    void setAuth(const std::optional<QString>& token);
    std::optional<QString> accessToken() const { return accessToken_; }

    void connect();
    void disconnect();
    bool isConnected() const;

    QUrl socketUrl() const;  // carries the key: never log it

signals:
    void opened();
    void closed();

private:
    friend class RealtimeChannel;
    struct Private;

    void startJoin(RealtimeChannel* channel);
    QCoro::Task<> join(QPointer<RealtimeChannel> channel);
    QCoro::Task<> refreshToken();
    void pushAccessToken();
    void leave(RealtimeChannel* channel);
    void scheduleRejoin(RealtimeChannel* channel);

    void onOpened();
    void onClosed();
    void onText(const QString& text);
    void onReply(const QJsonObject& message);
    void heartbeat();
    void scheduleReconnect();
    QString makeRef();
    bool send(const QJsonObject& message);

    std::unique_ptr<Private> d_;
    AccessTokenProvider tokens_;
    std::optional<QString> accessToken_;
    RealtimeOptions options_;
};

}  // namespace backendkit
