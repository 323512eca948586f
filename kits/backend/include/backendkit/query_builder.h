#pragma once
// Start of a table request: client.from(u"ventas"_s).select(...), .insert(...),
// .upsert(...), .update(...), .delete_(), or .stream(primaryKey) for a live row set.

#include "backendkit/filter_builder.h"
#include "backendkit/stream_builder.h"

#include <QtCore/QPointer>

namespace backendkit {

class RealtimeClient;

struct InsertOptions {
    // Bulk rows missing a column: null (true) or the column's default (false).
    bool defaultToNull = true;
};

struct UpsertOptions {
    QString onConflict;         // "id,id_negocio"; empty: the primary key
    bool ignoreDuplicates = false;  // false: merge the carried columns into the existing row
    bool defaultToNull = true;
};

class QueryBuilder {
public:
    QueryBuilder(detail::ContextPtr context, QString table, QPointer<RealtimeClient> realtime);

    // Columns with embedded resources, aliases and hints:
    // "*, repartidor:profiles!id_repartidor(display_name), ventas!inner(*)".
    // (Overloads rather than defaulted non-trivial arguments: see FunctionsClient.)
    FilterBuilder select() const;  // "*"
    FilterBuilder select(const QString& columns) const;
    FilterBuilder insert(const QJsonObject& row, InsertOptions options = {}) const;
    FilterBuilder insert(const QJsonArray& rows, InsertOptions options = {}) const;
    FilterBuilder upsert(const QJsonObject& row) const;
    FilterBuilder upsert(const QJsonArray& rows) const;
    FilterBuilder upsert(const QJsonObject& row, const UpsertOptions& options) const;
    FilterBuilder upsert(const QJsonArray& rows, const UpsertOptions& options) const;
    FilterBuilder update(const QJsonObject& values) const;
    FilterBuilder delete_() const;

    // Initial select, then the whole row set again after every change.
    StreamBuilder stream(const QStringList& primaryKey) const;

    const QString& table() const { return table_; }

private:
    detail::RequestPlan baseSpec(const QByteArray& method) const;
    FilterBuilder write(const QByteArray& method, const QJsonValue& rows, const QStringList& prefer,
                        bool defaultToNull) const;

    detail::ContextPtr context_;
    QString table_;
    QPointer<RealtimeClient> realtime_;
};

}  // namespace backendkit
