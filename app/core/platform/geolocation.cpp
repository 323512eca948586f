#include "core/platform/geolocation.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
const QString kChannel = QStringLiteral("cobalu/location");
}

QCoro::Task<bool> Geolocation::isLocationServiceEnabled() {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("isLocationServiceEnabled"));
    co_return r.toBool();
}

QCoro::Task<Geolocation::Position> Geolocation::getCurrentPosition() {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("getCurrentPosition"));
    const QVariantMap m = r.toMap();
    co_return Position{m.value(QStringLiteral("latitude")).toDouble(), m.value(QStringLiteral("longitude")).toDouble()};
}
