#pragma once
// The realtime JSON tree over its REST protocol: "<base>/<path>.json?auth=…"
// with GET / PUT / PATCH / DELETE, and event-stream listening.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <utility>

#include "identitykit/identity_settings.h"
#include "identitykit/push_id.h"

class QNetworkAccessManager;

namespace identitykit::detail {
struct HttpAnswer;
}

namespace identitykit {

class Auth;
class ValueListener;

// A node's value with the tag the database gave it (see getWithETag).
struct TaggedValue {
    QJsonValue value;
    QString etag;
};

// Outcome of setIfMatch: written, or refused with the node as it is now.
struct ConditionalWrite {
    bool committed = false;
    TaggedValue current;  // only when not committed
};

class Database : public QObject {
    Q_OBJECT
public:
    Database(IdentitySettings settings, Auth* auth, QNetworkAccessManager* nam, QObject* parent = nullptr);

    // The node's value; null when it does not exist.
    QCoro::Task<QJsonValue> get(QString path);
    // Replaces the node; null removes it.
    QCoro::Task<void> set(QString path, QJsonValue value);
    // Writes the given children (keys may be paths below `path`) in one write.
    QCoro::Task<void> update(QString path, QJsonObject values);
    // A new chronological key (nothing written).
    QString newPushKey();
    // Writes `value` under a new chronological key below `path`; gives the key.
    QCoro::Task<QString> push(QString path, QJsonValue value);
    QCoro::Task<void> remove(QString path);

    // The value with its tag, for a conditional write to come.
    QCoro::Task<TaggedValue> getWithETag(QString path);
    // Replaces the node (null removes it) only while its tag is still `etag`;
    // otherwise writes nothing and gives the value and tag it has now.
    QCoro::Task<ConditionalWrite> setIfMatch(QString path, QJsonValue value, QString etag);

    // Starts listening at once; the listener belongs to `parent` (or to the caller).
    ValueListener* listen(QString path, QObject* parent = nullptr);

    // Placeholder that the database replaces by its own time of the write (ms).
    static QJsonObject serverTimestamp();

    // For listeners.
    QUrl restUrl(const QString& normalisedPath, const QString& idToken) const;
    Auth* auth() const { return auth_; }
    QNetworkAccessManager* network() const { return nam_; }
    void setClock(std::function<qint64()> nowMs) { clock_ = std::move(nowMs); }

private:
    QCoro::Task<QByteArray> send(QByteArray verb, QString path, QByteArray body);
    QCoro::Task<detail::HttpAnswer> exchange(QByteArray verb, QString path, QByteArray body,
                                             QList<std::pair<QByteArray, QByteArray>> headers);
    qint64 nowMs() const;

    IdentitySettings settings_;
    Auth* auth_;
    QNetworkAccessManager* nam_;
    PushId pushId_;
    std::function<qint64()> clock_;
};

}  // namespace identitykit
