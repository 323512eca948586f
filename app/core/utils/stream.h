#pragma once
// A push stream: each listener receives every new value (for the repositories,
// the whole current list again on every change), an error, or the end.
// Single-threaded; callbacks run on the thread that produces the values.

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/utils/stream_subscription.h"

template <typename T>
class Stream {
public:
    using DataFn = std::function<void(const T&)>;
    using ErrorFn = std::function<void(std::exception_ptr)>;
    using DoneFn = std::function<void()>;

    struct Listener {
        DataFn onData;
        ErrorFn onError;
        DoneFn onDone;
        bool cancelled = false;

        void data(const T& value) const { if (!cancelled && onData) onData(value); }
        void error(std::exception_ptr e) const { if (!cancelled && onError) onError(std::move(e)); }
        void done() const { if (!cancelled && onDone) onDone(); }
    };
    using ListenerPtr = std::shared_ptr<Listener>;
    // Starts delivering to a listener and returns what stops that delivery.
    using Source = std::function<std::function<void()>(ListenerPtr)>;

    // An empty stream: ends as soon as it is listened to.
    Stream() = default;
    explicit Stream(Source source) : source_(std::move(source)) {}

    StreamSubscription listen(DataFn onData, ErrorFn onError = {}, DoneFn onDone = {}) const {
        auto listener = std::make_shared<Listener>(Listener{std::move(onData), std::move(onError), std::move(onDone)});
        if (!source_) {
            listener->done();
            return {};
        }
        std::function<void()> stop = source_(listener);
        return StreamSubscription([listener, stop = std::move(stop)]() {
            listener->cancelled = true;
            if (stop) stop();
        });
    }

    // Each value transformed; a throwing transform delivers an error.
    template <typename F>
    auto map(F f) const -> Stream<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        Source inner = source_;
        return Stream<U>([inner, f](typename Stream<U>::ListenerPtr out) -> std::function<void()> {
            auto in = std::make_shared<Listener>();
            in->onData = [out, f](const T& v) {
                try {
                    out->data(f(v));
                } catch (...) {
                    out->error(std::current_exception());
                }
            };
            in->onError = [out](std::exception_ptr e) { out->error(std::move(e)); };
            in->onDone = [out]() { out->done(); };
            if (!inner) {
                out->done();
                return {};
            }
            std::function<void()> stop = inner(in);
            return [in, stop]() {
                in->cancelled = true;
                if (stop) stop();
            };
        });
    }

private:
    Source source_;
};
