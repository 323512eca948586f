/*
 * Describes a live stream over one table before it starts: table, primary key, filter, order and
 * limit are gathered through chained calls, and listen() produces the RowStream. The chained
 * methods are const and return a StreamBuilder by value, so a partly configured builder can be
 * kept as a base for several streams.
 */
#pragma once
// client.from(u"ventas"_s).stream({u"id_venta"_s}).eq(u"id_negocio"_s, id).listen(this)
// One filter at most (the realtime filter grammar takes one).

#include "backendkit/row_stream.h"

namespace backendkit {

class StreamBuilder {
public:
    StreamBuilder(detail::ContextPtr context, QPointer<RealtimeClient> realtime, QString table,
                  QStringList primaryKey);

    StreamBuilder eq(const QString& column, const QJsonValue& value) const;
    StreamBuilder neq(const QString& column, const QJsonValue& value) const;
    StreamBuilder lt(const QString& column, const QJsonValue& value) const;
    StreamBuilder lte(const QString& column, const QJsonValue& value) const;
    StreamBuilder gt(const QString& column, const QJsonValue& value) const;
    StreamBuilder gte(const QString& column, const QJsonValue& value) const;
    StreamBuilder in(const QString& column, const QJsonArray& values) const;
    StreamBuilder order(const QString& column, bool ascending = true) const;
    StreamBuilder limit(int count) const;

    // Starts the stream; the parent owns it, deleting it ends the subscription.
    RowStream* listen(QObject* parent = nullptr) const;

private:
    StreamBuilder withFilter(const QString& column, const QString& op, const QJsonArray& values) const;

    detail::ContextPtr context_;
    // A QPointer becomes null when the client is destroyed, so a builder kept longer than its
    // client does not hold a dangling address.
    QPointer<RealtimeClient> realtime_;
    QString table_;
    QStringList primaryKey_;
    std::optional<StreamFilter> filter_;
    std::optional<StreamOrder> order_;
    // Unset means no limit was requested, which a plain int could not tell apart from a count such
    // as 0.
    std::optional<int> limit_;
};

}  // namespace backendkit
