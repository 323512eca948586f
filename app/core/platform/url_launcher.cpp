/*
 * Asks the platform channel whether an address can be opened, or to open it, and returns the reply
 * as a bool. Both calls send the address fully percent-encoded, and a reply without a value counts
 * as false.
 */
#include "core/platform/url_launcher.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
const QString kChannel = QStringLiteral("cobalu/url_launcher");
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url) {
    const QVariantMap args{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("canLaunch"), args);
    co_return r.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url) {
    const QVariantMap args{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("launch"), args);
    co_return r.toBool();
}
