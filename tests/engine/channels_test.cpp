/*
 * Checks method calls and event streams between the platform and application sides of a messenger
 * kept in memory. Each test joins two channels of the same name, one per side: a request goes from
 * the application to the handler on the platform, and the answer or event comes back later through
 * the event loop. So the tests have to wait with await or waitUntil before they look at a result.
 */
#include <gtest/gtest.h>

#include "engine/event_channel.h"
#include "engine/method_channel.h"
#include "engine/platform_exception.h"
#include "test_support.h"

using testing_support::await;
using Side = BinaryMessenger::Side;

namespace {

TEST(MethodChannel, CallsAnswerAsynchronouslyWithSuccessErrorOrNotImplemented) {
    BinaryMessenger messenger;
    MethodChannel platform(&messenger, QStringLiteral("cobalu/test"), Side::Platform);
    bool handledSynchronously = false;
    platform.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        if (call.method == QLatin1String("eco")) result.success(call.arguments);
        else if (call.method == QLatin1String("falla")) result.error(QStringLiteral("E1"), QStringLiteral("mal"));
        else result.notImplemented();
    });
    MethodChannel app(&messenger, QStringLiteral("cobalu/test"), Side::Application);

    auto pending = app.invokeMethod(QStringLiteral("eco"), QStringLiteral("hola"));
    // The handler answers at once when called, yet the result is not ready here, because it is
    // delivered only after control returns to the loop.
    handledSynchronously = pending.isReady();
    EXPECT_FALSE(handledSynchronously);
    EXPECT_EQ(await(std::move(pending)), QVariant(QStringLiteral("hola")));
    EXPECT_THROW(await(app.invokeMethod(QStringLiteral("falla"))), PlatformException);
    EXPECT_THROW(await(app.invokeMethod(QStringLiteral("otro"))), MissingPluginException);

    // With no handler under this name, the caller gets the same exception as from notImplemented.
    MethodChannel nobody(&messenger, QStringLiteral("cobalu/nadie"), Side::Application);
    EXPECT_THROW(await(nobody.invokeMethod(QStringLiteral("x"))), MissingPluginException);
}

TEST(EventChannel, DeliversEventsErrorsAndCancel) {
    BinaryMessenger messenger;
    std::shared_ptr<EventSink> sink;
    bool cancelled = false;
    // This channel object is a temporary, gone after the statement; the handler it registered goes
    // on serving the name.
    EventChannel(&messenger, QStringLiteral("cobalu/eventos"), Side::Platform)
        .setStreamHandler({[&](const QVariant&, std::shared_ptr<EventSink> s) {
                               sink = s;
                               return QString();
                           },
                           [&](const QVariant&) { cancelled = true; }});
    auto sub = EventChannel(&messenger, QStringLiteral("cobalu/eventos"), Side::Application).listen();
    QVariantList events;
    QString errorCode;
    QObject::connect(sub.get(), &EventSubscription::event, [&](const QVariant& v) { events.append(v); });
    QObject::connect(sub.get(), &EventSubscription::error,
                     [&](const QString& code, const QString&, const QVariant&) { errorCode = code; });
    // Listening reaches the platform side later, so the sink is null until the loop has run.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sink != nullptr; }));
    sink->success(1);
    sink->success(2);
    sink->error(QStringLiteral("permission-denied"));
    // The error was sent last, so the events before it are expected to have arrived once it is
    // seen.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !errorCode.isEmpty(); }));
    EXPECT_EQ(events, (QVariantList{1, 2}));
    EXPECT_EQ(errorCode, QStringLiteral("permission-denied"));
    // Destroying the subscription is what cancels the stream.
    sub.reset();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cancelled; }));
}

}  // namespace
