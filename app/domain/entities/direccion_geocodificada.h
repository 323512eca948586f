#pragma once
// An address found by geocoding a map point.

#include <QtCore/QJsonObject>
#include <QtCore/QString>

struct DireccionGeocodificada {
    QString direccionFormateada;
    QString calle;
    QString numero;
    QString colonia;
    QString codigoPostal;
    QString ciudad;
    QString estado;
    double latitud = 0;
    double longitud = 0;

    // One result of the geocoding answer; the point is the one that was geocoded.
    static DireccionGeocodificada fromGoogleGeocodingJson(const QJsonObject& result, double latitud, double longitud);

    QString calleNumero() const;
    QString subtituloUbicacion() const;
    QString direccionFormulario() const;

    bool operator==(const DireccionGeocodificada&) const = default;
};
