/*
 * Asks the platform for location state, permission and position over one channel, and turns the
 * loosely typed answers into the class's own types. Nothing here catches exceptions, so a channel
 * failure reaches whoever awaits the task. Both permission methods share permiso, so their answers
 * are read alike.
 */
#include "core/platform/geolocation.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
const QString kChannel = QStringLiteral("cobalu/location");

// The platform answers "denied", "deniedForever", "whileInUse" or "always".
Geolocation::Permiso permiso(const QVariant& r) {
    // Text outside the three values tested below, a null answer included, ends as denegado; only
    // "whileInUse" and "always" grant access.
    const QString v = r.toString();
    if (v == QLatin1String("deniedForever")) return Geolocation::Permiso::denegadoParaSiempre;
    if (v == QLatin1String("whileInUse") || v == QLatin1String("always")) return Geolocation::Permiso::concedido;
    return Geolocation::Permiso::denegado;
}
}

QCoro::Task<bool> Geolocation::isLocationServiceEnabled() {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("isLocationServiceEnabled"));
    co_return r.toBool();
}

QCoro::Task<Geolocation::Permiso> Geolocation::checkPermission() {
    co_return permiso(co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("checkPermission")));
}

QCoro::Task<Geolocation::Permiso> Geolocation::requestPermission() {
    co_return permiso(co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("requestPermission")));
}

QCoro::Task<Geolocation::Position> Geolocation::getCurrentPosition() {
    const QVariant r = co_await PlatformChannels::channel(kChannel).invokeMethod(QStringLiteral("getCurrentPosition"));
    // The answer is a map with "latitude" and "longitude", read by key, so their order does not
    // matter.
    const QVariantMap m = r.toMap();
    co_return Position{m.value(QStringLiteral("latitude")).toDouble(), m.value(QStringLiteral("longitude")).toDouble()};
}
