/*
 * Keeps one shared State that the owner holds strongly, while the streams it hands out and the
 * upstream callbacks hold it weakly. Destroying the SharedStream therefore frees the State, whose
 * subscription cancels upstream, and later listeners just get the end. Data runs from upstream
 * into `last`, then out to a copy of the listener list.
 */
#pragma once
// One upstream subscription shared by every listener: opened by the first,
// closed with the last. A listener that comes late gets the last value (or the
// last error) at once, then what follows. Single-threaded.

#include <QtCore/QList>

#include <exception>
#include <memory>
#include <optional>

#include "core/utils/stream.h"

template <typename T>
class SharedStream {
public:
    explicit SharedStream(Stream<T> upstream) : state_(std::make_shared<State>()) { state_->upstream = std::move(upstream); }

    Stream<T> stream() const {
        std::weak_ptr<State> weak = state_;
        return Stream<T>([weak](typename Stream<T>::ListenerPtr l) -> std::function<void()> {
            auto s = weak.lock();
            if (!s) {
                l->done();
                return {};
            }
            // The order matters: added before opening, the listener receives what upstream
            // delivers at once, and replaying before opening keeps it from getting that value
            // twice.
            s->listeners.append(l);
            // A new value clears the error, so a stored error is newer than the stored value and
            // goes first.
            if (s->lastError) l->error(s->lastError);
            else if (s->last) l->data(*s->last);
            if (!s->open) open(s);
            return [weak, l]() {
                auto s = weak.lock();
                if (!s) return;
                s->listeners.removeAll(l);
                if (s->listeners.isEmpty()) close(*s);
            };
        });
    }

    bool isOpen() const { return state_->open; }
    int listenerCount() const { return int(state_->listeners.size()); }

private:
    struct State {
        Stream<T> upstream;
        QList<typename Stream<T>::ListenerPtr> listeners;
        StreamSubscription subscription;
        std::optional<T> last;
        std::exception_ptr lastError;
        bool open = false;
    };

    static void open(const std::shared_ptr<State>& s) {
        // Set before listening, because an upstream that ends at once clears it from inside that
        // call.
        s->open = true;
        std::weak_ptr<State> weak = s;
        auto each = [weak](auto deliver) {
            auto s = weak.lock();
            if (!s) return;
            const auto listeners = s->listeners;  // a callback may cancel
            for (const auto& l : listeners) deliver(*l);
        };
        s->subscription = s->upstream.listen(
            [weak, each](const T& v) {
                if (auto s = weak.lock()) {
                    s->last = v;
                    s->lastError = nullptr;
                }
                each([&v](const auto& l) { l.data(v); });
            },
            [weak, each](std::exception_ptr e) {
                if (auto s = weak.lock()) s->lastError = e;
                each([&e](const auto& l) { l.error(e); });
            },
            [weak, each]() {
                // Ended upstream: the next first listener opens it again.
                if (auto s = weak.lock()) s->open = false;
                each([](const auto& l) { l.done(); });
            });
    }

    // Forgets the last value and error so that the next first listener starts fresh instead of
    // getting something stale.
    static void close(State& s) {
        s.open = false;
        s.last.reset();
        s.lastError = nullptr;
        s.subscription.cancel();
    }

    std::shared_ptr<State> state_;
};
