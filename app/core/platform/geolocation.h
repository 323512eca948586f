#pragma once
#include <QCoro/QCoroTask>

// The device's location service.
class Geolocation {
public:
    struct Position {
        double latitude = 0;
        double longitude = 0;
    };
    static QCoro::Task<bool> isLocationServiceEnabled();
    // Throws PlatformException when the device has no location service.
    static QCoro::Task<Position> getCurrentPosition();
};
