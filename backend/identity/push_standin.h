#pragma once
// Stand-in of the push-messaging service: a message sent in the HTTP v1 shape
// (POST /push/v1/projects/<project>/messages:send, with the back end's service
// key) reaches the device whose registration token it names, over an event
// stream the device keeps open (GET /push/v1/stream?token=…). Messages wait in
// memory, at most kMaxPending per device, until the device is listening.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace gateway {
struct HttpRequest;
struct HttpResponse;
class HttpStream;
}  // namespace gateway

namespace identity {

class PushStandin : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPending = 100;

    PushStandin(QString serviceKey, QObject* parent = nullptr) : QObject(parent), serviceKey_(std::move(serviceKey)) {}

    QCoro::Task<gateway::HttpResponse> send(const gateway::HttpRequest& request);
    QCoro::Task<> stream(const gateway::HttpRequest& request, gateway::HttpStream& out);

Q_SIGNALS:
    void queued(const QString& token);

private:
    QString serviceKey_;
    QHash<QString, QList<QJsonObject>> pending_;
};

}  // namespace identity
