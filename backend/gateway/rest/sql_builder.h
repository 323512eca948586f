#pragma once
// Turns a parsed REST query into SQL over the schema cache. Identifiers are
// checked against the cache and quoted; every value becomes a bound parameter.

#include "backend/gateway/http/db_result.h"
#include "backend/gateway/rest/catalog.h"
#include "backend/gateway/rest/rest_query.h"

namespace gateway {

class SqlBuilder {
public:
    SqlBuilder(const Catalog::Snapshot& catalog, const RestQuery& query);

    static QString quote(const QString& identifier);
    static QString arrayLiteral(const QStringList& items);

    // "$n" for a new parameter.
    QString param(const DbValue& value);
    QString param(const QString& value) { return param(DbValue(value.toUtf8())); }

    const TableInfo& table(const QString& name) const;  // throws 404 PGRST205

    // select <list> from <source> t0 where … order … limit …: the rows as one JSON array
    // (column 0) and their count (column 1). `source` is a quoted relation or a CTE name.
    QString rowsQuery(const TableInfo& table, const QString& source, bool withNodeOptions = true);
    // select count(*) over the filtered source (no limit).
    QString countQuery(const TableInfo& table, const QString& source);
    // where clause of the top level for writes (update/delete), on alias t0.
    QString topWhere(const TableInfo& table);

    // Column reference (with json path) checked against the table.
    QString columnRef(const TableInfo& table, const QString& alias, const QString& ref);

    const QList<DbValue>& params() const { return params_; }

    struct Relationship {
        const TableInfo* target = nullptr;
        const ForeignKey* fk = nullptr;
        bool toOne = false;
        bool forward = false;  // fk lives on the parent (many-to-one)
    };
    Relationship resolve(const TableInfo& parent, const SelectItem& embed) const;

private:
    QString selectList(const TableInfo& table, const QString& alias, const std::vector<SelectItem>& items,
                       const QString& path, QStringList* innerExists);
    QString where(const TableInfo& table, const QString& alias, const QString& path,
                  const QStringList& extra);
    QString orderLimit(const TableInfo& table, const QString& alias, const QString& path, bool limits);
    QString condition(const TableInfo& table, const QString& alias, const Condition& c);
    QString logic(const TableInfo& table, const QString& alias, const LogicNode& node);
    QString embedQuery(const TableInfo& parent, const QString& parentAlias, const SelectItem& item,
                       const QString& path, QString* existsOut);
    QString nextAlias();

    const Catalog::Snapshot& catalog_;
    const RestQuery& query_;
    QList<DbValue> params_;
    int aliasCounter_ = 0;
};

}  // namespace gateway
