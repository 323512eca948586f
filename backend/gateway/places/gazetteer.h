#pragma once
// The demo streets the local back end answers place searches and geocoding
// with: a few dozen made-up addresses within a few kilometres of the demo
// business, each a point with its street, number, neighbourhood and postal code.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace gateway {

struct LugarDemo {
    // How the neighbourhood is named, which decides how each service reports it.
    enum class Zona {
        Colonia,          // a colonia: sublocality_level_1 / suburb
        Barrio,           // a barrio: sublocality_level_2 / neighbourhood
        Fraccionamiento,  // a fraccionamiento: neighborhood / only in the street-map display name
    };

    QString id;      // place id, "demo_" + a short key
    QString nombre;  // a landmark's name, empty for a plain address
    QString calle, numero, colonia, codigoPostal;
    Zona zona = Zona::Colonia;
    QString ciudad = QStringLiteral("Ciudad de México");
    QString estado = QStringLiteral("Ciudad de México");
    QString estadoCorto = QStringLiteral("CDMX");
    double lat = 0, lng = 0;

    QString calleNumero() const { return numero.isEmpty() ? calle : calle + u' ' + numero; }
    // "Col. Centro", "Barrio La Cruz", "Fraccionamiento Valle Dorado"; empty without neighbourhood.
    QString coloniaConTipo() const;
    // "Calle 12, Col. Centro, 06000 Ciudad de México, CDMX, México"
    QString direccionCompleta() const;
};

class Gazetteer {
public:
    static const QList<LugarDemo>& lugares();
    static std::optional<LugarDemo> porId(const QString& id);
    // The nearest place within `radioMetros`; none when every place is farther.
    static std::optional<LugarDemo> cercano(double lat, double lng, double radioMetros = 3000);
    // Places whose name, street, number, neighbourhood, postal code or city hold
    // every word of the text (as the start of a word, without case or accents).
    static QList<LugarDemo> buscar(const QString& texto, int limite = 5);
    static double distanciaMetros(double lat1, double lng1, double lat2, double lng2);
};

}  // namespace gateway
