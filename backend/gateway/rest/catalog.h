#pragma once
// Schema cache of the REST endpoint: tables and views of schema public with
// their columns, primary and unique keys, foreign keys, and functions. Loaded
// from pg_catalog; reloaded after a few seconds or on a miss. Requests that
// need a load while one is running wait for it instead of starting their own,
// and catalogues that share a shelf (one per worker thread) take each other's
// newer snapshots.

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace gateway {

class Database;

struct ColumnInfo {
    QString name;
    QString type;  // format_type text, e.g. "uuid", "text[]", "numeric(10,2)"
};

struct ForeignKey {
    QString name;
    QString fromTable;
    QStringList fromColumns;
    QString toTable;
    QStringList toColumns;
};

struct TableInfo {
    QString name;
    QList<ColumnInfo> columns;
    QStringList primaryKey;
    QList<QStringList> uniqueKeys;  // primary key included
    bool hasColumn(const QString& c) const;
    QString columnType(const QString& c) const;
};

struct FunctionArg {
    QString name;
    QString type;
    bool hasDefault = false;
};

struct FunctionInfo {
    QString name;
    QList<FunctionArg> args;  // input arguments in order
    QString returnType;
    bool returnsSet = false;
    bool returnsComposite = false;  // table row type, record of OUT arguments or TABLE(...)
    bool returnsVoid = false;
};

class Catalog {
public:
    struct Snapshot {
        QHash<QString, TableInfo> tables;
        std::vector<ForeignKey> foreignKeys;
        QHash<QString, QList<FunctionInfo>> functions;
        QDateTime loadedAt;
    };
    // The newest snapshot of several catalogues, on any thread.
    struct Shelf {
        std::mutex mutex;
        std::shared_ptr<const Snapshot> newest;
    };

    explicit Catalog(Database& database, std::shared_ptr<Shelf> shelf = nullptr);

    // Current cache, loaded when older than the refresh interval.
    QCoro::Task<std::shared_ptr<const Snapshot>> get();
    // After a miss: a snapshot whose load started after `since` (the request's
    // arrival) already sees what was committed before it; otherwise load again.
    QCoro::Task<std::shared_ptr<const Snapshot>> reload(QDateTime since);

    struct Load;

private:
    // The running load when it started after `since`, else a new one.
    QCoro::Task<std::shared_ptr<const Snapshot>> loadAfter(const QDateTime& since);
    QCoro::Task<std::shared_ptr<const Snapshot>> load(std::shared_ptr<Load> load);
    QCoro::Task<std::shared_ptr<const Snapshot>> read(QDateTime started);
    void adoptShelved();
    void keep(std::shared_ptr<const Snapshot> snap);

    Database& database_;
    std::shared_ptr<Shelf> shelf_;
    std::shared_ptr<const Snapshot> current_;
    std::shared_ptr<Load> loading_;
};

}  // namespace gateway
