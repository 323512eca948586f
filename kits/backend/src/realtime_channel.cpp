/*
 * Holds one realtime topic: its change bindings, its status callback and the wish to be
 * subscribed. Joining, timeouts and rejoining are driven by RealtimeClient, which changes the
 * channel's state and calls report() and dispatch() to pass news to the listeners.
 */
#include "backendkit/realtime_channel.h"

#include "backendkit/realtime_client.h"

#include <QtCore/QTimer>

namespace backendkit {

RealtimeChannel::RealtimeChannel(RealtimeClient* client, const QString& topic)
    : QObject(client), client_(client), topic_(topic) {
    // Only created here; RealtimeClient::channel() connects their timeouts.
    joinTimer_ = new QTimer(this);
    joinTimer_->setSingleShot(true);
    rejoinTimer_ = new QTimer(this);
    rejoinTimer_->setSingleShot(true);
}

RealtimeChannel::~RealtimeChannel() = default;

// Bindings are sent to the server when the join message is built, so add them before subscribe().
// One added between that message and its reply makes the counts differ, and the join is treated as
// failed.
RealtimeChannel& RealtimeChannel::onPostgresChanges(const PostgresChangeFilter& filter, ChangeCallback callback,
                                                    QObject* context) {
    Binding binding;
    binding.filter = filter;
    binding.callback = std::move(callback);
    binding.context = context;
    // Records that a context was given, so dispatch() can tell a binding whose context is gone
    // from one that never had any.
    binding.hasContext = context != nullptr;
    bindings_.append(std::move(binding));
    return *this;
}

void RealtimeChannel::subscribe(StatusCallback callback) {
    if (callback) statusCallback_ = std::move(callback);
    // Set before connecting, because once the socket opens the client joins just the channels that
    // are wanted.
    wanted_ = true;
    if (client_->isConnected()) client_->startJoin(this);
    else client_->connect();
}

void RealtimeChannel::report(SubscribeStatus status, const QString& message) {
    // The callback may delete the channel, so the signal is emitted only if the object still
    // exists.
    QPointer<RealtimeChannel> self(this);
    if (statusCallback_) statusCallback_(status, message);
    if (self) emit statusChanged(status, message);
}

void RealtimeChannel::dispatch(const PostgresChange& change, const QList<qint64>& ids, bool hasIds) {
    const QList<Binding> bindings = bindings_;  // a callback may add or remove bindings
    for (const Binding& binding : bindings) {
        if (binding.hasContext && !binding.context) continue;
        // Ids assigned by the server decide when both sides have them. Otherwise table and schema
        // names are compared, and an empty schema in the filter matches any schema.
        const bool sameSource = hasIds && binding.serverId >= 0
                                    ? ids.contains(binding.serverId)
                                    : binding.filter.table == change.table &&
                                          (binding.filter.schema.isEmpty() || binding.filter.schema == change.schema);
        if (!sameSource) continue;
        if (binding.filter.event != ChangeEvent::All && binding.filter.event != change.eventType) continue;
        if (binding.callback) binding.callback(change);
    }
}

}  // namespace backendkit
