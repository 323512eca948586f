#pragma once
// The point under the centre pin of the full-screen map and its address: looked up
// 380 ms after the camera comes to rest (a drag sends no request), kept when a
// lookup gives nothing.

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/direccion_geocodificada.h"
#include "presentation/utils/map_tiles.h"

class GeocodingService;

struct MapaAjustarPinState {
    MapPoint currentCenter;
    bool moving = false;
    bool geocoding = false;
    bool locating = false;
    std::optional<DireccionGeocodificada> address;
};

class MapaAjustarPinProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 380;

    MapaAjustarPinProvider(GeocodingService& geocoding, MapPoint inicio, QObject* parent = nullptr);

    const MapaAjustarPinState& state() const { return state_; }

    void onCameraMoveStarted();
    // Follows the camera; no notification (the screen is not redrawn for it).
    void onCameraMove(MapPoint target);
    void onCameraIdle();
    QCoro::Task<> ejecutarGeocodificacionInversa(MapPoint punto);
    void setCenter(MapPoint punto);
    void setLocating(bool locating);
    void cancelar() { debounce_.stop(); }

    // The map given back by "Confirmar Ubicación".
    QJsonObject resultado() const;
    // Requests sent since creation.
    int consultas() const { return consultas_; }

signals:
    void changed();

private:
    void setState(MapaAjustarPinState s);

    GeocodingService& geocoding_;
    MapaAjustarPinState state_;
    QTimer debounce_;
    int consultas_ = 0;
};
