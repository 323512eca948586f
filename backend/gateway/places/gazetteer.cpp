#include "backend/gateway/places/gazetteer.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace gateway {

namespace {

LugarDemo lugar(const char* id, const char* nombre, const char* calle, const char* numero, const char* colonia,
                const char* cp, double lat, double lng) {
    LugarDemo l;
    l.id = u"demo_"_s + QString::fromUtf8(id);
    l.nombre = QString::fromUtf8(nombre);
    l.calle = QString::fromUtf8(calle);
    l.numero = QString::fromUtf8(numero);
    l.colonia = QString::fromUtf8(colonia);
    l.codigoPostal = QString::fromUtf8(cp);
    l.lat = lat;
    l.lng = lng;
    return l;
}

// Lower case without accents, words split on anything that is not a letter or digit.
QStringList palabras(const QString& texto) {
    QString t = texto.normalized(QString::NormalizationForm_D);
    t.remove(QRegularExpression(u"\\p{Mn}"_s));
    return t.toLower().split(QRegularExpression(u"[^a-z0-9ñ]+"_s), Qt::SkipEmptyParts);
}

}  // namespace

QString LugarDemo::direccionCompleta() const {
    QStringList partes{calleNumero()};
    if (!colonia.isEmpty()) partes << u"Col. "_s + colonia;
    partes << (codigoPostal.isEmpty() ? ciudad : codigoPostal + u' ' + ciudad) << estadoCorto << u"México"_s;
    return partes.join(u", "_s);
}

const QList<LugarDemo>& Gazetteer::lugares() {
    static const QList<LugarDemo> l{
        lugar("reforma100", "Taquería Demo", "Av. Reforma", "100", "Centro", "06000", 19.4326, -99.1332),
        lugar("madero12", "", "Francisco I. Madero", "12", "Centro", "06000", 19.4338, -99.1381),
        lugar("bolivar45", "", "Bolívar", "45", "Centro", "06000", 19.4306, -99.1393),
        lugar("hidalgo123", "", "Av. Hidalgo", "123", "Guerrero", "06300", 19.4369, -99.1440),
        lugar("juarez12", "Parque Alameda", "Av. Juárez", "12", "Juárez", "06600", 19.4352, -99.1440),
        lugar("orizaba8", "", "Orizaba", "8", "Roma Norte", "06700", 19.4192, -99.1596),
        lugar("durango200", "Farmacia Roma", "Durango", "200", "Roma Norte", "06700", 19.4213, -99.1625),
        lugar("amsterdam55", "", "Ámsterdam", "55", "Hipódromo", "06100", 19.4122, -99.1712),
        lugar("insurgentes300", "Mercado Insurgentes", "Av. Insurgentes Sur", "300", "Roma Sur", "06760", 19.4078,
              -99.1680),
        lugar("revolucion1500", "", "Av. Revolución", "1500", "San Ángel", "01000", 19.3465, -99.1890),
    };
    return l;
}

std::optional<LugarDemo> Gazetteer::porId(const QString& id) {
    for (const LugarDemo& l : lugares())
        if (l.id == id) return l;
    return std::nullopt;
}

double Gazetteer::distanciaMetros(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kRadio = 6371000.0;
    constexpr double kGrado = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * kGrado, dLng = (lng2 - lng1) * kGrado;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kGrado) * std::cos(lat2 * kGrado) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kRadio * std::asin(std::sqrt(std::min(1.0, a)));
}

std::optional<LugarDemo> Gazetteer::cercano(double lat, double lng, double radioMetros) {
    std::optional<LugarDemo> mejor;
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
    if (buscadas.isEmpty()) return out;
    for (const LugarDemo& l : lugares()) {
        const QStringList propias =
            palabras(QStringList{l.nombre, l.calle, l.numero, l.colonia, l.codigoPostal, l.ciudad, l.estadoCorto}.join(u' '));
        const bool todas = std::all_of(buscadas.begin(), buscadas.end(), [&](const QString& b) {
            return std::any_of(propias.begin(), propias.end(), [&](const QString& p) { return p.startsWith(b); });
        });
        if (todas) out << l;
        if (out.size() >= limite) break;
    }
    return out;
}

}  // namespace gateway
