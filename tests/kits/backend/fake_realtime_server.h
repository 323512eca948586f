#pragma once
// A tiny realtime server for protocol tests: answers joins (with subscription
// ids) and heartbeats unless told not to, records every message, and pushes
// change messages on demand.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

class FakeRealtimeServer : public QObject {
public:
    FakeRealtimeServer() : server_(QStringLiteral("fake"), QWebSocketServer::NonSecureMode) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* s = server_.nextPendingConnection()) {
                connections.append(s);
                requestUrls.append(s->requestUrl());
                QObject::connect(s, &QWebSocket::textMessageReceived, this,
                                 [this, s](const QString& text) { handle(s, text); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(server_.serverPort())); }
    quint16 port() const { return server_.serverPort(); }

    QList<QJsonObject> messages(const QString& event, const QString& topic = QString()) const {
        QList<QJsonObject> out;
        for (const auto& m : received)
            if (m.value(u"event").toString() == event && (topic.isEmpty() || m.value(u"topic").toString() == topic))
                out.append(m);
        return out;
    }

    // The server id of the n-th subscription of the latest join on the topic.
    qint64 subscriptionId(const QString& topic, int n = 0) const { return ids_.value(topic).value(n, -1); }

    void sendChange(const QString& topic, const QString& type, const QJsonObject& record,
                    const QJsonObject& oldRecord, const QList<qint64>& ids, const QString& table = QStringLiteral("t")) {
        QJsonArray idArray;
        for (qint64 id : ids) idArray.append(id);
        // Server form: "record" except on DELETE, "old_record" except on INSERT.
        const QJsonObject& shape = type == u"DELETE" ? oldRecord : record;
        QJsonArray columns;
        for (auto it = shape.begin(); it != shape.end(); ++it)
            columns.append(QJsonObject{{u"name"_qs, it.key()}, {u"type"_qs, it->isDouble() ? u"int8"_qs : u"text"_qs}});
        QJsonObject data{{u"schema"_qs, u"public"_qs}, {u"table"_qs, table}, {u"columns"_qs, columns},
                         {u"commit_timestamp"_qs, u"2026-03-01T12:00:00Z"_qs}, {u"type"_qs, type},
                         {u"errors"_qs, QJsonValue()}};
        if (type != u"DELETE") data.insert(u"record"_qs, record);
        if (type != u"INSERT") data.insert(u"old_record"_qs, oldRecord);
        push(QJsonObject{{u"topic"_qs, topic}, {u"event"_qs, u"postgres_changes"_qs},
                         {u"payload"_qs, QJsonObject{{u"data"_qs, data}, {u"ids"_qs, idArray}}},
                         {u"ref"_qs, QJsonValue()}});
    }

    // A frame exactly as written (recorded server frames).
    void pushText(const QString& frame) {
        if (!connections.isEmpty() && connections.last()->isValid()) connections.last()->sendTextMessage(frame);
    }

    void push(const QJsonObject& message) {
        if (!connections.isEmpty() && connections.last()->isValid())
            connections.last()->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    void closeAll() {
        for (QWebSocket* s : connections) s->close();
    }

    bool answerJoins = true;
    bool answerHeartbeats = true;
    QString joinError;  // when set, joins are refused with this reason
    QList<QWebSocket*> connections;
    QList<QUrl> requestUrls;
    QList<QJsonObject> received;

private:
    void handle(QWebSocket* s, const QString& text) {
        const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
        received.append(m);
        const QString event = m.value(u"event").toString();
        const QString topic = m.value(u"topic").toString();
        if (event == u"heartbeat" && answerHeartbeats) {
            reply(s, topic, m.value(u"ref").toString(), QString(), u"ok"_qs, QJsonObject{});
        } else if (event == u"phx_join" && answerJoins) {
            const QString ref = m.value(u"ref").toString();
            if (!joinError.isEmpty()) {
                reply(s, topic, ref, ref, u"error"_qs, QJsonObject{{u"reason"_qs, joinError}});
                return;
            }
            QJsonArray changes;
            QList<qint64> ids;
            for (const QJsonValue& v : m.value(u"payload").toObject().value(u"config").toObject()
                                           .value(u"postgres_changes").toArray()) {
                QJsonObject entry = v.toObject();
                entry.insert(u"id"_qs, nextId_);
                ids.append(nextId_++);
                changes.append(entry);
            }
            ids_.insert(topic, ids);
            reply(s, topic, ref, ref, u"ok"_qs, QJsonObject{{u"postgres_changes"_qs, changes}});
        }
    }

    void reply(QWebSocket* s, const QString& topic, const QString& ref, const QString& joinRef,
               const QString& status, const QJsonObject& response) {
        QJsonObject m{{u"topic"_qs, topic}, {u"event"_qs, u"phx_reply"_qs},
                      {u"payload"_qs, QJsonObject{{u"status"_qs, status}, {u"response"_qs, response}}},
                      {u"ref"_qs, ref}};
        if (!joinRef.isEmpty()) m.insert(u"join_ref"_qs, joinRef);
        s->sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
    }

    QWebSocketServer server_;
    qint64 nextId_ = 100;
    QHash<QString, QList<qint64>> ids_;
};
