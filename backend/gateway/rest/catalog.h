#pragma once
// Schema cache of the REST endpoint: tables and views of schema public with
// their columns, primary and unique keys, foreign keys, and functions. Loaded
// from pg_catalog; reloaded after a few seconds or on a miss.

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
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
    explicit Catalog(Database& database);

    struct Snapshot {
        QHash<QString, TableInfo> tables;
        std::vector<ForeignKey> foreignKeys;
        QHash<QString, QList<FunctionInfo>> functions;
        QDateTime loadedAt;
    };

    // Current cache, loaded when older than the refresh interval.
    QCoro::Task<std::shared_ptr<const Snapshot>> get();
    // After a miss: a snapshot whose load started after `since` (the request's
    // arrival) already sees what was committed before it; otherwise load again.
    QCoro::Task<std::shared_ptr<const Snapshot>> reload(QDateTime since);

private:
    QCoro::Task<std::shared_ptr<const Snapshot>> load();

    Database& database_;
    std::shared_ptr<const Snapshot> current_;
};

}  // namespace gateway
