/*
 * Keeps a fixed table of invented addresses and answers lookups over it by id, by nearest point
 * and by typed words. The table is built once inside lugares(), and porId, cercano and buscar walk
 * it from the start and hand back copies of its entries. Distances come from distanciaMetros,
 * while text search compares words that palabras has reduced to one plain form on both sides.
 * Nothing changes the table once it is built, so its order also decides the order of search
 * results.
 */
#include "backend/gateway/places/gazetteer.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace gateway {

namespace {

using Zona = LugarDemo::Zona;

// Builds one table row. The text is read as UTF-8 because the literals hold accents, and the city
// and state keep the defaults of LugarDemo. lat and lng are neighbouring doubles, so a swapped
// pair would compile and put the place elsewhere.
LugarDemo lugar(const char* id, const char* nombre, const char* calle, const char* numero, const char* colonia,
                const char* cp, Zona zona, double lat, double lng) {
    LugarDemo l;
    l.id = u"demo_"_s + QString::fromUtf8(id);
    l.nombre = QString::fromUtf8(nombre);
    l.calle = QString::fromUtf8(calle);
    l.numero = QString::fromUtf8(numero);
    l.colonia = QString::fromUtf8(colonia);
    l.codigoPostal = QString::fromUtf8(cp);
    l.zona = zona;
    l.lat = lat;
    l.lng = lng;
    return l;
}

// Lower case without accents, words split on anything that is not a letter or digit.
QStringList palabras(const QString& texto) {
    // Decomposing splits an accented letter into its base letter and a combining mark, which the
    // next line drops. Without this the split would cut "Callejón" at the ó into "callej" and "n";
    // with it "Callejón de los Alfareros 8" gives callejon, de, los, alfareros, 8.
    QString t = texto.normalized(QString::NormalizationForm_D);
    t.remove(QRegularExpression(u"\\p{Mn}"_s));
    return t.toLower().split(QRegularExpression(u"[^a-z0-9]+"_s), Qt::SkipEmptyParts);
}

}  // namespace

QString LugarDemo::coloniaConTipo() const {
    if (colonia.isEmpty()) return {};
    switch (zona) {
    case Zona::Barrio: return u"Barrio "_s + colonia;
    case Zona::Fraccionamiento: return u"Fraccionamiento "_s + colonia;
    case Zona::Colonia: break;
    }
    // Reached by Zona::Colonia through its break, and it also gives a result for a value outside
    // the enumerators.
    return u"Col. "_s + colonia;
}

QString LugarDemo::direccionCompleta() const {
    // Parts that are empty are left out before joining, so no doubled comma appears: the plaza
    // without a number gives "Plaza de los Arcos, Col. Centro, 06000 Ciudad de México, CDMX,
    // México".
    QStringList partes{calleNumero()};
    if (!colonia.isEmpty()) partes << coloniaConTipo();
    partes << (codigoPostal.isEmpty() ? ciudad : codigoPostal + u' ' + ciudad) << estadoCorto << u"México"_s;
    return partes.join(u", "_s);
}

// Made-up streets: the demo business's own address and clusters of a few streets
// per neighbourhood, every point at least 200 m from the others.
const QList<LugarDemo>& Gazetteer::lugares() {
    constexpr Zona C = Zona::Colonia, B = Zona::Barrio, F = Zona::Fraccionamiento;
    // Filled on the first call; C++ makes threads that arrive together wait for a single
    // construction. Callers may keep the returned reference, since the list lives until static
    // objects are destroyed.
    static const QList<LugarDemo> l{
        lugar("reforma100", "Taquería Demo", "Av. Reforma", "100", "Centro", "06000", C, 19.4326, -99.1332),
        lugar("naranjos14", "", "Calle de los Naranjos", "14", "Centro", "06000", C, 19.4341, -99.1355),
        lugar("tejedores27", "", "Tejedores", "27", "Centro", "06000", C, 19.4302, -99.1352),
        lugar("plazaarcos", "Plaza de los Arcos", "Plaza de los Arcos", "", "Centro", "06000", C, 19.4318, -99.1308),
        lugar("alfareros8", "", "Callejón de los Alfareros", "8", "Centro", "06000", C, 19.4354, -99.1319),

        lugar("candelilla5", "", "Calle de la Candelilla", "5", "La Candelilla", "06020", B, 19.4380, -99.1290),
        lugar("campanas33", "", "Las Campanas", "33", "La Candelilla", "06020", B, 19.4398, -99.1312),
        lugar("mercadocandelilla", "Mercado La Candelilla", "Av. del Carmen Alto", "210", "La Candelilla", "06020", B,
              19.4370, -99.1266),

        lugar("jacarandas45", "", "Av. de las Jacarandas", "45", "Jardines del Lago", "06140", C, 19.4262, -99.1405),
        lugar("fresnos102", "", "Fresnos", "102", "Jardines del Lago", "06140", C, 19.4247, -99.1428),
        lugar("farmacialago", "Farmacia del Lago", "Av. de las Jacarandas", "118", "Jardines del Lago", "06140", C,
              19.4236, -99.1390),
        lugar("ahuehuetes7", "", "Privada Ahuehuetes", "7", "Jardines del Lago", "06140", C, 19.4274, -99.1449),

        lugar("mirador300", "", "Calzada del Mirador", "300", "Lomas del Mirador", "06170", C, 19.4415, -99.1455),
        lugar("azucenas19", "", "Azucenas", "19", "Lomas del Mirador", "06170", C, 19.4433, -99.1428),
        lugar("escuelamirador", "Escuela Primaria Mirador", "Calzada del Mirador", "355", "Lomas del Mirador", "06170", C,
              19.4450, -99.1472),
        lugar("geranios62", "", "Geranios", "62", "Lomas del Mirador", "06170", C, 19.4400, -99.1490),

        lugar("trigales11", "", "Paseo de los Trigales", "11", "Valle Dorado", "06250", F, 19.4206, -99.1250),
        lugar("espigas4", "", "Cerrada de las Espigas", "4", "Valle Dorado", "06250", F, 19.4188, -99.1273),
        lugar("girasoles88", "", "Girasoles", "88", "Valle Dorado", "06250", F, 19.4224, -99.1226),

        lugar("robles150", "", "Av. de los Robles", "150", "Arboledas del Sur", "06310", C, 19.4150, -99.1360),
        lugar("sauces23", "", "Sauces", "23", "Arboledas del Sur", "06310", C, 19.4133, -99.1386),
        lugar("cafearboledas", "Café Arboledas", "Av. de los Robles", "201", "Arboledas del Sur", "06310", C, 19.4127,
              -99.1340),
        lugar("encinos9", "", "Encinos", "9", "Arboledas del Sur", "06310", C, 19.4166, -99.1403),

        lugar("palmas500", "", "Blvd. de las Palmas", "500", "Villa de las Palmas", "06410", C, 19.4460, -99.1205),
        lugar("cocoteros31", "", "Cocoteros", "31", "Villa de las Palmas", "06410", C, 19.4479, -99.1229),
        lugar("gasolinerapalmas", "Gasolinera Las Palmas", "Blvd. de las Palmas", "640", "Villa de las Palmas", "06410", C,
              19.4493, -99.1188),

        lugar("telesforo16", "", "Calle San Telesforo", "16", "San Telesforo", "06090", B, 19.4292, -99.1175),
        lugar("herreros40", "", "Herreros", "40", "San Telesforo", "06090", B, 19.4272, -99.1199),
        lugar("capillatelesforo", "Capilla de San Telesforo", "Calle San Telesforo", "", "San Telesforo", "06090", B,
              19.4309, -99.1156),

        lugar("ocotes3", "", "Ocotes", "3", "Rinconada Los Pinos", "06520", F, 19.4350, -99.1530),
        lugar("cedros70", "", "Andador Cedros", "70", "Rinconada Los Pinos", "06520", F, 19.4332, -99.1553),
        lugar("pinos210", "", "Av. Los Pinos", "210", "Rinconada Los Pinos", "06520", F, 19.4368, -99.1507),

        lugar("ribera77", "", "Ribera del Río", "77", "Santa Lucía del Río", "06600", C, 19.4187, -99.1480),
        lugar("puente5", "", "Calle del Puente Viejo", "5", "Santa Lucía del Río", "06600", C, 19.4168, -99.1504),
        lugar("lavanderas128", "", "Lavanderas", "128", "Santa Lucía del Río", "06600", C, 19.4204, -99.1457),
        lugar("parqueribera", "Parque de la Ribera", "Ribera del Río", "", "Santa Lucía del Río", "06600", C, 19.4162,
              -99.1468),
    };
    return l;
}

// Compares whole ids, case included: "demo_fresnos102" is found, "fresnos102" is not.
std::optional<LugarDemo> Gazetteer::porId(const QString& id) {
    for (const LugarDemo& l : lugares())
        if (l.id == id) return l;
    return std::nullopt;
}

// Great-circle distance by the haversine formula on a sphere of kRadio metres. The trigonometric
// functions take radians, hence kGrado on each angle; a step of 0.001 degrees of latitude comes
// out at about 111 m.
double Gazetteer::distanciaMetros(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kRadio = 6371000.0;
    constexpr double kGrado = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kGrado, dLng = (lng2 - lng1) * kGrado;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kGrado) * std::cos(lat2 * kGrado) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding may push a slightly above 1 for points on opposite sides of the globe, where asin
    // would return NaN; the min prevents that.
    return 2 * kRadio * std::asin(std::sqrt(std::min(1.0, a)));
}

std::optional<LugarDemo> Gazetteer::cercano(double lat, double lng, double radioMetros) {
    std::optional<LugarDemo> mejor;
    // The limit starts at the radius and shrinks to each better distance, so one comparison covers
    // both conditions. A place exactly at the radius counts, and of two equally near places the
    // later one in the table wins.
    double menor = radioMetros;
    for (const LugarDemo& l : lugares()) {
        const double d = distanciaMetros(lat, lng, l.lat, l.lng);
        if (d <= menor) {
            menor = d;
            mejor = l;
        }
    }
    return mejor;
}

QList<LugarDemo> Gazetteer::buscar(const QString& texto, int limite) {
    const QStringList buscadas = palabras(texto);
    QList<LugarDemo> out;
    // all_of is true for an empty list, so without this return a blank or punctuation-only text
    // would match every place.
    if (buscadas.isEmpty()) return out;
    for (const LugarDemo& l : lugares()) {
        // The neighbourhood goes in with its type, so "barrio" or "col" match as well.
        const QStringList propias = palabras(
            QStringList{l.nombre, l.calle, l.numero, l.coloniaConTipo(), l.codigoPostal, l.ciudad, l.estadoCorto}.join(u' '));
        // Each typed word must begin some word of the place, in any order: "45 jac" finds Av. de
        // las Jacarandas 45, because "45" begins its number and "jac" its street.
        const bool todas = std::all_of(buscadas.begin(), buscadas.end(), [&](const QString& b) {
            return std::any_of(propias.begin(), propias.end(), [&](const QString& p) { return p.startsWith(b); });
        });
        if (todas) out << l;
        // Keeps the first matches in table order, with no ranking. The test comes after the
        // append, so limite is expected to be at least 1.
        if (out.size() >= limite) break;
    }
    return out;
}

}  // namespace gateway
