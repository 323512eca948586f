/*
 * Pairs a registry of change listeners with a move-only handle that owns one registration. The
 * handle holds the id from add() and a weak pointer to the registry, so cancelling removes the
 * entry while the registry lives and otherwise does nothing.
 */
#pragma once
// Keeps one watcher of the local store registered; dropping it (or cancel())
// stops the deliveries. Safe to outlive the store.

#include <functional>
#include <map>
#include <memory>

#include <QtCore/QString>

class StoreWatchers {
public:
    int add(const QString& collection, std::function<void()> listener);
    void remove(int id);
    // Calls every listener of the collection registered now.
    void notify(const QString& collection);
    bool empty() const { return entries_.empty(); }
private:
    struct Entry {
        QString collection;
        // Shared so that notify() keeps a listener alive even when it cancels itself while
        // running.
        std::shared_ptr<std::function<void()>> listener;
    };
    std::map<int, Entry> entries_;
    // Starts at 1 because a handle uses id 0 for holding no registration.
    int next_ = 1;
};

class WatchHandle {
public:
    WatchHandle() = default;
    WatchHandle(std::weak_ptr<StoreWatchers> watchers, int id) : watchers_(std::move(watchers)), id_(id) {}
    WatchHandle(WatchHandle&& other) noexcept { *this = std::move(other); }
    WatchHandle& operator=(WatchHandle&& other) noexcept {
        if (this != &other) {
            // Without this the replaced listener would stay registered with no handle left to
            // remove it.
            cancel();
            watchers_ = std::move(other.watchers_);
            id_ = other.id_;
            // Otherwise the moved-from handle's destructor would end the registration just taken
            // over.
            other.id_ = 0;
        }
        return *this;
    }
    WatchHandle(const WatchHandle&) = delete;
    WatchHandle& operator=(const WatchHandle&) = delete;
    ~WatchHandle() { cancel(); }

    bool active() const { return id_ != 0 && !watchers_.expired(); }
    void cancel() {
        if (id_ == 0) return;
        if (auto watchers = watchers_.lock()) watchers->remove(id_);
        id_ = 0;
    }

private:
    std::weak_ptr<StoreWatchers> watchers_;
    int id_ = 0;
};
