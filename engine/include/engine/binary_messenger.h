#pragma once
// Named channels between the application and the plug-ins. Both live on the
// interface thread; a message and its reply are always delivered from the
// event loop, never re-entrantly.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>

#include "engine/engine_export.h"

class ENGINE_EXPORT BinaryMessenger : public QObject {
    Q_OBJECT
public:
    enum class Side { Application, Platform };

    using Reply = std::function<void(const QByteArray&)>;
    // An empty reply means "not implemented".
    using Handler = std::function<void(const QByteArray& message, Reply reply)>;

    explicit BinaryMessenger(QObject* parent = nullptr);

    // Registers (or with an empty handler removes) the handler that receives
    // messages sent to `channel` from the other side.
    void setMessageHandler(Side receiver, const QString& channel, Handler handler);
    bool hasHandler(Side receiver, const QString& channel) const;

    // Sends from `sender` to the other side. The reply (empty when nobody
    // listens) arrives later on the event loop.
    void send(Side sender, const QString& channel, const QByteArray& message, Reply reply = {});
    QCoro::Task<QByteArray> sendAsync(Side sender, QString channel, QByteArray message);

private:
    QHash<QString, Handler> appHandlers_;
    QHash<QString, Handler> platformHandlers_;
};
