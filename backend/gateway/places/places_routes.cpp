#include "backend/gateway/places/places_routes.h"

#include "backend/gateway/http/router.h"
#include "backend/gateway/places/gazetteer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QtGlobal>

#include <optional>

using namespace Qt::StringLiterals;

namespace gateway {

namespace {

QJsonObject componente(const QString& largo, const QString& corto, const QStringList& tipos) {
    return QJsonObject{{u"long_name"_s, largo}, {u"short_name"_s, corto}, {u"types"_s, QJsonArray::fromStringList(tipos)}};
}

QJsonArray componentes(const LugarDemo& l) {
    QJsonArray a;
    if (!l.numero.isEmpty()) a.append(componente(l.numero, l.numero, {u"street_number"_s}));
    a.append(componente(l.calle, l.calle, {u"route"_s}));
    if (!l.colonia.isEmpty())
        a.append(componente(l.colonia, l.colonia, {u"political"_s, u"sublocality"_s, u"sublocality_level_1"_s}));
    a.append(componente(l.ciudad, l.ciudad, {u"locality"_s, u"political"_s}));
    a.append(componente(l.estado, l.estadoCorto, {u"administrative_area_level_1"_s, u"political"_s}));
    a.append(componente(u"México"_s, u"MX"_s, {u"country"_s, u"political"_s}));
    if (!l.codigoPostal.isEmpty()) a.append(componente(l.codigoPostal, l.codigoPostal, {u"postal_code"_s}));
    return a;
}

QJsonObject geometria(const LugarDemo& l) {
    return QJsonObject{{u"location"_s, QJsonObject{{u"lat"_s, l.lat}, {u"lng"_s, l.lng}}},
                       {u"location_type"_s, u"ROOFTOP"_s}};
}

std::optional<double> numero(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<HttpResponse> sinClave(const HttpRequest& r) {
    if (!r.queryValue(u"key"_s).trimmed().isEmpty()) return std::nullopt;
    return HttpResponse::json(200, QJsonObject{{u"status"_s, u"REQUEST_DENIED"_s},
                                               {u"error_message"_s, u"You must use an API key to authenticate each request."_s}});
}

HttpResponse paraCualquierOrigen(HttpResponse r) {
    r.setHeader("Access-Control-Allow-Origin", "*");
    return r;
}

QJsonObject direccionCalles(const LugarDemo& l) {
    return QJsonObject{{u"house_number"_s, l.numero}, {u"road"_s, l.calle},     {u"suburb"_s, l.colonia},
                       {u"city"_s, l.ciudad},         {u"state"_s, l.estado},   {u"postcode"_s, l.codigoPostal},
                       {u"country"_s, u"México"_s},  {u"country_code"_s, u"mx"_s}};
}

}  // namespace

void registerPlacesRoutes(Router& router) {
    router.addRoute("GET", u"/maps/api/geocode/json"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto negado = sinClave(r)) co_return *negado;
        const QStringList partes = r.queryValue(u"latlng"_s).split(u',');
        const std::optional<double> lat = partes.size() == 2 ? numero(partes[0]) : std::nullopt;
        const std::optional<double> lng = partes.size() == 2 ? numero(partes[1]) : std::nullopt;
        if (!lat || !lng)
            co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"INVALID_REQUEST"_s}, {u"results"_s, QJsonArray()}});
        const std::optional<LugarDemo> l = Gazetteer::cercano(*lat, *lng);
        if (!l) co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}, {u"results"_s, QJsonArray()}});
        const QJsonObject resultado{{u"address_components"_s, componentes(*l)},
                                    {u"formatted_address"_s, l->direccionCompleta()},
                                    {u"geometry"_s, geometria(*l)},
                                    {u"place_id"_s, l->id},
                                    {u"types"_s, QJsonArray{u"street_address"_s}}};
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"OK"_s}, {u"results"_s, QJsonArray{resultado}}});
    });
    router.addRoute("GET", u"/maps/api/place/autocomplete/json"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto negado = sinClave(r)) co_return *negado;
        QJsonArray predicciones;
        for (const LugarDemo& l : Gazetteer::buscar(r.queryValue(u"input"_s))) {
            const QString principal = l.nombre.isEmpty() ? l.calleNumero() : l.nombre;
            const QString secundario = l.nombre.isEmpty() ? l.colonia + u", "_s + l.ciudad
                                                          : l.calleNumero() + u", "_s + l.colonia + u", "_s + l.ciudad;
            predicciones.append(QJsonObject{
                {u"description"_s, principal + u", "_s + secundario + u", "_s + l.estadoCorto + u", México"_s},
                {u"place_id"_s, l.id},
                {u"structured_formatting"_s, QJsonObject{{u"main_text"_s, principal}, {u"secondary_text"_s, secundario}}},
                {u"types"_s, QJsonArray{l.nombre.isEmpty() ? u"street_address"_s : u"establishment"_s}}});
        }
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, predicciones.isEmpty() ? u"ZERO_RESULTS"_s : u"OK"_s},
                                                      {u"predictions"_s, predicciones}});
    });
    router.addRoute("GET", u"/maps/api/place/details/json"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        if (auto negado = sinClave(r)) co_return *negado;
        const std::optional<LugarDemo> l = Gazetteer::porId(r.queryValue(u"place_id"_s));
        if (!l) co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"NOT_FOUND"_s}});
        const QJsonObject resultado{{u"address_components"_s, componentes(*l)},
                                    {u"formatted_address"_s, l->direccionCompleta()},
                                    {u"geometry"_s, geometria(*l)},
                                    {u"name"_s, l->nombre.isEmpty() ? l->calleNumero() : l->nombre}};
        co_return HttpResponse::json(200, QJsonObject{{u"status"_s, u"OK"_s}, {u"result"_s, resultado}});
    });
    router.addRoute("GET", u"/nominatim/reverse"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        const std::optional<double> lat = numero(r.queryValue(u"lat"_s)), lng = numero(r.queryValue(u"lon"_s));
        const std::optional<LugarDemo> l = lat && lng ? Gazetteer::cercano(*lat, *lng) : std::nullopt;
        if (!l) co_return paraCualquierOrigen(HttpResponse::json(200, QJsonObject{{u"error"_s, u"Unable to geocode"_s}}));
        co_return paraCualquierOrigen(HttpResponse::json(
            200, QJsonObject{{u"place_id"_s, l->id},
                             {u"lat"_s, QString::number(l->lat, 'f', 7)},
                             {u"lon"_s, QString::number(l->lng, 'f', 7)},
                             {u"name"_s, l->nombre},
                             {u"display_name"_s, l->direccionCompleta()},
                             {u"address"_s, direccionCalles(*l)}}));
    });
    router.addRoute("GET", u"/nominatim/search"_s, [](const HttpRequest& r) -> QCoro::Task<HttpResponse> {
        const int limite = qBound(1, r.queryValue(u"limit"_s).toInt() > 0 ? r.queryValue(u"limit"_s).toInt() : 10, 50);
        QJsonArray lista;
        for (const LugarDemo& l : Gazetteer::buscar(r.queryValue(u"q"_s), limite))
            lista.append(QJsonObject{{u"place_id"_s, l.id},
                                     {u"lat"_s, QString::number(l.lat, 'f', 7)},
                                     {u"lon"_s, QString::number(l.lng, 'f', 7)},
                                     {u"name"_s, l.nombre},
                                     {u"display_name"_s, l.direccionCompleta()},
                                     {u"address"_s, direccionCalles(l)}});
        co_return paraCualquierOrigen(HttpResponse::json(200, lista));
    });
}

}  // namespace gateway
