#include "core/platform/url_launcher.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
const QString kChannel = QStringLiteral("cobalu/url_launcher");
}

QCoro::Task<bool> UrlLauncher::canLaunch(QUrl url) {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(
        QStringLiteral("canLaunch"), QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    co_return r.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QUrl url) {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(
        QStringLiteral("launch"), QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}});
    co_return r.toBool();
}
