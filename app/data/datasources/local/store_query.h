#pragma once
// Query building on a collection: conditions (AND), one sort, then execute.

#include "data/datasources/local/watch_handle.h"
#include "data/models/local/cache_schema.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

class LocalStore;
class StoredRow;

struct QueryCondition {
    enum class Op { Equal, GreaterThan };
    QString property;
    Op op = Op::Equal;
    QVariant value;
};

struct QueryCriteria {
    std::vector<QueryCondition> conditions;
    std::vector<std::pair<QString, bool>> sorts;  // property, descending; then by identifier
};

// The non-template part of every query.
class StoreQueryCore {
public:
    StoreQueryCore(LocalStore* store, const CacheSchema* schema) : store_(store), schema_(schema) {}

    std::vector<Props> rows(int limit = -1) const;
    // The matching rows in stored form, for a reader that decodes them itself.
    void eachStoredRow(const std::function<void(const QVariantList& stored)>& row) const;
    // The same rows read in place, without a list of values per row.
    void eachRow(const std::function<void(const StoredRow& row)>& row) const;
    QStringList keys() const;  // string identifiers of the matching rows
    int count() const;
    int deleteAll() const;  // inside or outside a write transaction
    WatchHandle watchChanges(std::function<void()> listener) const;

    LocalStore* store() const { return store_; }
    const QueryCriteria& criteria() const { return criteria_; }

protected:
    void addCondition(const QString& property, QueryCondition::Op op, QVariant value) {
        criteria_.conditions.push_back({property, op, std::move(value)});
    }
    void addSort(const QString& property, bool descending) { criteria_.sorts.emplace_back(property, descending); }

private:
    LocalStore* store_;
    const CacheSchema* schema_;
    QueryCriteria criteria_;
};

template <typename T, typename Self>
class StoreQuery : public StoreQueryCore {
public:
    explicit StoreQuery(LocalStore* store) : StoreQueryCore(store, &T::schema()) {}

    std::vector<T> findAll() const {
        const std::vector<Props> found = rows();
        std::vector<T> out;
        out.reserve(found.size());
        for (const Props& p : found) out.push_back(T::fromProps(p));
        return out;
    }
    std::optional<T> findFirst() const {
        const std::vector<Props> found = rows(1);
        if (found.empty()) return std::nullopt;
        return T::fromProps(found.front());
    }
    // Delivers the query's result after every committed write transaction that
    // changes the collection, and once at once when fireImmediately.
    WatchHandle watch(std::function<void(const std::vector<T>&)> listener, bool fireImmediately = false) const {
        const Self query = static_cast<const Self&>(*this);
        auto deliver = [query, listener]() { listener(query.findAll()); };
        WatchHandle handle = watchChanges(deliver);
        if (fireImmediately) deliver();
        return handle;
    }

protected:
    Self& equalTo(const QString& property, QVariant value) {
        addCondition(property, QueryCondition::Op::Equal, std::move(value));
        return static_cast<Self&>(*this);
    }
    Self& greaterThan(const QString& property, QVariant value) {
        addCondition(property, QueryCondition::Op::GreaterThan, std::move(value));
        return static_cast<Self&>(*this);
    }
    // Sorts by the property, after any earlier sort.
    Self& sortBy(const QString& property, bool descending = false) {
        addSort(property, descending);
        return static_cast<Self&>(*this);
    }
};
