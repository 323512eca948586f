/*
 * Checks the container with tiny types whose destructors report to a shared list, so teardown
 * order can be read afterwards. Factories receive the container and fetch their dependencies from
 * it, which makes build order a result of the requests made. The later tests cover rules that
 * rerun when a signal fires and calls queued for a later flush.
 */
#include <gtest/gtest.h>

#include <QtCore/QObject>

#include "core/di/app_container.h"

namespace {

// Null unless a Recorder is alive; ~Base tests it, so objects destroyed in the other tests log
// nothing.
QStringList* events = nullptr;

struct Base {
    virtual ~Base() { if (events) events->append(QStringLiteral("~") + name); }
    QString name;
};
struct A : Base { A() { name = QStringLiteral("A"); } };
// Keeps a plain reference, so the A must outlive the B; teardown newest first guarantees that.
struct B : Base { explicit B(A& a) : a(a) { name = QStringLiteral("B"); } A& a; };
struct Later : Base { Later() { name = QStringLiteral("Later"); } };

class Input : public QObject {
    Q_OBJECT
public:
    int value = 0;
    void set(int v) { value = v; emit changed(); }
signals:
    void changed();
};

class Scoped : public QObject {
    Q_OBJECT
public:
    QList<int> seen;
signals:
    void changed();
};

struct Recorder {
    QStringList list;
    // Declare a Recorder before the container's scope opens, because the list must still exist
    // while the container destroys its instances.
    Recorder() { events = &list; }
    ~Recorder() { events = nullptr; }
};

TEST(AppContainer, SingleInstancesBuiltOnFirstRequestInOrder) {
    Recorder r;
    {
        AppContainer c;
        int madeA = 0;
        c.single<A>(QStringLiteral("A"), [&](AppContainer&) { ++madeA; return std::make_unique<A>(); });
        // The parameter c hides the outer container. Asking for B runs this factory, which builds
        // A on the way, so the order is A, B although only B was requested.
        c.single<B>(QStringLiteral("B"), [](AppContainer& c) { return std::make_unique<B>(c.get<A>()); });
        c.build();
        EXPECT_EQ(c.find<A>(), nullptr);  // nothing is built before it is asked for
        B& b = c.get<B>();
        EXPECT_EQ(&b, &c.get<B>());
        EXPECT_EQ(&b.a, &c.get<A>());
        EXPECT_EQ(madeA, 1);
        EXPECT_EQ(c.buildOrder(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }
    // Torn down newest first.
    EXPECT_EQ(r.list, (QStringList{QStringLiteral("~B"), QStringLiteral("~A")}));
}

TEST(AppContainer, EagerOnesAtBuildOnly) {
    AppContainer c;
    c.single<A>(QStringLiteral("A"), [](AppContainer&) { return std::make_unique<A>(); });
    c.eager<Later>(QStringLiteral("Later"), [](AppContainer&) { return std::make_unique<Later>(); });
    EXPECT_EQ(c.find<Later>(), nullptr);
    c.build();
    EXPECT_NE(c.find<Later>(), nullptr);
    EXPECT_EQ(c.find<A>(), nullptr);
    c.build();  // a second build changes nothing
    EXPECT_EQ(c.buildOrder(), QStringList{QStringLiteral("Later")});
}

TEST(AppContainer, ARegistrationMayNotUseOneBelowIt) {
    AppContainer c;
    c.single<B>(QStringLiteral("B"), [](AppContainer& c) { return std::make_unique<B>(c.get<A>()); });
    c.single<A>(QStringLiteral("A"), [](AppContainer&) { return std::make_unique<A>(); });
    // B's factory asks for A, which is registered after it. The exception leaves through the outer
    // get, and the next line checks that no half-made B was kept.
    EXPECT_THROW(c.get<B>(), std::logic_error);
    EXPECT_EQ(c.find<B>(), nullptr);
    EXPECT_THROW(c.get<Later>(), std::logic_error);  // not registered
    EXPECT_THROW(c.single<A>(QStringLiteral("A"), [](AppContainer&) { return std::make_unique<A>(); }), std::logic_error);
}

TEST(AppContainer, ScopedRuleRunsAfterBuildAndOnEveryChangeOfItsInput) {
    AppContainer c;
    c.holder<Input>(QStringLiteral("Input"), [](AppContainer&) { return std::make_unique<Input>(); });
    c.scoped<Scoped, Input>(QStringLiteral("Scoped"), [](AppContainer&) { return std::make_unique<Scoped>(); },
                            [](Scoped& s, AppContainer& c) { s.seen.append(c.get<Input>().value); });
    c.get<Input>().set(4);
    Scoped& s = c.get<Scoped>();  // first asked after the change: sees the current value
    // Input was set before Scoped existed, so the rule first runs with 4; the initial 0 is not
    // seen.
    EXPECT_EQ(s.seen, QList<int>{4});
    c.get<Input>().set(5);
    c.get<Input>().set(6);
    EXPECT_EQ(s.seen, (QList<int>{4, 5, 6}));
    EXPECT_EQ(&s, &c.get<Scoped>());
}

TEST(AppContainer, DeferredCallsRunAfterTheUpdateInTheirOrder) {
    AppContainer c;
    QStringList order;
    // The nested call joins the queue behind "2", which is already waiting, and the same flush
    // still runs it: 1, 2, 3.
    c.defer([&] { order.append(QStringLiteral("1")); c.defer([&] { order.append(QStringLiteral("3")); }); });
    c.defer([&] { order.append(QStringLiteral("2")); });
    EXPECT_TRUE(order.isEmpty());
    c.flushDeferred();
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(c.pendingDeferred(), 0);
}

}  // namespace

#include "container_test.moc"
