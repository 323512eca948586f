/*
 * Answers reverse geocoding, autocomplete, place details and street-map queries from the demo
 * gazetteer, shaping each LugarDemo into the JSON of the service asked. registerPlacesRoutes hands
 * the router one handler per path; a handler checks the key where one is needed, then the
 * parameters, then asks Gazetteer and passes the place to the small builders above it. The maps
 * handlers report failures in a "status" field under HTTP 200, while the street-map ones use an
 * "error" object or an empty list. The place ids given out by the other answers are those the
 * details route looks up.
 */
#include "backend/gateway/places/places_routes.h"

#include "backend/gateway/http/router.h"
#include "backend/gateway/http/settings.h"
#include "backend/gateway/places/gazetteer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace gateway {

namespace {

using Zona = LugarDemo::Zona;

QJsonObject componente(const QString& largo, const QString& corto, const QStringList& tipos) {
    return QJsonObject{{u"long_name"_s, largo}, {u"short_name"_s, corto}, {u"types"_s, QJsonArray::fromStringList(tipos)}};
}

// Runs from the most specific part to the country, with the postal code last. Number,
// neighbourhood and postal code are left out when empty, so a reader has to find a component by
// its types and not by its position.
QJsonArray componentes(const LugarDemo& l) {
    QJsonArray a;
    if (!l.numero.isEmpty()) a.append(componente(l.numero, l.numero, {u"street_number"_s}));
    a.append(componente(l.calle, l.calle, {u"route"_s}));
    if (!l.colonia.isEmpty()) {
        // A barrio and a fraccionamiento get the same types here; only a colonia is reported as a
        // sublocality.
        a.append(componente(l.colonia, l.colonia,
                            l.zona == Zona::Colonia
                                ? QStringList{u"political"_s, u"sublocality"_s, u"sublocality_level_1"_s}
                                : QStringList{u"neighborhood"_s, u"political"_s}));
    }
    a.append(componente(l.ciudad, l.ciudad, {u"locality"_s, u"political"_s}));
    a.append(componente(l.estado, l.estadoCorto, {u"administrative_area_level_1"_s, u"political"_s}));
    a.append(componente(u"México"_s, u"MX"_s, {u"country"_s, u"political"_s}));
    if (!l.codigoPostal.isEmpty()) a.append(componente(l.codigoPostal, l.codigoPostal, {u"postal_code"_s}));
    return a;
}

// Coordinates go out as JSON numbers here, unlike the strings of lugarCalles. The location type is
// fixed, also for places without a street number.
QJsonObject geometria(const LugarDemo& l) {
    return QJsonObject{{u"location"_s, QJsonObject{{u"lat"_s, l.lat}, {u"lng"_s, l.lng}}},
                       {u"location_type"_s, u"ROOFTOP"_s}};
}

// A name decides first: a landmark is an establishment even when it has a street number. A plain
// address is a street_address with a number and a route without one.
QStringList tiposLugar(const LugarDemo& l) {
    if (!l.nombre.isEmpty()) return {u"establishment"_s, u"point_of_interest"_s};
    return {l.numero.isEmpty() ? u"route"_s : u"street_address"_s};
}

std::optional<double> numero(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// The service's refusal of a request without the key, or with another one; the
// answer carries the route's own empty list (`lista`), as the service's does.
std::optional<HttpResponse> negada(const HttpRequest& r, const QString& clave, const QString& lista) {
    const QString enviada = r.queryValue(u"key"_s);
    // An empty clave refuses every request, even one that sends an empty key, so the maps routes
    // stay closed until a key is configured.
    if (!clave.isEmpty() && enviada == clave) return std::nullopt;
    QJsonObject cuerpo{{u"status"_s, u"REQUEST_DENIED"_s},
                       {u"error_message"_s, enviada.isEmpty() ? u"You must use an API key to authenticate each request."_s
                                                              : u"The provided API key is invalid."_s}};
    // The details route passes no list name, because its answer holds a single object and not an
    // array.
    if (!lista.isEmpty()) cuerpo.insert(lista, QJsonArray());
    return HttpResponse::json(200, cuerpo);
}

// Wraps the error answers too: without this header a browser hides the body from a page of another
// origin, which then could not read the reason.
HttpResponse paraCualquierOrigen(HttpResponse r) {
    r.setHeader("Access-Control-Allow-Origin", "*");
    return r;
}

// The street-map geocoder's display name: number, street, neighbourhood, city, postal code, country.
QString nombreCalles(const LugarDemo& l) {
    QStringList partes;
    if (!l.numero.isEmpty()) partes << l.numero;
    partes << l.calle;
    // A colonia appears by its bare name and the other kinds with their type, as in "33, Las
    // Campanas, Barrio La Candelilla, Ciudad de México, 06020, México".
    if (!l.colonia.isEmpty()) partes << (l.zona == Zona::Colonia ? l.colonia : l.coloniaConTipo());
    partes << l.ciudad;
    if (!l.codigoPostal.isEmpty()) partes << l.codigoPostal;
    partes << u"México"_s;
    return partes.join(u", "_s);
}

// A fraccionamiento is not tagged as a neighbourhood by the street-map geocoder:
// it shows only in the display name.
QJsonObject direccionCalles(const LugarDemo& l) {
    QJsonObject a{{u"road"_s, l.calle},          {u"city"_s, l.ciudad},          {u"state"_s, l.estado},
                  {u"postcode"_s, l.codigoPostal}, {u"country"_s, u"México"_s}, {u"country_code"_s, u"mx"_s}};
    // A missing number or neighbourhood leaves its key out instead of giving an empty string.
    if (!l.numero.isEmpty()) a.insert(u"house_number"_s, l.numero);
    if (!l.colonia.isEmpty() && l.zona == Zona::Colonia) a.insert(u"suburb"_s, l.colonia);
    if (!l.colonia.isEmpty() && l.zona == Zona::Barrio) a.insert(u"neighbourhood"_s, l.colonia);
    return a;
}

// Latitude and longitude are strings with seven decimals, so 19.4326 is written "19.4326000".
QJsonObject lugarCalles(const LugarDemo& l) {
    return QJsonObject{{u"place_id"_s, l.id},
                       {u"lat"_s, QString::number(l.lat, 'f', 7)},
                       {u"lon"_s, QString::number(l.lng, 'f', 7)},
                       {u"name"_s, l.nombre},
                       {u"display_name"_s, nombreCalles(l)},
                       {u"address"_s, direccionCalles(l)}};
}

// "country:mx|country:us": the countries asked for, lower case; empty: any.
QStringList paises(const QString& components) {
    QStringList out;
    for (const QString& filtro : components.split(u'|', Qt::SkipEmptyParts)) {
        // Filters that are not exactly a "country" and a value are skipped, so "postal_code:06000"
        // alone leaves the list empty and restricts nothing.
        const QStringList kv = filtro.split(u':');
        if (kv.size() == 2 && kv[0].trimmed() == u"country"_s) out << kv[1].trimmed().toLower();
    }
    return out;
}

}  // namespace

void registerPlacesRoutes(Router& router, const Settings& settings) {
    // Read once and copied into each maps handler, so the handlers don't depend on the lifetime of
    // settings, and a later change of the key does not reach them. No handler body has a co_await;
    // adding one would require the request reference and the captured key to outlive the
    // suspension.
    const QString clave = settings.value(u"COBALU_MAPS_KEY"_s);

    router.addRoute("GET", u"/maps/api/geocode/json"_s, [clave](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto no = negada(r, clave, u"results"_s)) co_return *no;
        const QStringList partes = r.queryValue(u"latlng"_s).split(u',');
        // Anything but two comma-separated parts leaves both values unset and ends in
        // INVALID_REQUEST, as a part that is not a number does.
        const std::optional<double> lat = partes.size() == 2 ? numero(partes[0]) : std::nullopt;
        const std::optional<double> lng = partes.size() == 2 ? numero(partes[1]) : std::nullopt;
        // The missing values are tested first, so the dereferences are reached only with both
        // present. The limits themselves, 90 and 180, are accepted.
        if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180) {
            co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"INVALID_REQUEST"_s},
                                                          {u"error_message"_s, u"Invalid request. Invalid 'latlng' parameter."_s},
                                                          {u"results"_s, QJsonArray()}});
        }
        // Uses the default radius of 3000 m; a valid point farther than that from each place gives
        // ZERO_RESULTS instead of a distant address.
        const std::optional<LugarDemo> l = Gazetteer::cercano(*lat, *lng);
        if (!l) co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}, {u"results"_s, QJsonArray()}});
        const QJsonObject resultado{{u"address_components"_s, componentes(*l)},
                                    {u"formatted_address"_s, l->direccionCompleta()},
                                    {u"geometry"_s, geometria(*l)},
                                    {u"place_id"_s, l->id},
                                    {u"types"_s, QJsonArray::fromStringList(tiposLugar(*l))}};
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"OK"_s}, {u"results"_s, QJsonArray{resultado}}});
    });

    router.addRoute("GET", u"/maps/api/place/autocomplete/json"_s, [clave](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto no = negada(r, clave, u"predictions"_s)) co_return *no;
        const QString input = r.queryValue(u"input"_s);
        // Only blank input is invalid. Text such as "--" passes, yields no words in buscar and
        // ends as ZERO_RESULTS.
        if (input.trimmed().isEmpty()) {
            co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"INVALID_REQUEST"_s}, {u"predictions"_s, QJsonArray()}});
        }
        const QStringList filtro = paises(r.queryValue(u"components"_s));
        QJsonArray predicciones;
        // The demo places are all in Mexico, so a country filter without "mx" skips the search and
        // answers ZERO_RESULTS.
        if (filtro.isEmpty() || filtro.contains(u"mx"_s)) {
            for (const LugarDemo& l : Gazetteer::buscar(input)) {
                // A landmark shows its name first and moves its street to the second text:
                // "Mercado La Candelilla", then "Av. del Carmen Alto 210, La Candelilla, Ciudad de
                // México, CDMX, México". A plain address leads with its street and number.
                const QString principal = l.nombre.isEmpty() ? l.calleNumero() : l.nombre;
                QStringList resto;
                if (!l.nombre.isEmpty()) resto << l.calleNumero();
                if (!l.colonia.isEmpty()) resto << l.colonia;
                resto << l.ciudad << l.estadoCorto << u"México"_s;
                const QString secundario = resto.join(u", "_s);
                predicciones.append(QJsonObject{
                    {u"description"_s, principal + u", "_s + secundario},
                    {u"place_id"_s, l.id},
                    {u"structured_formatting"_s, QJsonObject{{u"main_text"_s, principal}, {u"secondary_text"_s, secundario}}},
                    {u"types"_s, QJsonArray::fromStringList(tiposLugar(l) << u"geocode"_s)}});
            }
        }
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, predicciones.isEmpty() ? u"ZERO_RESULTS"_s : u"OK"_s},
                                                      {u"predictions"_s, predicciones}});
    });

    router.addRoute("GET", u"/maps/api/place/details/json"_s, [clave](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto no = negada(r, clave, QString())) co_return *no;
        const QString id = r.queryValue(u"place_id"_s);
        if (id.isEmpty()) co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"INVALID_REQUEST"_s}});
        const std::optional<LugarDemo> l = Gazetteer::porId(id);
        if (!l) co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"NOT_FOUND"_s}});
        // The whole answer is built first, so the field filter below can pick by key. A plain
        // address uses its street and number as name, so that field is not empty.
        const QJsonObject completo{{u"address_components"_s, componentes(*l)},
                                   {u"formatted_address"_s, l->direccionCompleta()},
                                   {u"geometry"_s, geometria(*l)},
                                   {u"name"_s, l->nombre.isEmpty() ? l->calleNumero() : l->nombre},
                                   {u"place_id"_s, l->id},
                                   {u"types"_s, QJsonArray::fromStringList(tiposLugar(*l))}};
        // Only the fields asked for, when a list is given.
        QJsonObject resultado;
        const QStringList campos = r.queryValue(u"fields"_s).split(u',', Qt::SkipEmptyParts);
        if (campos.isEmpty()) {
            resultado = completo;
        } else {
            // Names are matched against the top-level keys, and unknown ones are ignored: "name,
            // geometry" returns those two, and a list of unknown names returns an empty result
            // with status OK.
            for (const QString& c : campos)
                if (completo.contains(c.trimmed())) resultado.insert(c.trimmed(), completo.value(c.trimmed()));
        }
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"OK"_s}, {u"result"_s, resultado}});
    });

    router.addRoute("GET", u"/nominatim/reverse"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        const std::optional<double> lat = numero(r.queryValue(u"lat"_s)), lng = numero(r.queryValue(u"lon"_s));
        // Here bad coordinates are an HTTP 400, whereas a valid point with no place nearby is a
        // 200 with an "error" text.
        if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180) {
            co_return paraCualquierOrigen(
                HttpResponse::json(400, QJsonObject{{u"error"_s, QJsonObject{{u"code"_s, 400}, {u"message"_s, u"Invalid coordinates"_s}}}}));
        }
        const std::optional<LugarDemo> l = Gazetteer::cercano(*lat, *lng);
        if (!l) co_return paraCualquierOrigen(HttpResponse::json(200, QJsonObject{{u"error"_s, u"Unable to geocode"_s}}));
        co_return paraCualquierOrigen(HttpResponse::json(200, lugarCalles(*l)));
    });

    router.addRoute("GET", u"/nominatim/search"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        const int pedido = r.queryValue(u"limit"_s).toInt();
        // A missing, non-numeric or negative limit becomes 10, and a large one such as 100 is cut
        // to 40.
        const int limite = qBound(1, pedido > 0 ? pedido : 10, 40);
        QJsonArray lista;
        // An empty q finds nothing in buscar, so the answer is an empty array.
        for (const LugarDemo& l : Gazetteer::buscar(r.queryValue(u"q"_s), limite)) lista.append(lugarCalles(l));
        co_return paraCualquierOrigen(HttpResponse::json(200, lista));
    });
}

}  // namespace gateway
