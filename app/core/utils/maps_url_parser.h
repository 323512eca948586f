#pragma once
// Coordinates read out of a pasted maps link or a typed pair of numbers, without
// contacting any service: a q/query/daddr/ll parameter, an "/@lat,lng" path part,
// or a bare pair; latitude within [-90, 90], longitude within [-180, 180].

#include <QtCore/QString>

#include <optional>
#include <utility>

class MapsUrlParser {
public:
    static std::optional<std::pair<double, double>> tryExtractCoordinates(const QString& texto);
};
