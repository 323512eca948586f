#pragma once
// A one-route-at-a-time HTTP server for checking request shapes: records each
// request and answers with the next canned reply.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
};

struct CannedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
};

class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    FakeHttpServer();
    QString base() const;  // "http://127.0.0.1:<port>"
    void enqueue(CannedReply reply) { replies_.append(std::move(reply)); }
    QList<RecordedRequest> requests;
    // When set, replies are held back (to test time limits).
    bool silent = false;

private:
    void onConnection();
    QTcpServer server_;
    QList<CannedReply> replies_;
};
