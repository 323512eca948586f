#pragma once
// One channel of the realtime connection: its change subscriptions and join state.
// Created by RealtimeClient::channel and owned by the client.

#include "backendkit/postgres_change.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QTimer;

namespace backendkit {

class RealtimeClient;

class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Leaving, Errored };

    using ChangeCallback = std::function<void(const PostgresChange&)>;
    using StatusCallback = std::function<void(SubscribeStatus, const QString&)>;

    ~RealtimeChannel() override;

    const QString& topic() const { return topic_; }  // "realtime:<name>"
    State state() const { return state_; }
    bool isJoined() const { return state_ == State::Joined; }

    // Register before subscribe(). The callback is dropped with its context object.
    RealtimeChannel& onPostgresChanges(const PostgresChangeFilter& filter, ChangeCallback callback,
                                       QObject* context = nullptr);
    // Joins now (connecting the client when needed) and again after every reconnect.
    void subscribe(StatusCallback callback = {});

signals:
    void statusChanged(backendkit::SubscribeStatus status, const QString& message);

private:
    friend class RealtimeClient;

    struct Binding {
        PostgresChangeFilter filter;
        ChangeCallback callback;
        QPointer<QObject> context;
        bool hasContext = false;
        qint64 serverId = -1;
    };

    RealtimeChannel(RealtimeClient* client, const QString& topic);

    void report(SubscribeStatus status, const QString& message);
    void dispatch(const PostgresChange& change, const QList<qint64>& ids, bool hasIds);

    RealtimeClient* client_;
    QString topic_;
    State state_ = State::Closed;
    bool wanted_ = false;  // subscribed and not removed: rejoin after reconnects
    QString joinRef_;
    QList<Binding> bindings_;
    StatusCallback statusCallback_;
    QTimer* joinTimer_ = nullptr;
    QTimer* rejoinTimer_ = nullptr;
    int rejoinAttempts_ = 0;
};

}  // namespace backendkit
