/*
 * Owns one cancel function that moves with the handle, so it runs at most once, by whichever
 * handle holds it last.
 */
#pragma once
// Handle of a stream listener; cancelling (or destroying) it stops delivery.

#include <functional>

class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    StreamSubscription(StreamSubscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    StreamSubscription& operator=(StreamSubscription&& other) noexcept {
        // Without this check, assigning a handle to itself would cancel it.
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription&) = delete;
    StreamSubscription& operator=(const StreamSubscription&) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel() {
        // Emptied before the call, so a cancel that comes back here does nothing.
        if (auto c = std::exchange(cancel_, {})) c();
    }
    bool isActive() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};
