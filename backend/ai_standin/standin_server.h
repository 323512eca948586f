#pragma once
// The local generative-AI stand-in: the hosted service's generateContent
// operation on the loopback interface, answering menu reads (OCR and the menu
// parser) and stock chat turns (the chat rules). Errors keep the hosted form
// {"error": {"code", "message", "status"}}.
//
// In test mode POST /_standin/siguientes queues failures that the next
// generateContent requests take, one each.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QQueue>
#include <QtCore/QString>

#include <memory>

namespace gateway {
class HttpServer;
class Router;
}  // namespace gateway

namespace ai_standin {

class StandinServer : public QObject {
    Q_OBJECT
public:
    StandinServer(QString apiKey, bool testMode, QObject* parent = nullptr);
    ~StandinServer() override;

    bool listen(quint16 port, QString* error);  // 127.0.0.1; port 0 picks one
    quint16 port() const;

    static QByteArray hostedError(int code, const QString& status, const QString& message);

private:
    struct Failure {
        int status = 0;
        bool cut = false;  // the connection is dropped before any answer
        QByteArray body;
    };
    void addRoutes();

    QString apiKey_;
    bool testMode_;
    std::unique_ptr<gateway::Router> router_;
    gateway::HttpServer* server_ = nullptr;
    QQueue<Failure> failures_;
};

}  // namespace ai_standin
