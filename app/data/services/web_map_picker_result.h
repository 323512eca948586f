#pragma once
// A point picked on the map with its street and neighbourhood (either may be empty).

#include <QtCore/QString>

struct WebMapPickerResult {
    double lat = 0;
    double lng = 0;
    QString calle;
    QString colonia;

    bool operator==(const WebMapPickerResult&) const = default;
};
