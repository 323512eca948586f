#pragma once
// Live value of one realtime-database node: value() with the current value
// first and after every change; error() once when the database refuses (for
// instance "permission-denied"), after which nothing more arrives. Destroying
// the object (or cancel()) stops listening.

#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>

class BinaryMessenger;
class EventSubscription;

class DatabaseValueListener : public QObject {
    Q_OBJECT
public:
    DatabaseValueListener(BinaryMessenger* messenger, QString path, QObject* parent = nullptr);
    ~DatabaseValueListener() override;

    const QString& path() const { return path_; }
    void cancel();

Q_SIGNALS:
    // A null QVariant when the node does not exist.
    void value(const QVariant& value);
    void error(const QString& code, const QString& message);

private:
    QCoro::Task<> open();

    BinaryMessenger* messenger_;
    QString path_;
    std::unique_ptr<EventSubscription> subscription_;
    bool cancelled_ = false;
};
