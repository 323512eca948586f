/*
 * Works out the connection kinds from the machine's network interfaces and, while a sink is set,
 * polls them every three seconds. current() computes a fresh list each time; poll() compares it
 * with last_ and sends just the differences.
 */
#include "connectivity/connectivity_state.h"

#include <QtNetwork/QNetworkInterface>

#include "engine/event_channel.h"

ConnectivityState::ConnectivityState(QObject* parent) : QObject(parent) {
    last_ = current();
    timer_.setInterval(3000);
    connect(&timer_, &QTimer::timeout, this, &ConnectivityState::poll);
}

QStringList ConnectivityState::current() const {
    QStringList kinds;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // An interface must be up and running; a port that is enabled but has no cable usually
        // fails the second test.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        bool routable = false;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // A link-local address alone does not count, because it reaches no further than the
            // local link.
            if (!ip.isLoopback() && !ip.isLinkLocal()) routable = true;
        }
        if (!routable) continue;
        QString kind = QStringLiteral("other");
        if (iface.type() == QNetworkInterface::Ethernet) kind = QStringLiteral("ethernet");
        else if (iface.type() == QNetworkInterface::Wifi) kind = QStringLiteral("wifi");
        // Two Ethernet cards give a single "ethernet".
        if (!kinds.contains(kind)) kinds.append(kind);
    }
    // The list is never empty, and "none" stands alone in it.
    if (kinds.isEmpty()) kinds.append(QStringLiteral("none"));
    return kinds;
}

void ConnectivityState::setSink(std::shared_ptr<EventSink> sink) {
    sink_ = std::move(sink);
    if (sink_) timer_.start();
    else timer_.stop();
}

void ConnectivityState::poll() {
    const QStringList now = current();
    // The comparison includes order, so the same kinds in a different order count as a change.
    if (now == last_) return;
    last_ = now;
    if (sink_) sink_->success(now);
}
