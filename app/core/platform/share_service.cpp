/*
 * Sends the file paths over the platform channel and returns the reply as text; an empty subject
 * is left out of the arguments.
 */
#include "core/platform/share_service.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

QCoro::Task<QString> ShareService::shareFiles(QStringList paths, QString subject) {
    QVariantMap args{{QStringLiteral("paths"), paths}};
    if (!subject.isEmpty()) args.insert(QStringLiteral("subject"), subject);
    const QVariant r = co_await PlatformChannels::channel(QStringLiteral("cobalu/share")).invokeMethod(QStringLiteral("shareFiles"), args);
    co_return r.toString();
}
