/*
 * Turns method calls on the database channel into operations on the project's database and sends
 * changes back over event channels. Each asynchronous call runs in a small coroutine that converts
 * QVariant to JSON and back, and IdentityHost::respond delivers its outcome. Listening takes two
 * steps: "observe" only hands out a fresh channel name, and the database listener starts when the
 * other side listens on that channel. Cancelling the stream ends the listener and then removes the
 * channel's handler.
 */
#include "identity/identity_database_adapter.h"

#include <QJsonObject>
#include <QTimer>

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "identity/identity_host.h"
#include "identity/json_variant.h"
#include "identitykit/database.h"
#include "identitykit/database_path.h"
#include "identitykit/identity_error.h"
#include "identitykit/identity_app.h"
#include "identitykit/value_listener.h"

namespace {

// The path is a copy held in the coroutine's frame, so it stays valid while the request is
// suspended. The helpers below take their arguments by value for the same reason.
QCoro::Task<QVariant> getValue(identitykit::Database* db, QString path) {
    co_return JsonVariant::toVariant(co_await db->get(path));
}

QCoro::Task<QVariant> setValue(identitykit::Database* db, QString path, QVariant value) {
    co_await db->set(path, JsonVariant::toJson(value));
    co_return QVariant();
}

// toObject() gives an empty object for anything that is not a JSON object, so a list or a text
// passed as values reaches update() with no children in it.
QCoro::Task<QVariant> updateValues(identitykit::Database* db, QString path, QVariant values) {
    co_await db->update(path, JsonVariant::toJson(values).toObject());
    co_return QVariant();
}

QCoro::Task<QVariant> pushValue(identitykit::Database* db, QString path, QVariant value) {
    // The result of push() becomes the answer directly, without passing through JsonVariant.
    co_return co_await db->push(path, JsonVariant::toJson(value));
}

QVariantMap tagged(const identitykit::TaggedValue& v) {
    return {{QStringLiteral("value"), JsonVariant::toVariant(v.value)}, {QStringLiteral("etag"), v.etag}};
}

QCoro::Task<QVariant> getWithETag(identitykit::Database* db, QString path) {
    co_return tagged(co_await db->getWithETag(path));
}

// {committed: true} or {committed: false, value, etag} with the node as it is now.
QCoro::Task<QVariant> setIfMatch(identitykit::Database* db, QString path, QVariant value, QString etag) {
    const auto written = co_await db->setIfMatch(path, JsonVariant::toJson(value), etag);
    // The map starts empty after a commit and otherwise starts from the current node. A refused
    // write on a node holding 5 thus answers value 5, its etag and committed false, which lets the
    // caller retry with the new etag.
    QVariantMap answer = written.committed ? QVariantMap() : tagged(written.current);
    answer.insert(QStringLiteral("committed"), written.committed);
    co_return answer;
}

QCoro::Task<QVariant> removeValue(identitykit::Database* db, QString path) {
    co_await db->remove(path);
    co_return QVariant();
}

}  // namespace

IdentityDatabaseAdapter::IdentityDatabaseAdapter(PluginRegistrar* registrar)
    : QObject(registrar), host_(IdentityHost::forMessenger(registrar->messenger())), messenger_(registrar->messenger()) {
    MethodChannel(messenger_, QString::fromLatin1(kChannel), BinaryMessenger::Side::Platform)
        .setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            // The project is looked up on every call, since it may be created after this adapter.
            // The check comes before the method name is examined, so even an unknown method
            // answers "no-app" until then.
            identitykit::IdentityApp* app = host_->app();
            if (!app) return IdentityHost::noApp(result);
            identitykit::Database* db = app->database();
            const QVariantMap args = call.arguments.toMap();
            const QString path = args.value(QStringLiteral("path")).toString();
            const QString& m = call.method;
            if (m == QLatin1String("get")) {
                IdentityHost::respond(getValue(db, path), result);
            } else if (m == QLatin1String("set")) {
                IdentityHost::respond(setValue(db, path, args.value(QStringLiteral("value"))), result);
            } else if (m == QLatin1String("update")) {
                IdentityHost::respond(updateValues(db, path, args.value(QStringLiteral("value"))), result);
            } else if (m == QLatin1String("push")) {
                IdentityHost::respond(pushValue(db, path, args.value(QStringLiteral("value"))), result);
            } else if (m == QLatin1String("pushKey")) {
                result.success(db->newPushKey());
            } else if (m == QLatin1String("getWithETag")) {
                IdentityHost::respond(getWithETag(db, path), result);
            } else if (m == QLatin1String("setIfMatch")) {
                IdentityHost::respond(setIfMatch(db, path, args.value(QStringLiteral("value")),
                                                 args.value(QStringLiteral("etag")).toString()),
                                      result);
            } else if (m == QLatin1String("remove")) {
                IdentityHost::respond(removeValue(db, path), result);
            } else if (m == QLatin1String("observe")) {
                // normalise() runs here, outside any coroutine, so respond() cannot catch its
                // IdentityError; without this catch a bad path would throw out of the handler
                // instead of being answered with its code.
                try {
                    result.success(observe(identitykit::DatabasePath::normalise(path)));
                } catch (const identitykit::IdentityError& e) {
                    result.error(e.code, e.message);
                }
            } else {
                result.notImplemented();
            }
        });
}

// Names come from a counter that only grows: the first call gives
// "cobalu/identity/database/listener/1", the next ends in 2. Two observers of the same path
// therefore have separate channels and can be cancelled independently.
QString IdentityDatabaseAdapter::observe(const QString& path) {
    const QString channel = QString::fromLatin1(kChannel) + QStringLiteral("/listener/") + QString::number(++nextListener_);
    EventChannel(messenger_, channel, BinaryMessenger::Side::Platform)
        .setStreamHandler({[this, channel, path](const QVariant&, std::shared_ptr<EventSink> sink) -> QString {
                               // This runs when the stream is listened to, not when observe() is
                               // called, so the project is fetched anew rather than captured.
                               identitykit::IdentityApp* app = host_->app();
                               if (!app) return QStringLiteral("La plataforma de identidad no está inicializada.");
                               // take() yields a null pointer when the channel has no entry. On a
                               // repeated listen it removes the earlier listener from the table,
                               // keeping at most one per channel. deleteLater() leaves the
                               // deletion to the event loop.
                               if (auto old = listeners_.take(channel)) old->deleteLater();
                               auto* listener = app->database()->listen(path, this);
                               // Both connections hold a shared reference to the sink, which keeps
                               // it alive as long as they exist. With the adapter as context
                               // object, they end when either the listener or the adapter is
                               // destroyed.
                               connect(listener, &identitykit::ValueListener::value, this,
                                       [sink](const QJsonValue& v) { sink->success(JsonVariant::toVariant(v)); });
                               connect(listener, &identitykit::ValueListener::error, this,
                                       [sink](const QString& code, const QString& message) { sink->error(code, message); });
                               listeners_.insert(channel, listener);
                               return {};
                           },
                           [this, channel](const QVariant&) { stop(channel); }});
    return channel;
}

// Does no harm for a channel without a live listener: only the removal of the handler is then
// scheduled. Afterwards the name is finished, and listening again takes a new "observe".
void IdentityDatabaseAdapter::stop(const QString& channel) {
    if (auto listener = listeners_.take(channel)) {
        listener->cancel();
        listener->deleteLater();
    }
    // The handler that is running now must not be destroyed under it.
    QTimer::singleShot(0, this, [messenger = messenger_, channel] {
        // An empty handler unregisters the channel. The zero timer runs this on a later turn of
        // the event loop, and not at all if the adapter has been destroyed by then.
        messenger->setMessageHandler(BinaryMessenger::Side::Platform, channel, {});
    });
}
