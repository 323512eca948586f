/*
 * Sends HTTP requests to a gateway and hands the tests finished replies, tokens, test rows and
 * parsed event streams. Plain requests end in send(), which waits for the reply on one shared
 * network manager; event streams stay open on that same manager. Sign-in starts from a custom
 * token and yields an ID token, which tokenDe() trades for the token that rest() and rpc() carry,
 * while rtdb() puts an ID token in the address instead. The arbol helpers that take a base address
 * can also talk to a gateway started by Pasarela.
 */
#include "live_test_support.h"

#include "backend/gateway/gateway_app.h"
#include "backend/gateway/http/settings.h"
#include "backend/identity/account_service.h"
#include "backend/identity/random_text.h"
#include "backend_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QUrl>

namespace identity_tests {

// QJsonDocument parses only an object or array at the top level, so the body is wrapped in an
// array and its first element taken: 5 becomes [5] and reads back as 5. An empty or malformed body
// gives an undefined value, on which later lookups yield empty strings.
QJsonValue Reply::json() const {
    const QJsonDocument d = QJsonDocument::fromJson("[" + body + "]");
    return d.array().at(0);
}

// Header names compare without regard to case and the first match wins. An absent header and one
// with an empty value both return an empty array.
QByteArray Reply::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

namespace {
using testing_support::be;
QString base() { return be().baseUrl(); }
}  // namespace

QString idToken(const QString& uid) {
    const Reply r = postJson(base() + "/identity/v1/accounts:signInWithCustomToken",
                             QJsonObject{{"token", arbol::customToken(uid)}, {"returnSecureToken", true}});
    return r.json()["idToken"].toString();
}

// A status other than 200 is recorded as a test failure but does not stop the test, which then
// goes on with an empty token.
QString tokenDe(const QString& uid, const QString& idNegocio) {
    const Reply r = postJson(base() + "/token-mint", QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", idNegocio}}}},
                             idToken(uid));
    EXPECT_EQ(r.status, 200) << r.body.constData();
    return r.json()["result"]["jwt"].toString();
}

// The Prefer header asks for the written rows in the reply, so a test can check a change without a
// second read. Unlike postJson(), this sends an Authorization header even when the token is empty.
QList<QPair<QByteArray, QByteArray>> cabeceras(const QString& jwt) {
    return {{"apikey", be().anonKey().toLatin1()},
            {"Authorization", "Bearer " + jwt.toLatin1()},
            {"Content-Type", "application/json"},
            {"Prefer", "return=representation"}};
}

Reply rest(const QByteArray& method, const QString& ruta, const QString& jwt, const QJsonValue& cuerpo) {
    QByteArray body;
    // Only objects and arrays produce a body; the default null value, as in a GET, sends none.
    if (cuerpo.isObject()) body = QJsonDocument(cuerpo.toObject()).toJson(QJsonDocument::Compact);
    if (cuerpo.isArray()) body = QJsonDocument(cuerpo.toArray()).toJson(QJsonDocument::Compact);
    return send(method, base() + "/rest/v1/" + ruta, body, cabeceras(jwt));
}

Reply rpc(const QString& funcion, const QString& jwt, const QJsonObject& args) {
    return rest("POST", "rpc/" + funcion, jwt, args);
}


namespace arbol {
namespace {
// An empty base selects the shared back end; a test with its own gateway passes that gateway's
// address.
QString baseOr(const QString& base) {
    return base.isEmpty() ? testing_support::BackendFixture::instance().baseUrl() : base;
}
}  // namespace

// The token is made in this process with the back end's own secret, without a request, so a test
// can choose any uid and lifetime.
QString customToken(const QString& uid, qint64 ttl) {
    const QByteArray secret = testing_support::BackendFixture::instance().setting("COBALU_IDENTITY_SECRET").toUtf8();
    return identity::AccountService::customToken(secret, uid, ttl, false);
}

Session signIn(const QString& token, const QString& base) {
    const Reply r = postJson(baseOr(base) + "/identity/v1/accounts:signInWithCustomToken?key=cobalu-local-web-key",
                             QJsonObject{{"token", token}, {"returnSecureToken", true}});
    const QJsonObject o = r.json().toObject();
    // A refused sign-in returns a Session with empty fields rather than failing the test, so
    // refusals can be tested too.
    if (r.status != 200) return {};
    return {o.value("localId").toString(), o.value("idToken").toString(), o.value("refreshToken").toString()};
}

// Fresh UUIDs in each id keep tests that share the database from meeting each other's rows.
Negocio createNegocio() {
    auto& be = testing_support::BackendFixture::instance();
    using testing_support::BackendFixture;
    Negocio n{BackendFixture::newUuid(), "owner-" + BackendFixture::newUuid(), "admin-" + BackendFixture::newUuid(),
              "mesero-" + BackendFixture::newUuid()};
    // The owner's profile and the business name each other, so the profile goes in without a
    // business, the business follows, and the update closes the loop.
    be.exec("insert into public.profiles (id, display_name, rol) values ($1, 'Dueña', 'admin')", {n.owner});
    be.exec("insert into public.negocios (id, nombre, id_profile) values ($1, 'Negocio de prueba', $2)", {n.id, n.owner});
    be.exec("update public.profiles set id_negocio = $2 where id = $1", {n.owner, n.id});
    be.exec("insert into public.profiles (id, display_name, rol, id_negocio) values ($1, 'Admin', 'cajero', $2), "
            "($3, 'Mesero', 'mesero', $2)",
            {n.admin, n.id, n.mesero});
    // The administrator's profile says 'cajero'; the 'admin' role is written only here. The owner
    // gets no row in this table.
    be.exec("insert into public.empleados_negocio (id, id_negocio, rol) values ($1, $2, 'admin'), ($3, $2, 'mesero')",
            {n.admin, n.id, n.mesero});
    return n;
}

QString rtdb(const QString& path, const QString& idToken, const QString& base) {
    QString url = baseOr(base) + "/rtdb/" + path + ".json";
    // The token is percent-encoded so that no character in it can end or split the query
    // parameter.
    if (!idToken.isEmpty()) url += "?auth=" + QString::fromLatin1(QUrl::toPercentEncoding(idToken));
    return url;
}

Reply put(const QString& url, const QJsonValue& v, const QList<QPair<QByteArray, QByteArray>>& headers) {
    // Wrapping in an array lets scalars and null be serialized too; dropping the first and last
    // byte removes the brackets, so [null] is sent as null.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    QList<QPair<QByteArray, QByteArray>> all{{"Content-Type", "application/json"}};
    // The caller's headers come last, and setRawHeader() replaces earlier values, so a caller can
    // override the content type.
    all += headers;
    return send("PUT", url, wrapped.mid(1, wrapped.size() - 2), all);
}
Reply patch(const QString& url, const QJsonObject& v) {
    return send("PATCH", url, QJsonDocument(v).toJson(QJsonDocument::Compact), {{"Content-Type", "application/json"}});
}

// The offset keeps the code at six digits without a leading zero: a draw of 0 gives 100000 and
// 899999 gives 999999.
QString randomCode() { return QString::number(100000 + identity::randomBelow(900000)); }

// The expiry is milliseconds since the epoch; a negative inMs makes a link that has already
// expired.
QJsonObject pendingLink(qint64 inMs) {
    return {{"status", "pendiente"}, {"expira_en", double(QDateTime::currentMSecsSinceEpoch() + inMs)}};
}
QJsonObject linkedTo(const QString& negocio, const QString& tipo) {
    return {{"status", "vinculado"}, {"id_negocio", negocio}, {"nombre_negocio", "Negocio"}, {"tipo_monitor", tipo}};
}
}  // namespace arbol

QNetworkAccessManager& network() {
    // The manager is never deleted, so its destructor does not run during static teardown, when
    // the application object may be gone.
    static QNetworkAccessManager* nam = new QNetworkAccessManager;
    return *nam;
}

Reply send(const QByteArray& method, const QString& url, const QByteArray& body,
           const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request{QUrl(url)};
    for (const auto& [k, v] : headers) request.setRawHeader(k, v);
    QNetworkReply* reply = network().sendCustomRequest(request, method, body);
    const bool done = testing_support::waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10));
    Reply out;
    // On timeout the Reply keeps status 0. A request that ends without an HTTP response, such as a
    // refused connection, also reports 0.
    if (!done) {
        reply->abort();
        reply->deleteLater();
        return out;
    }
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs()) out.headers.append(pair);
    reply->deleteLater();
    return out;
}

Reply postJson(const QString& url, const QJsonValue& body, const QString& bearer) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    if (!bearer.isEmpty()) headers.append({"Authorization", "Bearer " + bearer.toLatin1()});
    const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    return send("POST", url, wrapped.mid(1, wrapped.size() - 2), headers);
}

SseReader::SseReader(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = network().get(request);
    connect(reply_, &QNetworkReply::readyRead, this, &SseReader::onData);
    // The remaining bytes are parsed before closed is set, so a test that sees closed also finds
    // the last complete events.
    connect(reply_, &QNetworkReply::finished, this, [this] {
        onData();
        closed = true;
    });
}

SseReader::~SseReader() {
    if (reply_) {
        // abort() emits finished, so the handler above can run here while the members still exist.
        reply_->abort();
        reply_->deleteLater();
    }
}

void SseReader::onData() {
    if (!reply_ || !reply_->isOpen()) return;
    buffer_ += reply_->readAll();
    // A blank line ends an event, and a read may carry several events or part of one. From "event:
    // put\ndata: 5\n\nev" one event with data 5 is taken, and "ev" stays buffered for the next
    // read.
    for (qsizetype end; (end = buffer_.indexOf("\n\n")) >= 0;) {
        const QByteArray block = buffer_.left(end);
        buffer_.remove(0, end + 2);
        SseEvent e;
        e.atMs = QDateTime::currentMSecsSinceEpoch();
        for (const QByteArray& line : block.split('\n')) {
            if (line.startsWith("event: ")) e.event = line.mid(7);
            if (line.startsWith("data: ")) e.data = QJsonDocument::fromJson("[" + line.mid(6) + "]").array().at(0);
        }
        if (e.event != "keep-alive") events.append(e);
    }
}

// The count covers everything since construction, not just new arrivals: after one event, waiting
// for the next means n = 2.
bool SseReader::waitFor(int n, int timeoutMs) {
    return testing_support::waitUntil([&] { return events.size() >= n; }, std::chrono::milliseconds(timeoutMs));
}

Pasarela::Pasarela() {
    gateway::Settings s = gateway::Settings::load();
    // The database must be set before the gateway is built from these settings.
    s.values.insert(QStringLiteral("COBALU_PG_DB"), testing_support::BackendFixture::instance().database());
    app = std::make_unique<gateway::GatewayApp>(s);
    QTcpServer probe;
    // Port 0 lets the system pick a free port; the probe closes before start() so that the gateway
    // can bind it.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QString error;
    started = app->start(port, &error);
    base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // Requests wait for the stored tree; one read makes sure it is loaded.
    testing_support::waitUntil([&] { return send("GET", base + "/health").status == 200; });
}

// Defined here because the header only forward-declares GatewayApp, and unique_ptr needs the full
// type to delete it.
Pasarela::~Pasarela() = default;

}  // namespace identity_tests
