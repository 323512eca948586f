#pragma once
// HTTP helpers of the identity stand-in's live tests: plain requests and an
// event-stream reader, against the running gateway.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <memory>

namespace gateway {
class GatewayApp;
}

namespace identity_tests {

struct Reply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QJsonValue json() const;
    QByteArray header(const QByteArray& name) const;
};

QNetworkAccessManager& network();
Reply send(const QByteArray& method, const QString& url, const QByteArray& body = {},
           const QList<QPair<QByteArray, QByteArray>>& headers = {});
Reply postJson(const QString& url, const QJsonValue& body, const QString& bearer = {});

// The signed-in identity's ID token (a custom-token sign-in, as a linked terminal does).
QString idToken(const QString& uid);
// The back-end token the device gets for the business after signing in.
QString tokenDe(const QString& uid, const QString& idNegocio);
QList<QPair<QByteArray, QByteArray>> cabeceras(const QString& jwt);
Reply rest(const QByteArray& method, const QString& ruta, const QString& jwt, const QJsonValue& cuerpo = {});
Reply rpc(const QString& funcion, const QString& jwt, const QJsonObject& args);

// Identities, businesses and tree paths of the realtime-tree tests. `base` is a
// gateway's address; empty: the running back end's.
namespace arbol {
QString customToken(const QString& uid, qint64 ttl = 3600);

struct Session {
    QString uid, idToken, refreshToken;
};
Session signIn(const QString& token, const QString& base = {});

// A business with its owner, an administrator employee and a waiter.
struct Negocio {
    QString id, owner, admin, mesero;
};
Negocio createNegocio();

QString rtdb(const QString& path, const QString& idToken = {}, const QString& base = {});
Reply put(const QString& url, const QJsonValue& v, const QList<QPair<QByteArray, QByteArray>>& headers = {});
Reply patch(const QString& url, const QJsonObject& v);
QString randomCode();
QJsonObject pendingLink(qint64 inMs);
QJsonObject linkedTo(const QString& negocio, const QString& tipo = QStringLiteral("cocina"));
}  // namespace arbol

struct SseEvent {
    QByteArray event;
    QJsonValue data;
    qint64 atMs = 0;
};

// Reads one event stream until closed or destroyed.
class SseReader : public QObject {
    Q_OBJECT
public:
    explicit SseReader(const QString& url);
    ~SseReader() override;
    QList<SseEvent> events;  // keep-alives left out
    bool closed = false;
    // Waits until at least n events arrived.
    bool waitFor(int n, int timeoutMs = 3000);

private:
    void onData();
    QPointer<QNetworkReply> reply_;
    QByteArray buffer_;
};

// A gateway of this process on the test database, on a free loopback port.
struct Pasarela {
    Pasarela();
    ~Pasarela();
    std::unique_ptr<gateway::GatewayApp> app;
    QString base;
    bool started = false;
};

}  // namespace identity_tests
