#pragma once
// A named channel of method calls over the binary messenger, usable from
// either side: the application invokes, a plug-in handles (or the reverse for
// calls a plug-in makes into the application).

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <QCoro/QCoroTask>

#include <functional>

#include "engine/binary_messenger.h"
#include "engine/engine_export.h"
#include "engine/method_call.h"
#include "engine/method_result.h"

class ENGINE_EXPORT MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, MethodResult result)>;

    MethodChannel(BinaryMessenger* messenger, QString name, BinaryMessenger::Side side);

    const QString& name() const { return name_; }

    // Calls `method` on the other side. Throws PlatformException on an error
    // reply and MissingPluginException when nobody implements it.
    // Not a coroutine itself: the call is encoded before it returns, so the
    // arguments may be temporaries.
    QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) const;

    // Serves the calls that arrive from the other side (empty handler: stop).
    void setMethodCallHandler(Handler handler) const;

private:
    static QCoro::Task<QVariant> awaitReply(BinaryMessenger* messenger, BinaryMessenger::Side side, QString channel,
                                            QByteArray message, QString what);
    BinaryMessenger* messenger_;
    QString name_;
    BinaryMessenger::Side side_;
};
