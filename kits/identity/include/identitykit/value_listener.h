#pragma once
// Live value of one node: the current value first, then every change.
// Listens with the event-stream protocol and keeps the node's tree up to date
// from its "put" and "patch" events; reconnects after a lost connection and,
// with a fresh ID token, after "auth_revoked" or a sign-in change. A refusal
// ("cancel", 401/403) reaches error() and ends the listener.

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <memory>

#include "identitykit/event_stream_parser.h"

class QNetworkReply;

namespace identitykit {

class Database;

class ValueListener : public QObject {
    Q_OBJECT
public:
    ValueListener(Database* database, QString path, QObject* parent = nullptr);
    ~ValueListener() override;

    const QString& path() const { return path_; }
    bool isActive() const { return active_; }
    bool hasValue() const { return delivered_; }
    QJsonValue current() const { return tree_; }
    void cancel();

    // Applies one event of the stream (public for framing tests).
    void handleEvent(const QString& event, const QByteArray& data);

Q_SIGNALS:
    void value(const QJsonValue& value);
    void error(const QString& code, const QString& message);

private:
    QCoro::Task<void> open(bool forceToken);
    void reconnect(bool forceToken, int delayMs);
    void fail(const QString& code, const QString& message);
    void dropReply();
    void onFinished();
    void emitIfChanged();

    QPointer<Database> database_;
    QString path_;
    QPointer<QNetworkReply> reply_;
    EventStreamParser parser_;
    QJsonValue tree_ = QJsonValue(QJsonValue::Null);
    QJsonValue lastDelivered_;
    bool delivered_ = false;
    bool active_ = true;
    bool streamStarted_ = false;
    int attempt_ = 0;
    quint64 openSerial_ = 0;
    QTimer retry_;
};

}  // namespace identitykit
