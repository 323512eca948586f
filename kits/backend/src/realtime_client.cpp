/*
 * Keeps one websocket to a Phoenix realtime server and runs the channels over it. connect() opens
 * a socket, onOpened() joins each wanted channel, onText() routes incoming messages, and
 * onClosed() is the common end of a connection, whether lost or closed on purpose. Lost
 * connections and interrupted joins are retried by timers with growing attempt counts. Each
 * message gets a fresh ref, and replies and channel events are matched by ref so that leftovers of
 * earlier joins are ignored. Code that runs callbacks or awaits a token must expect channels or
 * the connection to have changed meanwhile.
 */
#include "backendkit/realtime_client.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtWebSockets/QWebSocket>

using namespace Qt::StringLiterals;

namespace backendkit {

namespace {

// Topic that Phoenix reserves for the connection itself; heartbeats and their replies use it.
const QString kPhoenixTopic = u"phoenix"_s;

// Entries keep the order of the filters, and onReply() relies on it when it pairs the server's
// list with the bindings by index.
QJsonObject configFor(const QList<PostgresChangeFilter>& filters) {
    QJsonArray changes;
    for (const PostgresChangeFilter& f : filters) {
        QJsonObject entry{{u"event"_s, changeEventText(f.event)}, {u"schema"_s, f.schema}, {u"table"_s, f.table}};
        if (!f.filter.isEmpty()) entry.insert(u"filter"_s, f.filter);
        changes.append(entry);
    }
    return QJsonObject{{u"broadcast"_s, QJsonObject{{u"ack"_s, false}, {u"self"_s, false}}},
                       {u"presence"_s, QJsonObject{{u"key"_s, QString()}, {u"enabled"_s, false}}},
                       {u"postgres_changes"_s, changes},
                       {u"private"_s, false}};
}

// A missing event reads as "*" and a missing filter as empty text, which are the values a binding
// for all events without a filter has.
bool sameFilter(const PostgresChangeFilter& mine, const QJsonObject& server) {
    return server.value(u"event").toString(u"*"_s).compare(changeEventText(mine.event), Qt::CaseInsensitive) == 0 &&
           server.value(u"schema").toString() == mine.schema && server.value(u"table").toString() == mine.table &&
           server.value(u"filter").toString() == mine.filter;
}

}  // namespace

struct RealtimeClient::Private {
    QUrl endpoint;
    QString apiKey;
    QWebSocket* socket = nullptr;  // one per connection attempt
    // Starts as true, so nothing reconnects before the first connect(), which clears it.
    bool manualClose = true;
    // Raised on each open and each close. A join that waited for a token compares it to learn
    // whether its connection is still the same one.
    int generation = 0;
    quint64 refCounter = 0;
    // Ref of the heartbeat still waiting for its reply; empty when none is outstanding.
    QString pendingHeartbeat;
    QTimer heartbeatTimer;
    QTimer reconnectTimer;
    int reconnectAttempts = 0;
    QList<RealtimeChannel*> channels;
    QHash<QString, QPointer<RealtimeChannel>> pendingJoins;  // ref -> channel
};

RealtimeClient::RealtimeClient(const QUrl& endpoint, const QString& apiKey, AccessTokenProvider accessToken,
                               RealtimeOptions options, QObject* parent)
    : QObject(parent), d_(std::make_unique<Private>()), tokens_(std::move(accessToken)), options_(options) {
    d_->endpoint = endpoint;
    d_->apiKey = apiKey;
    d_->reconnectTimer.setSingleShot(true);
    QObject::connect(&d_->heartbeatTimer, &QTimer::timeout, this, [this] { heartbeat(); });
    QObject::connect(&d_->reconnectTimer, &QTimer::timeout, this, [this] {
        // Checked again at the timeout, so that a wish to stay closed still wins over a timer that
        // was already running.
        if (!d_->manualClose) connect();
    });
}

RealtimeClient::~RealtimeClient() {
    d_->manualClose = true;
    if (d_->socket) {
        // Signals are cut before abort(), which would otherwise report the state change to
        // onClosed() in the middle of destruction.
        d_->socket->disconnect(this);
        d_->socket->abort();
        delete d_->socket;
        d_->socket = nullptr;
    }
}

QUrl RealtimeClient::socketUrl() const {
    QUrl url = d_->endpoint;
    // Starts from the endpoint's own query, so parameters already present are kept.
    QUrlQuery query(url);
    query.addQueryItem(u"apikey"_s, d_->apiKey);
    query.addQueryItem(u"vsn"_s, u"1.0.0"_s);
    url.setQuery(query);
    return url;
}

bool RealtimeClient::isConnected() const {
    return d_->socket && d_->socket->state() == QAbstractSocket::ConnectedState;
}

// Asking twice for a name gives the same channel, so both callers share its bindings, its single
// status callback and its removal.
RealtimeChannel* RealtimeClient::channel(const QString& name) {
    const QString topic = u"realtime:"_s + name;
    for (RealtimeChannel* existing : d_->channels)
        if (existing->topic() == topic) return existing;
    auto* created = new RealtimeChannel(this, topic);
    QObject::connect(created->joinTimer_, &QTimer::timeout, this, [this, created] {
        if (created->state_ != RealtimeChannel::State::Joining) return;
        // Forgets the ref, so a reply that arrives after the timeout finds no waiting join and is
        // ignored.
        d_->pendingJoins.remove(created->joinRef_);
        created->state_ = RealtimeChannel::State::Errored;
        created->report(SubscribeStatus::TimedOut, u"Tiempo de espera agotado al unirse al canal"_s);
        // The status callback may just have removed the channel. removeChannel() clears wanted_
        // and defers the deletion, so the pointer still works here and no rejoin is planned.
        scheduleRejoin(created);
    });
    QObject::connect(created->rejoinTimer_, &QTimer::timeout, this, [this, created] {
        // The wish and the connection may both have changed while the timer ran.
        if (created->wanted_ && isConnected()) startJoin(created);
    });
    d_->channels.append(created);
    return created;
}

QList<RealtimeChannel*> RealtimeClient::channels() const { return d_->channels; }

void RealtimeClient::removeChannel(RealtimeChannel* channel) {
    if (!channel || !d_->channels.contains(channel)) return;
    // Leaves the list first, so messages for this topic that are still on their way no longer find
    // the channel.
    d_->channels.removeAll(channel);
    // The leave message needs the current join ref and state, so it goes out before the state is
    // set to Closed.
    if (channel->state_ == RealtimeChannel::State::Joined || channel->state_ == RealtimeChannel::State::Joining)
        leave(channel);
    channel->wanted_ = false;
    channel->state_ = RealtimeChannel::State::Closed;
    channel->joinTimer_->stop();
    channel->rejoinTimer_->stop();
    channel->statusCallback_ = {};
    channel->bindings_.clear();
    QObject::disconnect(channel, nullptr, nullptr, nullptr);
    // Deferred because removal can be asked for from one of the channel's own callbacks, while its
    // code is still on the stack.
    channel->deleteLater();
}

void RealtimeClient::removeAllChannels() {
    // removeChannel() shortens the member list, so the loop runs over a copy.
    const QList<RealtimeChannel*> all = d_->channels;
    for (RealtimeChannel* channel : all) removeChannel(channel);
}

void RealtimeClient::setAuth(const std::optional<QString>& token) {
    accessToken_ = token;
    pushAccessToken();
}

// Gives a new token to channels that are already joined; the others receive it with their next
// join. With no token nothing is sent, so the server is not told that it was cleared.
void RealtimeClient::pushAccessToken() {
    if (!accessToken_ || accessToken_->isEmpty()) return;
    for (RealtimeChannel* channel : d_->channels) {
        if (!channel->isJoined()) continue;
        send(QJsonObject{{u"topic"_s, channel->topic()},
                         {u"event"_s, u"access_token"_s},
                         {u"payload"_s, QJsonObject{{u"access_token"_s, *accessToken_}}},
                         {u"ref"_s, makeRef()},
                         {u"join_ref"_s, channel->joinRef_}});
    }
}

// Can be called repeatedly: an existing socket, even one still connecting, is kept. A reconnect
// that was waiting is dropped, since this call takes its place.
void RealtimeClient::connect() {
    d_->manualClose = false;
    d_->reconnectTimer.stop();
    if (d_->socket) return;  // connecting or connected
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    d_->socket = socket;
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
        // Each handler compares its own socket with the current one, so a late signal from a
        // replaced socket cannot disturb the new connection.
        if (socket == d_->socket) onOpened();
    });
    QObject::connect(socket, &QWebSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        // A refused attempt and a lost connection both end in this state, so one handler covers
        // them.
        if (state == QAbstractSocket::UnconnectedState && socket == d_->socket) onClosed();
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == d_->socket) onText(text);
    });
    socket->open(socketUrl());
}

void RealtimeClient::disconnect() {
    // Set before onClosed(), which would otherwise schedule a reconnect.
    d_->manualClose = true;
    d_->reconnectTimer.stop();
    if (!d_->socket) return;
    QWebSocket* socket = d_->socket;
    // Runs before close() and detaches the socket's signals, so the close is handled once. The
    // saved pointer stays usable because onClosed() only schedules the deletion.
    onClosed();
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}

void RealtimeClient::onOpened() {
    d_->reconnectAttempts = 0;
    d_->generation++;
    d_->pendingHeartbeat.clear();
    d_->heartbeatTimer.start(options_.heartbeatInterval);
    // Starts every wanted channel, both those subscribed while offline and those that were active
    // before the loss. Their retry counts start again from zero with the new connection.
    for (RealtimeChannel* channel : d_->channels) {
        channel->rejoinAttempts_ = 0;
        if (channel->wanted_) startJoin(channel);
    }
    emit opened();
}

// The current connection is gone (lost, refused, or closed by disconnect()).
void RealtimeClient::onClosed() {
    QWebSocket* socket = d_->socket;
    // With no current socket the cleanup has already been done, and a second call does nothing.
    if (!socket) return;
    // Cleared before any callback runs, so isConnected() is already false for them and a connect()
    // from a callback opens a new socket.
    d_->socket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    d_->generation++;
    d_->heartbeatTimer.stop();
    d_->pendingHeartbeat.clear();
    // Replies to these joins can no longer arrive; onOpened() sends new ones with new refs.
    d_->pendingJoins.clear();
    // Status callbacks may add or remove channels, so the loop uses a copy.
    const QList<RealtimeChannel*> channels = d_->channels;
    for (RealtimeChannel* channel : channels) {
        channel->joinTimer_->stop();
        channel->rejoinTimer_->stop();
        const bool wasActive = channel->state_ == RealtimeChannel::State::Joined ||
                               channel->state_ == RealtimeChannel::State::Joining;
        // Wanted channels must leave Joined and Joining, since startJoin() skips both and they
        // would never be joined again on the next connection.
        channel->state_ = channel->wanted_ ? RealtimeChannel::State::Errored : RealtimeChannel::State::Closed;
        // Only channels that were joined or joining had something to lose; the rest are not
        // notified.
        if (wasActive) channel->report(SubscribeStatus::Closed, u"Conexión de tiempo real cerrada"_s);
    }
    if (!d_->manualClose) scheduleReconnect();
    emit closed();
}

// The attempt count picks the delay and stops at the last entry: with delays of 1, 2 and 5 seconds
// the waits are 1, 2, 5, 5 and so on. An empty list means one second each time. The count returns
// to zero when a connection opens.
void RealtimeClient::scheduleReconnect() {
    const auto& delays = options_.reconnectDelays;
    const auto delay = delays.isEmpty() ? std::chrono::milliseconds(1000)
                                        : delays.at(qMin<qsizetype>(d_->reconnectAttempts, delays.size() - 1));
    d_->reconnectAttempts++;
    d_->reconnectTimer.start(delay);
}

void RealtimeClient::scheduleRejoin(RealtimeChannel* channel) {
    // Without a connection no timer is needed, because onOpened() joins every wanted channel
    // anyway.
    if (!channel->wanted_ || !isConnected()) return;
    const auto& delays = options_.reconnectDelays;
    const auto delay = delays.isEmpty() ? std::chrono::milliseconds(1000)
                                        : delays.at(qMin<qsizetype>(channel->rejoinAttempts_, delays.size() - 1));
    channel->rejoinAttempts_++;
    channel->rejoinTimer_->start(delay);
}

// Does nothing while a join is running or done, so the timer, subscribe() and onOpened() may all
// call it without sending two joins.
void RealtimeClient::startJoin(RealtimeChannel* channel) {
    if (channel->state_ == RealtimeChannel::State::Joining || channel->state_ == RealtimeChannel::State::Joined)
        return;
    channel->state_ = RealtimeChannel::State::Joining;
    // The old ref is dropped, so late events that carry it count as stale until the new join has
    // its own.
    channel->joinRef_.clear();
    // Started before the token is fetched, so the limit covers a slow token provider as well as
    // the server's answer.
    channel->joinTimer_->start(options_.joinTimeout);
    join(QPointer<RealtimeChannel>(channel));
}

QCoro::Task<> RealtimeClient::join(QPointer<RealtimeChannel> channel) {
    QPointer<RealtimeClient> self(this);
    const int generation = d_->generation;
    co_await refreshToken();
    // Anything may have happened during the wait: client or channel deleted, subscription no
    // longer wanted, connection replaced, or the join timed out. Each case ends here without
    // sending. The client itself is tested first, as the other tests read its members.
    if (!self || !channel || !channel->wanted_ || d_->generation != generation || !isConnected() ||
        channel->state_ != RealtimeChannel::State::Joining)
        co_return;
    // Collected after the wait, so bindings added in the meantime are part of the join.
    QList<PostgresChangeFilter> filters;
    for (const auto& binding : channel->bindings_) filters.append(binding.filter);
    QJsonObject payload{{u"config"_s, configFor(filters)}};
    if (accessToken_ && !accessToken_->isEmpty()) payload.insert(u"access_token"_s, *accessToken_);
    // One number serves as ref and join_ref: the first pairs the reply with this join, the second
    // marks later messages as belonging to it.
    const QString ref = makeRef();
    channel->joinRef_ = ref;
    d_->pendingJoins.insert(ref, channel);
    send(QJsonObject{{u"topic"_s, channel->topic()},
                     {u"event"_s, u"phx_join"_s},
                     {u"payload"_s, payload},
                     {u"ref"_s, ref},
                     {u"join_ref"_s, ref}});
}

// Asks the provider for the current token and passes it on only if it differs from the one held.
// Without a provider, a token given through setAuth() stays in use.
QCoro::Task<> RealtimeClient::refreshToken() {
    if (!tokens_) co_return;
    QPointer<RealtimeClient> self(this);
    std::optional<QString> token;
    try {
        token = co_await tokens_();
    } catch (...) {
        co_return;  // keep the token we have
    }
    // The client may have been destroyed while the provider was working.
    if (!self) co_return;
    if (token != accessToken_) {
        accessToken_ = token;
        pushAccessToken();
    }
}

// Names the join it ends through join_ref, so it must be called before joinRef_ changes.
void RealtimeClient::leave(RealtimeChannel* channel) {
    send(QJsonObject{{u"topic"_s, channel->topic()},
                     {u"event"_s, u"phx_leave"_s},
                     {u"payload"_s, QJsonObject{}},
                     {u"ref"_s, makeRef()},
                     {u"join_ref"_s, channel->joinRef_}});
}

// Sends a sign of life at each interval and expects the answer before the next one, so a dead
// connection is noticed after at most about two intervals even when the socket reports nothing.
void RealtimeClient::heartbeat() {
    if (!isConnected()) return;
    if (!d_->pendingHeartbeat.isEmpty()) {
        // The previous heartbeat went unanswered: the connection is dead.
        QWebSocket* socket = d_->socket;
        // Called before abort() so that the socket is already detached, and its state change does
        // not run the cleanup again. As manualClose is false here, this also schedules the
        // reconnect.
        onClosed();
        socket->abort();
        return;
    }
    d_->pendingHeartbeat = makeRef();
    send(QJsonObject{{u"topic"_s, kPhoenixTopic},
                     {u"event"_s, u"heartbeat"_s},
                     {u"payload"_s, QJsonObject{}},
                     {u"ref"_s, d_->pendingHeartbeat}});
    // Uses the heartbeat's rhythm to pick up renewed tokens. The task is not awaited; a QCoro task
    // starts at once and runs on by itself.
    refreshToken();
}

// The counter is not reset on reconnect, so a ref is not used twice and an old reply cannot match
// a new request.
QString RealtimeClient::makeRef() { return QString::number(++d_->refCounter); }

// Messages are not queued: without a connection the message is dropped and the result is false.
bool RealtimeClient::send(const QJsonObject& message) {
    if (!isConnected()) return false;
    d_->socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return true;
}

void RealtimeClient::onReply(const QJsonObject& message) {
    const QString ref = message.value(u"ref").toString();
    if (message.value(u"topic").toString() == kPhoenixTopic) {
        if (ref == d_->pendingHeartbeat) d_->pendingHeartbeat.clear();
        return;
    }
    // Only joins are recorded, so replies to leave and access_token messages find nothing here and
    // end at the next check.
    QPointer<RealtimeChannel> channel = d_->pendingJoins.take(ref);
    if (!channel || channel->joinRef_ != ref || channel->state_ != RealtimeChannel::State::Joining) return;
    channel->joinTimer_->stop();
    const QJsonObject payload = message.value(u"payload").toObject();
    const QJsonObject response = payload.value(u"response").toObject();
    if (payload.value(u"status").toString() != u"ok") {
        // Unlike a timeout or phx_error, a refusal plans no rejoin; the channel is tried again
        // when a new connection opens or subscribe() is called.
        channel->state_ = RealtimeChannel::State::Errored;
        QString reason = response.value(u"reason").toString();
        if (reason.isEmpty()) reason = response.value(u"message").toString();
        if (reason.isEmpty()) reason = u"El servidor rechazó la suscripción"_s;
        channel->report(SubscribeStatus::ChannelError, reason);
        return;
    }
    const QJsonValue serverChanges = response.value(u"postgres_changes");
    if (serverChanges.isArray()) {
        const QJsonArray entries = serverChanges.toArray();
        // The server's list has to agree with the bindings in number, order and content. Only then
        // can each id be stored with its binding for use in dispatch().
        bool matched = entries.size() == channel->bindings_.size();
        for (qsizetype i = 0; matched && i < entries.size(); ++i) {
            const QJsonObject entry = entries.at(i).toObject();
            if (!sameFilter(channel->bindings_.at(i).filter, entry)) matched = false;
            else channel->bindings_[i].serverId = entry.value(u"id").toVariant().toLongLong();
        }
        if (!matched) {
            // The server regards the channel as joined although its subscriptions differ, so it is
            // told to leave before the channel is marked as failed.
            leave(channel);
            channel->state_ = RealtimeChannel::State::Errored;
            channel->report(SubscribeStatus::ChannelError,
                            u"El servidor no confirmó las mismas suscripciones de cambios"_s);
            return;
        }
    } else {
        // Without ids from the server, -1 makes dispatch() compare table and schema names, and ids
        // of an earlier join are wiped out.
        for (auto& binding : channel->bindings_) binding.serverId = -1;
    }
    // Set before the report, so the callback already sees a joined channel.
    channel->state_ = RealtimeChannel::State::Joined;
    channel->rejoinAttempts_ = 0;
    channel->report(SubscribeStatus::Subscribed, QString());
}

// Entry point for each text message. Replies are matched by ref, everything else by topic; text
// that is not a JSON object, unknown topics and unknown events are ignored.
void RealtimeClient::onText(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject message = doc.object();
    const QString event = message.value(u"event").toString();
    if (event == u"phx_reply") {
        onReply(message);
        return;
    }
    const QString topic = message.value(u"topic").toString();
    RealtimeChannel* channel = nullptr;
    for (RealtimeChannel* candidate : d_->channels)
        if (candidate->topic() == topic) channel = candidate;
    if (!channel) return;
    const QJsonObject payload = message.value(u"payload").toObject();
    const QJsonValue joinRef = message.value(u"join_ref");
    // A message belongs to an earlier join only if it carries a different join_ref; one without a
    // join_ref is accepted.
    const bool stale = joinRef.isString() && joinRef.toString() != channel->joinRef_;

    if (event == u"phx_close") {
        if (stale) return;
        channel->joinTimer_->stop();
        // A close by the server is final: clearing the wish means that not even a new connection
        // rejoins the channel until subscribe() is called again.
        channel->wanted_ = false;
        channel->state_ = RealtimeChannel::State::Closed;
        channel->report(SubscribeStatus::Closed, u"El servidor cerró el canal"_s);
    } else if (event == u"phx_error") {
        if (stale) return;
        channel->joinTimer_->stop();
        channel->state_ = RealtimeChannel::State::Errored;
        channel->report(SubscribeStatus::ChannelError, u"Error del canal de tiempo real"_s);
        // An error, in contrast, keeps the wish, and the channel is joined again after a delay.
        scheduleRejoin(channel);
    } else if (event == u"system") {
        // Reported only; the channel's state stays as it is and no rejoin is planned.
        if (payload.value(u"status").toString() == u"error")
            channel->report(SubscribeStatus::ChannelError, payload.value(u"message").toString());
    } else if (event == u"postgres_changes") {
        // Changes that arrive before the join is confirmed or after it has ended are dropped.
        if (!channel->isJoined()) return;
        const QJsonObject data = payload.value(u"data").toObject();
        PostgresChange change;
        change.eventType = changeEventFromText(data.value(u"type").toString());
        change.schema = data.value(u"schema").toString();
        change.table = data.value(u"table").toString();
        change.commitTimestamp = data.value(u"commit_timestamp").toString();
        change.newRecord = data.value(u"record").toObject();
        change.oldRecord = data.value(u"old_record").toObject();
        change.errors = data.value(u"errors");
        QList<qint64> ids;
        // Keeps an empty list apart from a missing one: with an empty list a binding that has a
        // server id matches nothing, with a missing one it is matched by name.
        const bool hasIds = payload.value(u"ids").isArray();
        // The detour through QVariant accepts ids sent as numbers or as numeric strings.
        for (const QJsonValue& id : payload.value(u"ids").toArray()) ids.append(id.toVariant().toLongLong());
        channel->dispatch(change, ids, hasIds);
    }
}

}  // namespace backendkit
