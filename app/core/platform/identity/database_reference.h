#pragma once
// A node of the realtime database by path. Values are QVariants of the
// channel codec: null, bool, integer, double, text, list, map (text keys).
// Failures are IdentityException.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "core/platform/identity/database_transaction_result.h"

class BinaryMessenger;
class DatabaseValueListener;
class QObject;

class DatabaseReference {
public:
    DatabaseReference(BinaryMessenger* messenger, QString path);

    const QString& path() const { return path_; }
    // Last segment ("" for the root).
    QString key() const;
    DatabaseReference child(const QString& relativePath) const;

    // Null QVariant when the node does not exist.
    QCoro::Task<QVariant> get() const;
    // Replaces the node; a null value removes it.
    QCoro::Task<> set(QVariant value) const;
    // Writes the given children in one write; keys may be paths below this
    // node ("a/b": …), which makes a multi-path update.
    QCoro::Task<> update(QVariantMap values) const;
    // A child under a new chronological key; nothing is written.
    QCoro::Task<DatabaseReference> push() const;
    // Writes `value` under a new chronological key.
    QCoro::Task<DatabaseReference> push(QVariant value) const;
    QCoro::Task<> remove() const;

    // Reads the node with its tag, hands its value to `update` and writes the answer only
    // while nobody has changed the node since; when someone has, runs `update` again on the
    // value found, at most `maxTries` times in all (then IdentityException "maxretry").
    // `update` answering nullopt aborts and writes nothing; a null QVariant removes the node.
    using TransactionUpdate = std::function<std::optional<QVariant>(const QVariant& current)>;
    QCoro::Task<DatabaseTransactionResult> runTransaction(TransactionUpdate update, int maxTries = 25) const;

    // Live value of the node (see DatabaseValueListener).
    std::unique_ptr<DatabaseValueListener> onValue(QObject* parent = nullptr) const;

private:
    QCoro::Task<QVariant> call(QString method, QVariantMap arguments) const;
    BinaryMessenger* messenger_;
    QString path_;
};
