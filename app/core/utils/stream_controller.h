#pragma once
// Feeds a Stream from code that receives pushes (a realtime channel, a timer).
// Broadcast: every current listener gets each value. onListen runs when the
// first listener arrives and onCancel when the last one leaves, so a source can
// open its channel lazily and close it when nobody listens.

#include <QtCore/QList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/stream.h"

template <typename T>
class StreamController {
public:
    StreamController() : state_(std::make_shared<State>()) {}
    ~StreamController() { close(); }
    StreamController(const StreamController&) = delete;
    StreamController& operator=(const StreamController&) = delete;

    std::function<void()> onListen;
    std::function<void()> onCancel;

    Stream<T> stream() {
        std::weak_ptr<State> weak = state_;
        StreamController* self = this;
        return Stream<T>([weak, self](typename Stream<T>::ListenerPtr l) -> std::function<void()> {
            auto state = weak.lock();
            if (!state || state->closed) {
                l->done();
                return {};
            }
            state->listeners.append(l);
            if (state->listeners.size() == 1 && self->onListen) self->onListen();
            return [weak, self, l]() {
                auto s = weak.lock();
                if (!s) return;
                s->listeners.removeAll(l);
                if (s->listeners.isEmpty() && !s->closed && self->onCancel) self->onCancel();
            };
        });
    }

    bool hasListener() const { return !state_->listeners.isEmpty(); }
    bool isClosed() const { return state_->closed; }

    void add(const T& value) {
        if (state_->closed) return;
        const auto listeners = state_->listeners;  // a callback may cancel
        for (const auto& l : listeners) l->data(value);
    }
    void addError(std::exception_ptr error) {
        if (state_->closed) return;
        const auto listeners = state_->listeners;
        for (const auto& l : listeners) l->error(error);
    }
    void close() {
        if (state_->closed) return;
        state_->closed = true;
        const auto listeners = std::exchange(state_->listeners, {});
        for (const auto& l : listeners) l->done();
    }

private:
    struct State {
        QList<typename Stream<T>::ListenerPtr> listeners;
        bool closed = false;
    };
    std::shared_ptr<State> state_;
};
