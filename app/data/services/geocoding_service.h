#pragma once
// Maps web services: place search and details, and reverse geocoding with the
// Nominatim reverse geocoder as fallback. None of the operations fails: a failed
// request gives an empty list or none.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

#include "domain/entities/direccion_geocodificada.h"

namespace backendkit {
class HttpClient;
}

class GeocodingService {
public:
    struct Settings {
        QUrl mapsBase = QUrl(QStringLiteral("https://maps.googleapis.com"));
        QUrl nominatimBase = QUrl(QStringLiteral("https://nominatim.openstreetmap.org"));
        QString apiKey;         // maps web-service key
        QString contactoEmail;  // named in the User-Agent sent to Nominatim
        std::chrono::milliseconds timeout{10000};
    };

    // Settings from the configuration keys MAPS_API_BASE, MAPS_API_KEY,
    // NOMINATIM_BASE and NOMINATIM_CONTACT_EMAIL (absent: the defaults above).
    static Settings settingsFrom(const QHash<QString, QString>& config);

    explicit GeocodingService(Settings settings, std::shared_ptr<backendkit::HttpClient> http = {});

    QCoro::Task<QList<QJsonObject>> buscarLugares(QString texto);
    QCoro::Task<std::optional<QJsonObject>> obtenerDetalleLugar(QString placeId);
    QCoro::Task<std::optional<DireccionGeocodificada>> reverseGeocode(double latitud, double longitud);

    const Settings& settings() const { return settings_; }

private:
    QCoro::Task<std::optional<DireccionGeocodificada>> nominatim(double latitud, double longitud);

    Settings settings_;
    std::shared_ptr<backendkit::HttpClient> http_;
};
