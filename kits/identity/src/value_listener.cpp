/*
 * Mirrors one database path in a local JSON tree, fed by an event stream. Each put or patch is
 * merged into tree_, and the whole tree is emitted when it differs from the last one delivered.
 * Lost connections, revoked tokens and sign-in changes go through reconnect(), while refusals go
 * through fail(), which cancels the listener and reports once. active_, openSerial_ and reply_
 * keep late callbacks from acting on a cancelled or replaced stream.
 */
#include "identitykit/value_listener.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "identitykit/auth.h"
#include "identitykit/database.h"
#include "identitykit/database_path.h"
#include "identitykit/identity_error.h"
#include "identitykit/json_text.h"

namespace identitykit {
namespace {

// Null, undefined, {} and [] all count as no data, which lets setAt prune them.
bool isEmptyNode(const QJsonValue& v) {
    return v.isNull() || v.isUndefined() || (v.isObject() && v.toObject().isEmpty()) ||
           (v.isArray() && v.toArray().isEmpty());
}

// Returns a copy of node with data placed at the segments from i on. Parents left empty vanish on
// the way back up: null written at a/b in {"a":{"b":1}} gives null.
QJsonValue setAt(const QJsonValue& node, const QStringList& segments, int i, const QJsonValue& data) {
    if (i == segments.size()) return isEmptyNode(data) ? QJsonValue(QJsonValue::Null) : data;
    const QString& key = segments[i];
    // An array stays an array only if an existing index gets a non-empty value. Otherwise it
    // becomes an object keyed by index: removing 1 from [5,6] gives {"0":5}.
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        if (isIndex && index >= 0 && index < array.size()) {
            const QJsonValue child = setAt(array.at(index), segments, i + 1, data);
            if (!isEmptyNode(child)) {
                array.replace(index, child);
                return array;
            }
        }
    }
    // A plain value on the way down is replaced: the object starts empty and receives just the new
    // child.
    QJsonObject object;
    if (node.isObject()) {
        object = node.toObject();
    } else if (node.isArray()) {
        const QJsonArray array = node.toArray();
        for (int k = 0; k < array.size(); ++k) object.insert(QString::number(k), array.at(k));
    }
    const QJsonValue child = setAt(object.value(key), segments, i + 1, data);
    if (isEmptyNode(child)) object.remove(key);
    else object.insert(key, child);
    return object.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(object);
}

// Empty parts are skipped, so "/" gives no segments and a put there replaces the whole tree.
QStringList segmentsOf(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

}  // namespace

ValueListener::ValueListener(Database* database, QString path, QObject* parent)
    : QObject(parent),
      database_(database),
      path_(std::move(path)),
      parser_([this](const QString& event, const QByteArray& data) { handleEvent(event, data); }) {
    retry_.setSingleShot(true);
    try {
        path_ = DatabasePath::normalise(path_);
    } catch (const IdentityError& e) {
        // Deferred to the event loop so the creator can connect to error first; inside the
        // constructor nobody could be listening yet.
        QTimer::singleShot(0, this, [this, code = e.code, message = e.message] { fail(code, message); });
        return;
    }
    // The running stream was opened with the earlier session's token, so a sign-in change needs a
    // new one.
    if (database_ && database_->auth())
        connect(database_->auth(), &Auth::authStateChanged, this, [this] {
            if (active_) reconnect(false, 0);
        });
    open(false);
}

ValueListener::~ValueListener() {
    active_ = false;
    dropReply();
}

void ValueListener::cancel() {
    active_ = false;
    retry_.stop();
    dropReply();
}

void ValueListener::dropReply() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    // Cleared and disconnected before abort(), whose finished signal would otherwise run
    // onFinished and start another connection.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void ValueListener::fail(const QString& code, const QString& message) {
    if (!active_) return;
    // Cancelling first clears active_, so a further failure is not reported again.
    cancel();
    Q_EMIT error(code, message);
}

void ValueListener::reconnect(bool forceToken, int delayMs) {
    dropReply();
    retry_.stop();
    // Drops the earlier timeout connection. It holds an old forceToken, and connections left in
    // place would pile up and call open() several times per timeout.
    retry_.disconnect();
    connect(&retry_, &QTimer::timeout, this, [this, forceToken] {
        if (active_) open(forceToken);
    });
    // Even a delay of 0 goes through the event loop, so a reconnect asked for by a parser callback
    // does not open the new stream inside it.
    retry_.start(delayMs);
}

QCoro::Task<void> ValueListener::open(bool forceToken) {
    // This object may be destroyed while the token is awaited, so self is tested before any member
    // is touched afterwards.
    QPointer<ValueListener> self(this);
    // If a second open() starts during the wait, the serial no longer matches and the older call
    // gives up.
    const quint64 serial = ++openSerial_;
    if (!database_) co_return;
    QString token;
    try {
        if (database_->auth()) token = co_await database_->auth()->getIdToken(forceToken);
    } catch (const IdentityError& e) {
        if (!self) co_return;
        if (e.code == QLatin1String("network-request-failed")) {
            // Waits 1, 2, 4, 8 and 16 s, then 30 s, because 1000 << 5 is 32000 and is capped.
            // forceToken is kept for the next try.
            reconnect(forceToken, qMin(30000, 1000 << qMin(attempt_++, 5)));
        } else {
            fail(QStringLiteral("permission-denied"), e.message);
        }
        co_return;
    }
    if (!self || !active_ || serial != openSerial_ || !database_) co_return;
    dropReply();
    parser_.reset();
    // Set once a 200 answer delivers data; onFinished uses it to tell a dropped stream from one
    // that never began.
    streamStarted_ = false;
    QNetworkRequest request(database_->restUrl(path_, token));
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = database_->network()->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != reply_) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) return;  // the body of a refusal is read in onFinished
        streamStarted_ = true;
        parser_.feed(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) onFinished();
    });
}

void ValueListener::onFinished() {
    QNetworkReply* reply = reply_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Feeds the remaining bytes. Their events may cancel or reconnect, which is why active_ and
    // reply_ are checked again next.
    if (status == 200) parser_.feed(reply->readAll());
    if (!active_ || reply != reply_) return;
    if (status == 401 || status == 403) {
        fail(QStringLiteral("permission-denied"),
             QStringLiteral("Permiso denegado en la base de datos: ") + (path_.isEmpty() ? QStringLiteral("/") : path_));
        return;
    }
    // The remaining 4xx answers are final, as the same request would be refused again. Server
    // errors and a missing status (0) go on to the retry.
    if (status >= 400 && status < 500) {
        fail(QStringLiteral("invalid-argument"),
             QStringLiteral("La base de datos rechazó la escucha de ") + path_ + QStringLiteral(" (%1).").arg(status));
        return;
    }
    // Connection lost or the server closed the stream: listen again.
    if (streamStarted_) attempt_ = 0;
    // A stream that had delivered data is reopened after 200 ms. Failures after that wait 2, 4, 8
    // and 16 s, then 30 s.
    reconnect(false, attempt_ == 0 ? 200 : qMin(30000, 1000 << qMin(attempt_, 5)));
    ++attempt_;
}

void ValueListener::handleEvent(const QString& event, const QByteArray& data) {
    if (!active_) return;
    if (event == QLatin1String("keep-alive")) return;
    if (event == QLatin1String("cancel")) {
        fail(QStringLiteral("permission-denied"),
             QStringLiteral("Permiso denegado en la base de datos: ") + (path_.isEmpty() ? QStringLiteral("/") : path_));
        return;
    }
    if (event == QLatin1String("auth_revoked")) {
        // The token expired or was revoked: listen again with a fresh one.
        reconnect(true, 0);
        return;
    }
    if (event != QLatin1String("put") && event != QLatin1String("patch")) return;
    const auto parsed = JsonText::decode(data);
    // A malformed payload is skipped and leaves the tree as it was.
    if (!parsed || !parsed->isObject()) return;
    const QJsonObject payload = parsed->toObject();
    const QStringList base = segmentsOf(payload.value(QStringLiteral("path")).toString());
    const QJsonValue body = payload.value(QStringLiteral("data"));
    // A put replaces the node at path. A patch replaces just the children it names, and a name may
    // be a path itself: "a/b" reaches b inside a.
    if (event == QLatin1String("put")) {
        tree_ = setAt(tree_, base, 0, body);
    } else {
        const QJsonObject children = body.toObject();
        for (auto it = children.begin(); it != children.end(); ++it)
            tree_ = setAt(tree_, base + segmentsOf(it.key()), 0, it.value());
    }
    emitIfChanged();
}

void ValueListener::emitIfChanged() {
    // delivered_ lets the first value out even when it is null and equals the starting tree. After
    // a reconnect, a resent but unchanged tree stays silent.
    if (delivered_ && lastDelivered_ == tree_) return;
    delivered_ = true;
    lastDelivered_ = tree_;
    Q_EMIT value(tree_);
}

}  // namespace identitykit
