/*
 * Looks up places and addresses over HTTP and returns them as JSON objects or as a geocoded
 * address. Every lookup builds its query as a list of parameters, which conRuta encodes onto the
 * service's base address. Failures do not reach the caller as exceptions: they end as an empty
 * list or as none. reverseGeocode asks the Google service first and hands the same coordinates to
 * nominatim when that gives no address.
 */
#include "data/services/geocoding_service.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "backendkit/http_client.h"
#include "backendkit/qt_http_client.h"

using namespace Qt::StringLiterals;

namespace {

// The key is written into the address without encoding, so it must be fixed text of this code;
// only the value is encoded.
struct Parametro {
    QString clave;
    QString valor;
    // Written as it is: a coordinate pair or a fixed filter, never a text of the user.
    bool literal = false;
};
using Consulta = QList<Parametro>;

// Other values are URI-component encoded, so a typed "&", "=", "+" or "," stays inside its value.
QUrl conRuta(const QUrl& base, const QString& path, const Consulta& query) {
    QUrl url = base;
    QString p = url.path();
    // The paths passed in begin with a slash, so one at the end of the base would double it.
    if (p.endsWith(u'/')) p.chop(1);
    url.setPath(p + path);
    QStringList partes;
    // The last argument lists characters left unencoded: a literal value keeps its commas and
    // colons, as in "country:mx", while a typed "a,b" becomes "a%2Cb".
    for (const Parametro& q : query)
        partes << q.clave + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(q.valor, q.literal ? ",:" : "!*'()"));
    url.setQuery(partes.join(u'&'), QUrl::TolerantMode);
    return url;
}

// The shortest decimal that reads back as the same double (19.432608, -99.133208), never in exponent form.
QString numeroTexto(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

// True when the object's "types" holds at least one of the given names; their order does not
// matter. A missing list counts as empty.
bool tieneTipo(const QJsonObject& o, std::initializer_list<const char*> tipos) {
    const QJsonArray types = o.value("types"_L1).toArray();
    for (const QJsonValue& t : types)
        for (const char* buscado : tipos)
            if (t.toString() == QLatin1String(buscado)) return true;
    return false;
}

}  // namespace

GeocodingService::Settings GeocodingService::settingsFrom(const QHash<QString, QString>& config) {
    Settings s;
    // An empty or absent base leaves the value that Settings starts with, whereas the key and the
    // contact are copied even when empty.
    if (!config.value(u"MAPS_API_BASE"_s).isEmpty()) s.mapsBase = QUrl(config.value(u"MAPS_API_BASE"_s));
    if (!config.value(u"NOMINATIM_BASE"_s).isEmpty()) s.nominatimBase = QUrl(config.value(u"NOMINATIM_BASE"_s));
    s.apiKey = config.value(u"MAPS_API_KEY"_s);
    s.contactoEmail = config.value(u"NOMINATIM_CONTACT_EMAIL"_s);
    return s;
}

GeocodingService::GeocodingService(Settings settings, std::shared_ptr<backendkit::HttpClient> http)
    : settings_(std::move(settings)), http_(http ? std::move(http) : std::make_shared<backendkit::QtHttpClient>()) {}

// The text is taken by value so that it lives as long as the coroutine. No matches, an error
// status and a failed request all give an empty list.
QCoro::Task<QList<QJsonObject>> GeocodingService::buscarLugares(QString texto) {
    QList<QJsonObject> out;
    try {
        Consulta q;
        q.append({u"input"_s, texto});
        q.append({u"key"_s, settings_.apiKey});
        q.append({u"components"_s, u"country:mx"_s, true});
        q.append({u"language"_s, u"es"_s});
        backendkit::HttpRequest request;
        request.url = conRuta(settings_.mapsBase, u"/maps/api/place/autocomplete/json"_s, q);
        request.timeout = settings_.timeout;
        const backendkit::HttpResponse reply = co_await http_->send(std::move(request));
        if (reply.status != 200) co_return out;
        // A body that is not valid JSON parses to an empty document, so the loop runs zero times
        // instead of throwing.
        for (const QJsonValue& v : QJsonDocument::fromJson(reply.body).object().value("predictions"_L1).toArray())
            out.append(v.toObject());
    } catch (const std::exception& e) {
        qDebug().noquote() << "Excepción en buscarLugares: " + QString::fromUtf8(e.what());
    }
    co_return out;
}

QCoro::Task<std::optional<QJsonObject>> GeocodingService::obtenerDetalleLugar(QString placeId) {
    try {
        Consulta q;
        q.append({u"place_id"_s, placeId});
        // Literal, since the commas separate field names and are sent as they are.
        q.append({u"fields"_s, u"name,formatted_address,geometry,address_components"_s, true});
        q.append({u"key"_s, settings_.apiKey});
        q.append({u"language"_s, u"es"_s});
        backendkit::HttpRequest request;
        request.url = conRuta(settings_.mapsBase, u"/maps/api/place/details/json"_s, q);
        request.timeout = settings_.timeout;
        const backendkit::HttpResponse reply = co_await http_->send(std::move(request));
        if (reply.status != 200) co_return std::nullopt;
        // The answer's own status text is not read; a missing "result" is what tells that there is
        // no place.
        const QJsonValue result = QJsonDocument::fromJson(reply.body).object().value("result"_L1);
        if (!result.isObject()) co_return std::nullopt;
        co_return result.toObject();
    } catch (const std::exception& e) {
        qDebug().noquote() << "Excepción en obtenerDetalleLugar: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// Returns from inside the try only with an "OK" answer that has results. An HTTP error, another
// status, an empty list or an exception falls through to Nominatim at the end.
QCoro::Task<std::optional<DireccionGeocodificada>> GeocodingService::reverseGeocode(double latitud, double longitud) {
    try {
        Consulta q;
        // Gives for example latlng=19.432608,-99.133208, with the comma unencoded.
        q.append({u"latlng"_s, numeroTexto(latitud) + u',' + numeroTexto(longitud), true});
        q.append({u"key"_s, settings_.apiKey});
        q.append({u"language"_s, u"es"_s});
        backendkit::HttpRequest request;
        request.url = conRuta(settings_.mapsBase, u"/maps/api/geocode/json"_s, q);
        request.timeout = settings_.timeout;
        const backendkit::HttpResponse reply = co_await http_->send(std::move(request));
        if (reply.status != 200) {
            qDebug().noquote() << "Error en Geocoding API HTTP: " + QString::number(reply.status);
        } else {
            const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
            const QString status = body.value("status"_L1).toString();
            const QJsonArray results = body.value("results"_L1).toArray();
            if (status != u"OK"_s) {
                qDebug().noquote() << "Geocoding API status: " + status;
            } else if (!results.isEmpty()) {
                // The first result is the fallback; the loop replaces it with the first one that
                // is a street address or a building. With a route first and a street_address
                // second, the second is chosen.
                QJsonObject elegido = results.first().toObject();
                for (const QJsonValue& r : results) {
                    if (tieneTipo(r.toObject(), {"street_address", "premise", "subpremise"})) {
                        elegido = r.toObject();
                        break;
                    }
                }
                DireccionGeocodificada d = DireccionGeocodificada::fromGoogleGeocodingJson(elegido, latitud, longitud);
                // The chosen result may lack the neighbourhood while another result for the same
                // point has it, so the components of all results are searched. The first match in
                // the answer's order wins, whatever the order of the types listed.
                if (d.colonia.isEmpty()) {
                    for (const QJsonValue& r : results) {
                        for (const QJsonValue& c : r.toObject().value("address_components"_L1).toArray()) {
                            const QJsonObject comp = c.toObject();
                            const QString nombre = comp.value("long_name"_L1).toString().trimmed();
                            if (!nombre.isEmpty() && tieneTipo(comp, {"sublocality_level_1", "sublocality",
                                                                      "neighborhood", "sublocality_level_2"})) {
                                d.colonia = nombre;
                                break;
                            }
                        }
                        // The break above leaves just the component loop; this one ends the search
                        // over results.
                        if (!d.colonia.isEmpty()) break;
                    }
                }
                co_return d;
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << "Excepción en reverseGeocode Google: " + QString::fromUtf8(e.what()) +
                                  ". Intentando con Nominatim...";
    }
    // Stands after the handler because co_await is not allowed inside a catch, and so it serves
    // the failures without an exception as well.
    co_return co_await nominatim(latitud, longitud);
}

QCoro::Task<std::optional<DireccionGeocodificada>> GeocodingService::nominatim(double latitud, double longitud) {
    try {
        Consulta q;
        q.append({u"format"_s, u"jsonv2"_s});
        q.append({u"lat"_s, numeroTexto(latitud)});
        q.append({u"lon"_s, numeroTexto(longitud)});
        q.append({u"accept-language"_s, u"es"_s});
        backendkit::HttpRequest request;
        request.url = conRuta(settings_.nominatimBase, u"/reverse"_s, q);
        request.timeout = settings_.timeout;
        // Nominatim's usage policy asks for a User-Agent that identifies the application, hence
        // the name and contact here.
        request.headers.append({"User-Agent", ("CobaluMerkando/1.0 (" + settings_.contactoEmail + u')').toUtf8()});
        const backendkit::HttpResponse reply = co_await http_->send(std::move(request));
        if (reply.status != 200) co_return std::nullopt;
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        // Also covers a body that is not a JSON object, which parses to an empty one.
        if (body.isEmpty()) co_return std::nullopt;
        const QJsonObject a = body.value("address"_L1).toObject();
        // Returns the first non-empty value in the order given, so the order of keys is a
        // preference: with both "town" and "village" present, the town becomes the city.
        auto primero = [&](std::initializer_list<const char*> claves) {
            for (const char* k : claves) {
                const QString v = a.value(QLatin1String(k)).toString();
                if (a.contains(QLatin1String(k)) && !v.isEmpty()) return v;
            }
            return QString();
        };
        DireccionGeocodificada d;
        d.calle = primero({"road", "pedestrian", "street", "footway"});
        d.numero = primero({"house_number"});
        d.ciudad = primero({"city", "town", "village"});
        d.estado = primero({"state"});
        d.codigoPostal = primero({"postcode"});
        d.direccionFormateada = body.value("display_name"_L1).toString();
        // The neighbourhood is tried in three steps, each run only while it is still empty. The
        // later steps read d.ciudad and d.direccionFormateada, so those must be filled before this
        // point.
        d.colonia = primero({"suburb", "neighbourhood", "quarter", "subdivision", "hamlet"});
        if (d.colonia.isEmpty()) {
            const QString distrito = primero({"city_district"});
            const QString residencial = primero({"residential"});
            // A district or residential area that just repeats the city name is not taken as a
            // neighbourhood.
            if (!distrito.isEmpty() && distrito != d.ciudad) d.colonia = distrito;
            else if (!residencial.isEmpty() && residencial != d.ciudad) d.colonia = residencial;
        }
        if (d.colonia.isEmpty()) {
            // Last resort: reads the name after a neighbourhood word up to the next comma, so
            // "Calle 5, Col. Roma Norte, Ciudad de México" gives "Roma Norte". Being static, the
            // pattern is built once.
            static const QRegularExpression patron(
                u"(?:Colonia|Col\\.|Fraccionamiento|Fracc\\.|Barrio|Ejido)\\s+([^,]+)"_s,
                QRegularExpression::CaseInsensitiveOption);
            const auto m = patron.match(d.direccionFormateada);
            if (m.hasMatch()) d.colonia = m.captured(1).trimmed();
        }
        // The coordinates are the ones asked for, not those of the place Nominatim matched.
        d.latitud = latitud;
        d.longitud = longitud;
        co_return d;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
