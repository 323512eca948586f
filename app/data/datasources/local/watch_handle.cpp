/*
 * Keeps listeners by collection name and calls them in order of registration. Notifying works on a
 * snapshot of shared pointers, so a listener may add or cancel watchers, itself included, during
 * the deliveries; one added then waits for the next notification.
 */
#include "data/datasources/local/watch_handle.h"

#include <QtCore/QDebug>

#include <exception>
#include <vector>

int StoreWatchers::add(const QString& collection, std::function<void()> listener) {
    const int id = next_++;
    entries_[id] = Entry{collection, std::make_shared<std::function<void()>>(std::move(listener))};
    return id;
}

void StoreWatchers::remove(int id) { entries_.erase(id); }

void StoreWatchers::notify(const QString& collection) {
    std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> targets;
    for (const auto& [id, entry] : entries_) {
        if (entry.collection == collection) targets.emplace_back(id, entry.listener);
    }
    for (const auto& [id, listener] : targets) {
        if (entries_.find(id) == entries_.end()) continue;  // cancelled by an earlier listener
        // A failing listener is logged and the remaining ones still run.
        try {
            (*listener)();
        } catch (const std::exception& e) {
            qWarning().noquote() << "[IsarService] error en un observador de" << collection << ":" << e.what();
        }
    }
}
