/*
 * Collects the settings of a row stream step by step and starts it with listen(). Each step copies
 * the builder and changes the copy, so a partly configured builder can be kept and reused for
 * several streams.
 */
#include "backendkit/stream_builder.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace backendkit {

StreamBuilder::StreamBuilder(detail::ContextPtr context, QPointer<RealtimeClient> realtime, QString table,
                             QStringList primaryKey)
    : context_(std::move(context)), realtime_(std::move(realtime)), table_(std::move(table)),
      primaryKey_(std::move(primaryKey)) {}

StreamBuilder StreamBuilder::withFilter(const QString& column, const QString& op, const QJsonArray& values) const {
    // Throws at the call itself, before any stream exists.
    if (filter_) throw std::logic_error("a row stream takes one filter");
    StreamBuilder next = *this;
    next.filter_ = StreamFilter{column, op, values};
    return next;
}

StreamBuilder StreamBuilder::eq(const QString& column, const QJsonValue& value) const {
    // A single value is wrapped in an array because RowStream reads values.at(0) for every
    // operator except "in".
    return withFilter(column, u"eq"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::neq(const QString& column, const QJsonValue& value) const {
    return withFilter(column, u"neq"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::lt(const QString& column, const QJsonValue& value) const {
    return withFilter(column, u"lt"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::lte(const QString& column, const QJsonValue& value) const {
    return withFilter(column, u"lte"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::gt(const QString& column, const QJsonValue& value) const {
    return withFilter(column, u"gt"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::gte(const QString& column, const QJsonValue& value) const {
    return withFilter(column, u"gte"_s, QJsonArray{value});
}
StreamBuilder StreamBuilder::in(const QString& column, const QJsonArray& values) const {
    // The whole list is passed on, and a changed row matches if it equals any element.
    return withFilter(column, u"in"_s, values);
}

StreamBuilder StreamBuilder::order(const QString& column, bool ascending) const {
    StreamBuilder next = *this;
    // A second call replaces the first, so there is one sort column. Without an order, newly
    // inserted rows go to the end.
    next.order_ = StreamOrder{column, ascending};
    return next;
}

StreamBuilder StreamBuilder::limit(int count) const {
    StreamBuilder next = *this;
    // Used twice by the stream: in the initial read and to trim the rows after each change.
    next.limit_ = count;
    return next;
}

RowStream* StreamBuilder::listen(QObject* parent) const {
    // Every call creates a separate stream with its own channel. The parent owns it; with a null
    // parent the caller must delete it, which also removes the channel.
    auto* stream = new RowStream(context_, realtime_, table_, primaryKey_, filter_, order_, limit_, parent);
    stream->start();
    return stream;
}

}  // namespace backendkit
