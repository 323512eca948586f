#pragma once
#include <QCoro/QCoroTask>

// The device's location service.
class Geolocation {
public:
    struct Position {
        double latitude = 0;
        double longitude = 0;
    };
    enum class Permiso { denegado, denegadoParaSiempre, concedido };
    static QCoro::Task<bool> isLocationServiceEnabled();
    static QCoro::Task<Permiso> checkPermission();
    // Asks the user; answers the permission as it stands afterwards.
    static QCoro::Task<Permiso> requestPermission();
    // Throws PlatformException when the device has no location service.
    static QCoro::Task<Position> getCurrentPosition();
};
