#pragma once
// One device found by a printer scan.

#include <QtCore/QString>

struct DiscoveredPrinter {
    QString name{};     // may be empty
    QString address{};  // USB: the device's name or address; Bluetooth: as reported

    bool operator==(const DiscoveredPrinter&) const = default;
};
