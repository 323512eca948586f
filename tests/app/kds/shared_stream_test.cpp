// One upstream subscription for many listeners, replaying the last event.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/utils/shared_stream.h"
#include "core/utils/stream_controller.h"

namespace {

// A source that counts how often it is opened and closed. The callbacks capture this, so an
// instance has to stay where it was built.
struct Upstream {
    StreamController<int> controller;
    int opened = 0, closed = 0;
    Upstream() {
        controller.onListen = [this] { ++opened; };
        controller.onCancel = [this] { ++closed; };
    }
};

TEST(SharedStream, OneUpstreamReplaysTheLastValueAndClosesWithTheLastListener) {
    Upstream up;
    SharedStream<int> shared(up.controller.stream());
    QList<int> a, b;
    StreamSubscription sa = shared.stream().listen([&](const int& v) { a.append(v); });
    EXPECT_EQ(up.opened, 1);
    up.controller.add(1);
    up.controller.add(2);
    // A late listener gets the last value at once, then what follows, on the same upstream.
    StreamSubscription sb = shared.stream().listen([&](const int& v) { b.append(v); });
    // The replay happens inside listen and holds one value: b starts with 2 and does not see the
    // earlier 1.
    EXPECT_EQ(b, QList<int>{2});
    up.controller.add(3);
    EXPECT_EQ(a, (QList<int>{1, 2, 3}));
    EXPECT_EQ(b, (QList<int>{2, 3}));
    EXPECT_EQ(up.opened, 1);

    sa.cancel();
    // b still listens, so the upstream stays open until the second cancel.
    EXPECT_EQ(up.closed, 0);
    sb.cancel();
    EXPECT_EQ(up.closed, 1);
    EXPECT_FALSE(shared.isOpen());

    // Reopened by the next listener, without the old value.
    QList<int> c;
    StreamSubscription sc = shared.stream().listen([&](const int& v) { c.append(v); });
    EXPECT_EQ(up.opened, 2);
    // The 3 delivered before closing is forgotten; a replay here would show a value from an
    // earlier subscription.
    EXPECT_TRUE(c.isEmpty());
    up.controller.add(4);
    EXPECT_EQ(c, QList<int>{4});
}

TEST(SharedStream, LateListenerGetsTheLastErrorUntilTheNextValue) {
    Upstream up;
    SharedStream<int> shared(up.controller.stream());
    // Keeps the upstream open for the whole test, so the last event is still held when the later
    // listeners arrive.
    StreamSubscription first = shared.stream().listen([](const int&) {});
    up.controller.add(1);
    up.controller.addError(std::make_exception_ptr(std::runtime_error("caído")));
    int errors = 0;
    QList<int> values;
    StreamSubscription late = shared.stream().listen([&](const int& v) { values.append(v); },
                                                     [&](std::exception_ptr) { ++errors; });
    // The error took the place of the 1 as last event, so the late listener gets the error alone.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(values.isEmpty());
    up.controller.add(5);
    EXPECT_EQ(values, QList<int>{5});
    // After a value, a late listener sees that value, not the old error.
    int lateErrors = 0;
    QList<int> later;
    StreamSubscription last = shared.stream().listen([&](const int& v) { later.append(v); },
                                                     [&](std::exception_ptr) { ++lateErrors; });
    EXPECT_EQ(later, QList<int>{5});
    EXPECT_EQ(lateErrors, 0);
}

TEST(SharedStream, ListenerCancellingInsideItsCallbackStopsOnlyItself) {
    Upstream up;
    SharedStream<int> shared(up.controller.stream());
    QList<int> kept;
    // Declared before it is assigned because the callback captures it by reference to cancel it.
    StreamSubscription once;
    int onceCalls = 0;
    once = shared.stream().listen([&](const int&) {
        ++onceCalls;
        once.cancel();
    });
    // Registered after the cancelling listener, so the first value shows that a removal during
    // delivery does not make the next listener miss its turn.
    StreamSubscription stays = shared.stream().listen([&](const int& v) { kept.append(v); });
    up.controller.add(1);
    up.controller.add(2);
    EXPECT_EQ(onceCalls, 1);
    EXPECT_EQ(kept, (QList<int>{1, 2}));
    EXPECT_EQ(up.closed, 0);
}

}  // namespace
