/*
 * Converts between coordinates and world pixels by the web-Mercator formulas; the world is one
 * tile wide at zoom 0 and doubles with each level.
 */
#include "presentation/utils/map_tiles.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

MapPoint MapPoint::normalized() const {
    MapPoint p;
    p.lat = std::clamp(lat, -90.0, 90.0);
    double l = std::fmod(lng + 180.0, 360.0);
    // fmod keeps the sign: longitude -190 gives -10, then 350, and ends as 170.
    if (l < 0) l += 360.0;
    p.lng = l - 180.0;
    return p;
}

namespace MapTiles {

QPointF project(MapPoint p, double zoom) {
    const double world = kTile * std::pow(2.0, zoom);
    // At the poles y would run to infinity; this limit makes the world square.
    const double lat = std::clamp(p.lat, -85.05112878, 85.05112878) * kPi / 180.0;
    const double x = (p.lng + 180.0) / 360.0 * world;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / kPi) / 2.0 * world;
    return {x, y};
}

MapPoint unproject(QPointF w, double zoom) {
    const double world = kTile * std::pow(2.0, zoom);
    const double lng = w.x() / world * 360.0 - 180.0;
    const double n = kPi - 2.0 * kPi * w.y() / world;
    const double lat = 180.0 / kPi * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
    return MapPoint{lat, lng}.normalized();
}

}  // namespace MapTiles
