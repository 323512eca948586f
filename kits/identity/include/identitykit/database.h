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

#include "identitykit/identity_settings.h"
#include "identitykit/push_id.h"

class QNetworkAccessManager;

namespace identitykit {

class Auth;
class ValueListener;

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
    qint64 nowMs() const;

    IdentitySettings settings_;
    Auth* auth_;
    QNetworkAccessManager* nam_;
    PushId pushId_;
    std::function<qint64()> clock_;
};

}  // namespace identitykit
