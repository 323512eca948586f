#pragma once
// A small HTTP/1.1 server for download tests: routes by path, optional delay,
// with or without Content-Length, and a count of requests in flight.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QTcpServer>

struct LocalReply {
    int status = 200;
    QByteArray body;
    bool contentLength = true;
    int delayMs = 0;
};

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();
    QString url(const QString& path) const;
    void route(const QString& path, LocalReply reply) { routes_.insert(path, std::move(reply)); }
    QStringList requested;  // paths in arrival order
    int inFlight = 0;
    int maxInFlight = 0;

private:
    void onConnection();
    QTcpServer server_;
    QHash<QString, LocalReply> routes_;
};
