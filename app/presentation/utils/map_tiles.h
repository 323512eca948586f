#pragma once
// A point on the map and the arithmetic of square web-Mercator tiles, without
// widgets: the map view draws with it and the holders that keep a picked place
// use it.

#include <QtCore/QPointF>

struct MapPoint {
    double lat = 0;
    double lng = 0;
    bool operator==(const MapPoint&) const = default;
    // Latitude into [-90, 90], longitude into [-180, 180).
    MapPoint normalized() const;
};

namespace MapTiles {

inline constexpr double kTile = 256.0;  // pixels of a tile's side

// World pixel of a point at a zoom, and back.
QPointF project(MapPoint p, double zoom);
MapPoint unproject(QPointF world, double zoom);

}  // namespace MapTiles
