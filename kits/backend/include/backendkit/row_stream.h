#pragma once
// A live row set: the rows of an initial select, emitted whole again after each
// insert, update or delete that reaches its channel. Rows are keyed by the
// primary-key columns. After a reconnect the rows are read again.

#include "backendkit/request_plan.h"

#include <QtCore/QJsonArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <exception>

namespace backendkit {

class RealtimeChannel;
class RealtimeClient;
struct PostgresChange;

struct StreamFilter {
    QString column;
    QString op;        // eq, neq, lt, lte, gt, gte, in
    QJsonArray values; // one value, or the list of "in"
};

struct StreamOrder {
    QString column;
    bool ascending = true;
};

class RowStream : public QObject {
    Q_OBJECT
public:
    ~RowStream() override;

    const QJsonArray& rows() const { return rows_; }
    bool hasRows() const { return ready_; }
    const QString& lastError() const { return lastError_; }
    std::exception_ptr lastException() const { return lastException_; }

signals:
    void rowsChanged(const QJsonArray& rows);
    void errorOccurred(const QString& message);

private:
    friend class StreamBuilder;
    RowStream(detail::ContextPtr context, QPointer<RealtimeClient> realtime, QString table,
              QStringList primaryKey, std::optional<StreamFilter> filter, std::optional<StreamOrder> order,
              std::optional<int> limit, QObject* parent);

    void start();
    QCoro::Task<> fetch();
    void onChange(const PostgresChange& change);
    void apply(const PostgresChange& change);
    void publish();
    void fail(std::exception_ptr error, const QString& message);
    bool matches(const QJsonObject& row) const;
    bool sameKey(const QJsonObject& a, const QJsonObject& b) const;

    detail::ContextPtr context_;
    QPointer<RealtimeClient> realtime_;
    QPointer<RealtimeChannel> channel_;
    QString table_;
    QStringList primaryKey_;
    std::optional<StreamFilter> filter_;
    std::optional<StreamOrder> order_;
    std::optional<int> limit_;
    QJsonArray rows_;
    bool ready_ = false;
    bool fetching_ = false;
    int fetchGeneration_ = 0;
    QList<PostgresChange> pending_;
    QString lastError_;
    std::exception_ptr lastException_;
};

}  // namespace backendkit
