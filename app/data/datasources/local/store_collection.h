#pragma once
// One collection of the local store: puts, deletes by string identifier,
// lookups and the start of a query. Writes outside a write transaction run in
// one of their own.

#include "data/datasources/local/store_query.h"

#include <QtCore/QStringList>

class StoreCollectionCore {
public:
    StoreCollectionCore(LocalStore* store, const CacheSchema* schema) : store_(store), schema_(schema) {}

    void putRows(const std::vector<Props>& rows) const;
    int removeKeys(const QStringList& keys) const;
    std::optional<Props> rowByKey(const QString& key) const;
    int count() const;
    // Every committed change of the collection; nothing on subscription.
    WatchHandle watchLazy(std::function<void()> listener) const;
    // Grows with each committed change of the collection.
    quint64 changeCount() const;

    LocalStore* store() const { return store_; }

private:
    LocalStore* store_;
    const CacheSchema* schema_;
};

template <typename T, typename Q>
class StoreCollection : public StoreCollectionCore {
public:
    explicit StoreCollection(LocalStore* store) : StoreCollectionCore(store, &T::schema()) {}

    Q filter() const { return Q(store()); }
    void put(const T& record) const { putRows({record.toProps()}); }
    void putAll(const std::vector<T>& records) const {
        std::vector<Props> rows;
        rows.reserve(records.size());
        for (const T& r : records) rows.push_back(r.toProps());
        putRows(rows);
    }
    bool remove(const QString& key) const { return removeKeys({key}) > 0; }
    int removeAll(const QStringList& keys) const { return removeKeys(keys); }
    std::optional<T> get(const QString& key) const {
        const std::optional<Props> row = rowByKey(key);
        if (!row) return std::nullopt;
        return T::fromProps(*row);
    }
};
