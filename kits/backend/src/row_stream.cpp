/*
 * Keeps a live copy of a table's rows by joining one REST read with the realtime changes that
 * follow it. start() subscribes to a channel, and each Subscribed status triggers fetch(), which
 * replaces the rows. Changes arriving before the rows are ready or during a read wait in pending_
 * and are applied on top of the result; later ones are applied at once. After each such step the
 * whole row array is emitted.
 */
#include "backendkit/row_stream.h"

#include "backendkit/backend_error.h"
#include "backendkit/filter_builder.h"
#include "backendkit/realtime_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace backendkit {

namespace {

// Makes channel names distinct, so two streams on table "items" can coexist as "stream:items:1"
// and "stream:items:2".
int streamCounter = 0;

// Order of two column values: numbers by value, texts by text; null last.
int compareValues(const QJsonValue& a, const QJsonValue& b) {
    // Undefined, which is what a column missing from the row yields, ranks the same as null.
    const bool aNull = a.isNull() || a.isUndefined();
    const bool bNull = b.isNull() || b.isUndefined();
    if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? 1 : -1);
    if (a.isDouble() && b.isDouble()) return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    // Values that are not both numbers are compared as text, so the number 10 sorts before the
    // string "9".
    return QString::compare(detail::filterValueText(a), detail::filterValueText(b));
}

}  // namespace

RowStream::RowStream(detail::ContextPtr context, QPointer<RealtimeClient> realtime, QString table,
                     QStringList primaryKey, std::optional<StreamFilter> filter, std::optional<StreamOrder> order,
                     std::optional<int> limit, QObject* parent)
    : QObject(parent), context_(std::move(context)), realtime_(std::move(realtime)), table_(std::move(table)),
      primaryKey_(std::move(primaryKey)), filter_(std::move(filter)), order_(std::move(order)), limit_(limit) {}

RowStream::~RowStream() {
    // realtime_ is a QPointer and reads as null if the client was destroyed first, in which case
    // there is nothing left to unregister from.
    if (realtime_ && channel_) realtime_->removeChannel(channel_);
}

void RowStream::start() {
    if (!realtime_) {
        fail(nullptr, u"El cliente de tiempo real no está disponible"_s);
        return;
    }
    PostgresChangeFilter changes;
    changes.table = table_;
    if (filter_) {
        QString value;
        if (filter_->op == u"in") {
            QStringList items;
            for (const QJsonValue& v : filter_->values) items.append(detail::filterValueText(v));
            value = u'(' + items.join(u',') + u')';
        } else {
            value = detail::filterValueText(filter_->values.at(0));
        }
        // Gives text such as "room=eq.7" or "room=in.(1,2)". Filters other than "in" read only the
        // first value, so values must not be empty.
        changes.filter = filter_->column + u'=' + filter_->op + u'.' + value;
    }
    channel_ = realtime_->channel(u"stream:"_s + table_ + u':' + QString::number(++streamCounter));
    channel_->onPostgresChanges(changes, [this](const PostgresChange& change) { onChange(change); }, this);
    // Both handlers are connected before subscribe(), and the read starts only once the channel is
    // live. A change made while the read is running therefore reaches onChange instead of being
    // lost. A repeated Subscribed status reads everything again.
    QObject::connect(channel_, &RealtimeChannel::statusChanged, this,
                     [this](SubscribeStatus status, const QString& message) {
                         if (status == SubscribeStatus::Subscribed) fetch();
                         else if (status == SubscribeStatus::ChannelError) fail(nullptr, message);
                     });
    channel_->subscribe();
}

QCoro::Task<> RowStream::fetch() {
    // The stream may be destroyed while the read is suspended, so self has to be checked after the
    // co_await before any member is touched.
    QPointer<RowStream> self(this);
    const int generation = ++fetchGeneration_;
    fetching_ = true;
    detail::RequestPlan plan;
    plan.path = u"/rest/v1/"_s + table_;
    FilterBuilder query = FilterBuilder(context_, plan).select(u"*"_s);
    if (filter_) {
        if (filter_->op == u"in") query = query.in(filter_->column, filter_->values);
        else query = query.filter(filter_->column, filter_->op, filter_->values.at(0));
    }
    if (order_) query = query.order(order_->column, order_->ascending);
    if (limit_) query = query.limit(*limit_);
    QJsonArray rows;
    std::exception_ptr error;
    QString message;
    try {
        rows = co_await query.execute();
    } catch (const std::exception& e) {
        error = std::current_exception();
        message = QString::fromStdString(e.what());
    }
    // A newer fetch raises fetchGeneration_, and the older one then leaves without clearing
    // fetching_ or taking pending_, which now belong to the newer read.
    if (!self || generation != fetchGeneration_) co_return;
    fetching_ = false;
    if (!error) {
        rows_ = rows;
        ready_ = true;
    }
    const QList<PostgresChange> pending = std::exchange(pending_, {});
    // If a repeated read fails, the queued changes go onto the rows held from before, and these
    // are published after the error. If no read has succeeded yet, the queue is dropped and
    // nothing is published.
    if (ready_)
        for (const PostgresChange& change : pending) apply(change);
    if (error) {
        fail(error, message);
        if (!ready_) co_return;
    }
    publish();
}

void RowStream::onChange(const PostgresChange& change) {
    if (fetching_ || !ready_) {
        pending_.append(change);
        return;
    }
    apply(change);
    publish();
}

void RowStream::apply(const PostgresChange& change) {
    const QJsonObject key = change.eventType == ChangeEvent::Delete ? change.oldRecord : change.newRecord;
    qsizetype index = -1;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        // Looking up the key first makes a change harmless when the read already included it: an
        // insert of a known row replaces that row instead of duplicating it.
        if (sameKey(rows_.at(i).toObject(), key)) {
            index = i;
            break;
        }
    }
    if (change.eventType == ChangeEvent::Delete) {
        if (index >= 0) rows_.removeAt(index);
    } else if (!matches(change.newRecord)) {
        if (index >= 0) rows_.removeAt(index);
    } else if (index >= 0) {
        rows_[index] = change.newRecord;
    } else {
        rows_.append(change.newRecord);
    }
    if (order_) {
        // The rows are sorted in a QList and copied back. The stable sort keeps rows with equal
        // values in their previous order.
        QList<QJsonValue> sorted(rows_.begin(), rows_.end());
        const QString column = order_->column;
        const bool ascending = order_->ascending;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const QJsonValue& a, const QJsonValue& b) {
            const int c = compareValues(a.toObject().value(column), b.toObject().value(column));
            const bool aNull = a.toObject().value(column).isNull();
            const bool bNull = b.toObject().value(column).isNull();
            if (aNull != bNull) return ascending ? bNull : aNull;  // the server's default null placement
            return ascending ? c < 0 : c > 0;
        });
        rows_ = QJsonArray();
        for (const QJsonValue& v : sorted) rows_.append(v);
    }
    // Trimming follows sorting so that the right row drops out: with limit 2 and rows 1 and 3
    // ascending, inserting 2 leaves 1 and 2.
    if (limit_)
        while (rows_.size() > *limit_) rows_.removeLast();
}

bool RowStream::matches(const QJsonObject& row) const {
    // A row that lacks the filtered column cannot be judged here and is kept.
    if (!filter_ || !row.contains(filter_->column)) return true;
    const QJsonValue value = row.value(filter_->column);
    // Equality is tested on the filter spelling, so it works across JSON types: the number 5
    // equals the string "5".
    const QString text = detail::filterValueText(value);
    if (filter_->op == u"in") {
        for (const QJsonValue& v : filter_->values)
            if (detail::filterValueText(v) == text) return true;
        return false;
    }
    const QJsonValue wanted = filter_->values.at(0);
    if (filter_->op == u"eq") return text == detail::filterValueText(wanted);
    if (filter_->op == u"neq") return text != detail::filterValueText(wanted);
    if (!(value.isDouble() && wanted.isDouble())) return true;  // leave other comparisons to the server
    const double a = value.toDouble(), b = wanted.toDouble();
    if (filter_->op == u"lt") return a < b;
    if (filter_->op == u"lte") return a <= b;
    if (filter_->op == u"gt") return a > b;
    if (filter_->op == u"gte") return a >= b;
    return true;
}

bool RowStream::sameKey(const QJsonObject& a, const QJsonObject& b) const {
    // Without this check an empty key list would pass the loop and match every row.
    if (primaryKey_.isEmpty()) return false;
    for (const QString& column : primaryKey_) {
        if (!a.contains(column) || !b.contains(column)) return false;
        if (detail::filterValueText(a.value(column)) != detail::filterValueText(b.value(column))) return false;
    }
    return true;
}

void RowStream::publish() { emit rowsChanged(rows_); }

// Stores the error before emitting, so a slot on errorOccurred already sees the new state. The
// exception is null when the failure came from the channel or a missing client.
void RowStream::fail(std::exception_ptr error, const QString& message) {
    lastException_ = error;
    lastError_ = message;
    emit errorOccurred(message);
}

}  // namespace backendkit
