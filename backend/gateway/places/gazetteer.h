#pragma once
// The demo streets the local back end answers place searches and geocoding
// with: a few addresses around the demo business in the centre of the city,
// each a point with its street, number, neighbourhood and postal code.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace gateway {

struct LugarDemo {
    QString id;      // place id, "demo_" + a short key
    QString nombre;  // a landmark's name, empty for a plain address
    QString calle, numero, colonia, codigoPostal;
    QString ciudad = QStringLiteral("Ciudad de México");
    QString estado = QStringLiteral("Ciudad de México");
    QString estadoCorto = QStringLiteral("CDMX");
    double lat = 0, lng = 0;

    QString calleNumero() const { return numero.isEmpty() ? calle : calle + u' ' + numero; }
    // "Calle 12, Col. Centro, 06000 Ciudad de México, CDMX, México"
    QString direccionCompleta() const;
};

class Gazetteer {
public:
    static const QList<LugarDemo>& lugares();
    static std::optional<LugarDemo> porId(const QString& id);
    // The nearest place within `radioMetros`; none when every place is farther.
    static std::optional<LugarDemo> cercano(double lat, double lng, double radioMetros = 3000);
    // Places whose name, street, number, neighbourhood or city hold every word of the text.
    static QList<LugarDemo> buscar(const QString& texto, int limite = 5);
    static double distanciaMetros(double lat1, double lng1, double lat2, double lng2);
};

}  // namespace gateway
