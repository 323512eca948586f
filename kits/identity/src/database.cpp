/*
 * Reads and writes JSON nodes over REST: the path becomes a URL ending in .json and the HTTP verb
 * picks the operation. exchange() normalises the path, asks Auth for an ID token when there is
 * one, and makes the call. send() adds the rule that a status outside 2xx becomes an
 * IdentityError, and the plain operations go through it. getWithETag() and setIfMatch() call
 * exchange() directly because they need their own headers, and the conditional write must also
 * tell status 412 from a failure. Used one after the other, those two give a compare-and-set.
 */
#include "identitykit/database.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrlQuery>

#include "database_errors.h"
#include "http_call.h"
#include "identitykit/auth.h"
#include "identitykit/database_path.h"
#include "identitykit/json_text.h"
#include "identitykit/value_listener.h"

namespace identitykit {

using namespace std::chrono_literals;

Database::Database(IdentitySettings settings, Auth* auth, QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), auth_(auth), nam_(nam) {}

// A clock_ that has been set replaces system time, which also makes the push keys follow it.
qint64 Database::nowMs() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

// The server puts its own time in place of this marker when it stores the value.
QJsonObject Database::serverTimestamp() { return {{QStringLiteral(".sv"), QStringLiteral("timestamp")}}; }

// Expects a path that normalise() has accepted. "a b/c" ends in "/a%20b/c.json" and the root, an
// empty path, in "/.json".
QUrl Database::restUrl(const QString& normalisedPath, const QString& idToken) const {
    QUrl url(settings_.databaseURL + u'/' + DatabasePath::encoded(normalisedPath) + QStringLiteral(".json"),
             QUrl::StrictMode);
    if (!idToken.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("auth"), idToken);
        url.setQuery(query);
    }
    return url;
}

QCoro::Task<detail::HttpAnswer> Database::exchange(QByteArray verb, QString path, QByteArray body,
                                                   QList<std::pair<QByteArray, QByteArray>> headers) {
    // The object may be destroyed while the token is awaited, so self is checked before settings_
    // and nam_ are used.
    QPointer<Database> self(this);
    const QString normalised = DatabasePath::normalise(path);
    QString token;
    // A failure to get the token leaves through here and no request is sent. Without auth_ the URL
    // simply has no auth item.
    if (auth_) token = co_await auth_->getIdToken(false);
    if (!self) throw IdentityError(QStringLiteral("cancelled"), QStringLiteral("Operación cancelada."));
    QNetworkRequest request = detail::jsonRequest(restUrl(normalised, token));
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    detail::HttpAnswer answer = co_await detail::httpCall(nam_, verb, request, body, 30s);
    co_return answer;
}

QCoro::Task<QByteArray> Database::send(QByteArray verb, QString path, QByteArray body) {
    const QList<std::pair<QByteArray, QByteArray>> noHeaders;
    const auto answer = co_await exchange(verb, path, body, noHeaders);
    // An exchange without an HTTP answer has status 0, so it fails this test too and
    // databaseError() tells the cases apart.
    if (answer.status < 200 || answer.status >= 300) throw detail::databaseError(answer, DatabasePath::normalise(path));
    co_return answer.body;
}

namespace {

QJsonValue decodedValue(const QByteArray& body) {
    const auto value = JsonText::decode(body);
    if (!value) throw IdentityError(QStringLiteral("unknown"), QStringLiteral("Respuesta no válida de la base de datos."));
    return *value;
}

// A missing tag is an error because setIfMatch() would have no condition to send.
QString tagOf(const detail::HttpAnswer& answer) {
    if (answer.etag.isEmpty())
        throw IdentityError(QStringLiteral("unknown"), QStringLiteral("La base de datos no dio la etiqueta del valor."));
    return QString::fromLatin1(answer.etag);
}

}  // namespace

QCoro::Task<TaggedValue> Database::getWithETag(QString path) {
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.append({QByteArrayLiteral("X-Firebase-ETag"), QByteArrayLiteral("true")});
    const QByteArray verb = QByteArrayLiteral("GET"), noBody;
    const auto answer = co_await exchange(verb, path, noBody, headers);
    if (answer.status < 200 || answer.status >= 300) throw detail::databaseError(answer, DatabasePath::normalise(path));
    co_return TaggedValue{decodedValue(answer.body), tagOf(answer)};
}

QCoro::Task<ConditionalWrite> Database::setIfMatch(QString path, QJsonValue value, QString etag) {
    // Null and undefined both mean deletion, as in set(), but here the DELETE also carries the
    // if-match condition.
    const bool removal = value.isNull() || value.isUndefined();
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.append({QByteArrayLiteral("if-match"), etag.toLatin1()});
    const QByteArray verb = removal ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("PUT");
    const QByteArray body = removal ? QByteArray() : JsonText::encode(value);
    const auto answer = co_await exchange(verb, path, body, headers);
    // 412 means the node no longer has the given tag. The answer brings the current value and tag,
    // so the caller can recompute and try again without another read.
    if (answer.status == 412) co_return ConditionalWrite{false, TaggedValue{decodedValue(answer.body), tagOf(answer)}};
    if (answer.status < 200 || answer.status >= 300) throw detail::databaseError(answer, DatabasePath::normalise(path));
    co_return ConditionalWrite{true, {}};
}

QCoro::Task<QJsonValue> Database::get(QString path) { co_return decodedValue(co_await send("GET", path, QByteArray())); }

QCoro::Task<void> Database::set(QString path, QJsonValue value) {
    if (value.isNull() || value.isUndefined()) {
        co_await send("DELETE", path, QByteArray());
        co_return;
    }
    co_await send("PUT", path, JsonText::encode(value));
}

QCoro::Task<void> Database::update(QString path, QJsonObject values) {
    // Every key must be a valid path below the node.
    QJsonObject checked;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Keys may span several levels. "a/b" and "/a/b/" normalise to the same key, and the one
        // visited later replaces the other.
        const QString key = DatabasePath::normalise(it.key());
        if (key.isEmpty())
            throw IdentityError(QStringLiteral("invalid-path"), QStringLiteral("Ruta vacía en una actualización."));
        // Inserting an undefined value into a QJsonObject would drop the key, so it is turned into
        // null, which deletes that child on the server.
        checked.insert(key, it.value().isUndefined() ? QJsonValue(QJsonValue::Null) : it.value());
    }
    // An empty update ends without a request, so path is not validated in that case.
    if (checked.isEmpty()) co_return;
    co_await send("PATCH", path, JsonText::encode(checked));
}

QString Database::newPushKey() { return pushId_.next(nowMs()); }

QCoro::Task<QString> Database::push(QString path, QJsonValue value) {
    // The key is made locally, before any traffic, but the caller receives it only once the write
    // has succeeded.
    const QString key = newPushKey();
    const QString child = DatabasePath::child(path, key);
    co_await set(child, value);
    co_return key;
}

QCoro::Task<void> Database::remove(QString path) { co_await send("DELETE", path, QByteArray()); }

ValueListener* Database::listen(QString path, QObject* parent) { return new ValueListener(this, std::move(path), parent); }

}  // namespace identitykit
