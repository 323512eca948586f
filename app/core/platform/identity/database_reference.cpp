/*
 * Turns operations on a database path into channel calls. They go through call, which adds the
 * path, and the answers come back as QVariants or as new references. References hold no live data,
 * only a messenger pointer and a normalised path, so they are cheap to make; onValue hands live
 * updates to a separate listener.
 */
#include "core/platform/identity/database_reference.h"

#include <QStringList>

#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/identity_channel_call.h"

namespace {
const QString kCanalBaseDeDatos = QStringLiteral("cobalu/identity/database");

QString joinPath(const QStringList& parts) { return parts.join(u'/'); }
}  // namespace

// Dropping empty segments normalises the path: "/a//b/" becomes "a/b". It also lets child() of the
// root work, where "" + "/" + "x" becomes "x".
DatabaseReference::DatabaseReference(BinaryMessenger* messenger, QString path)
    : messenger_(messenger), path_(joinPath(path.split(u'/', Qt::SkipEmptyParts))) {}

QString DatabaseReference::key() const { return path_.section(u'/', -1); }

DatabaseReference DatabaseReference::child(const QString& relativePath) const {
    return DatabaseReference(messenger_, path_ + u'/' + relativePath);
}

// Not a coroutine: path_ is read before it returns, not after a suspension.
QCoro::Task<QVariant> DatabaseReference::call(QString method, QVariantMap arguments) const {
    arguments.insert(QStringLiteral("path"), path_);
    return IdentityChannelCall::invoke(messenger_, kCanalBaseDeDatos, std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> DatabaseReference::get() const { return call(QStringLiteral("get"), QVariantMap()); }

QCoro::Task<> DatabaseReference::set(QVariant value) const {
    QVariantMap args;
    args.insert(QStringLiteral("value"), value);
    co_await call(QStringLiteral("set"), std::move(args));
}

QCoro::Task<> DatabaseReference::update(QVariantMap values) const {
    QVariantMap args;
    args.insert(QStringLiteral("value"), values);
    co_await call(QStringLiteral("update"), std::move(args));
}

QCoro::Task<DatabaseReference> DatabaseReference::push() const {
    const QString key = (co_await call(QStringLiteral("pushKey"), QVariantMap())).toString();
    // Reads this object after the await, so the reference must outlive the task.
    co_return child(key);
}

QCoro::Task<DatabaseReference> DatabaseReference::push(QVariant value) const {
    QVariantMap args;
    args.insert(QStringLiteral("value"), value);
    const QString key = (co_await call(QStringLiteral("push"), std::move(args))).toString();
    co_return child(key);
}

QCoro::Task<> DatabaseReference::remove() const { co_await call(QStringLiteral("remove"), QVariantMap()); }

// Optimistic write: the tag read with the value goes back with the new one, and the host commits
// only if it still matches. `update` may run several times, so it should have no side effects that
// must happen once.
QCoro::Task<DatabaseTransactionResult> DatabaseReference::runTransaction(TransactionUpdate update, int maxTries) const {
    const DatabaseReference self = *this;  // the caller's reference may go before the answers come
    QVariantMap node = (co_await self.call(QStringLiteral("getWithETag"), QVariantMap())).toMap();
    for (int attempt = 1;; ++attempt) {
        const QVariant current = node.value(QStringLiteral("value"));
        const std::optional<QVariant> next = update(current);
        // nullopt aborts, whereas an optional holding a null QVariant goes on to be written.
        if (!next) co_return DatabaseTransactionResult{false, current};
        QVariantMap args;
        args.insert(QStringLiteral("value"), *next);
        args.insert(QStringLiteral("etag"), node.value(QStringLiteral("etag")));
        const QVariantMap written = (co_await self.call(QStringLiteral("setIfMatch"), std::move(args))).toMap();
        if (written.value(QStringLiteral("committed")).toBool()) co_return DatabaseTransactionResult{true, *next};
        // With maxTries 2, a first refusal goes round again and a second one throws. A limit of 0
        // or less still allows one try.
        if (attempt >= maxTries)
            throw IdentityException(QStringLiteral("maxretry"),
                                    QStringLiteral("El valor cambió demasiadas veces mientras se escribía."));
        // A refused write answers with the node's present value and tag, so the next try needs no
        // new read.
        node = written;
    }
}

std::unique_ptr<DatabaseValueListener> DatabaseReference::onValue(QObject* parent) const {
    return std::make_unique<DatabaseValueListener>(messenger_, path_, parent);
}
