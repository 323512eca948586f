/*
 * Reduces a geocoding result to address fields and formats them for display. Parsing fills what it
 * finds and leaves the rest empty, and the formatting methods fall back step by step: from street
 * and number to the formatted address to a fixed text, and from area details to coordinates.
 */
#include "domain/entities/direccion_geocodificada.h"

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

DireccionGeocodificada DireccionGeocodificada::fromGoogleGeocodingJson(const QJsonObject& result, double lat, double lng) {
    DireccionGeocodificada d;
    d.direccionFormateada = result.value(QStringLiteral("formatted_address")).toString();
    const QJsonArray components = result.value(QStringLiteral("address_components")).toArray();
    for (const QJsonValue& cv : components) {
        const QJsonObject c = cv.toObject();
        QStringList types;
        for (const QJsonValue& t : c.value(QStringLiteral("types")).toArray()) types << t.toString();
        const QString largo = c.value(QStringLiteral("long_name")).toString();
        const QString corto = c.value(QStringLiteral("short_name")).toString();
        const auto has = [&](const char* t) { return types.contains(QLatin1String(t)); };
        // A component can carry several types, so the order of these branches decides: the first
        // match takes it and later ones are not tried.
        if (has("route")) {
            d.calle = largo;
        } else if (has("street_number")) {
            d.numero = largo;
        } else if (has("sublocality_level_1") || has("sublocality") || has("neighborhood")) {
            // The first neighbourhood-like component wins; later ones do not overwrite it.
            if (d.colonia.isEmpty()) d.colonia = largo;
        } else if (has("postal_code")) {
            d.codigoPostal = largo;
        } else if (has("locality") || has("administrative_area_level_2")) {
            // Locality and second-level area share this field, so whichever comes first in the
            // array is kept.
            if (d.ciudad.isEmpty()) d.ciudad = largo;
        } else if (has("administrative_area_level_1")) {
            // Prefers the short form, falling back to the long name when it is empty.
            d.estado = corto.isEmpty() ? largo : corto;
        }
    }
    // The coordinates are the caller's own, not the ones inside the result.
    d.latitud = lat;
    d.longitud = lng;
    return d;
}

QString DireccionGeocodificada::calleNumero() const {
    if (!calle.isEmpty() && !numero.isEmpty()) return calle + QLatin1Char(' ') + numero;
    if (!calle.isEmpty()) return calle;
    // A number without a street gets a prefix, so 12 reads "Núm. 12".
    if (!numero.isEmpty()) return QStringLiteral("Núm. ") + numero;
    if (!direccionFormateada.isEmpty()) return direccionFormateada;
    return QStringLiteral("Ubicación seleccionada");
}

QString DireccionGeocodificada::subtituloUbicacion() const {
    QStringList parts;
    if (!colonia.isEmpty()) parts << QStringLiteral("Col. ") + colonia;
    if (!ciudad.isEmpty()) parts << ciudad;
    if (!estado.isEmpty()) parts << estado;
    if (!codigoPostal.isEmpty()) parts << QStringLiteral("C.P. ") + codigoPostal;
    // With no area detail at all, the coordinates are shown with four decimals, so 19.43261
    // becomes 19.4326.
    if (parts.isEmpty())
        return QStringLiteral("Coordenadas: ") + QString::number(latitud, 'f', 4) + QStringLiteral(", ")
            + QString::number(longitud, 'f', 4);
    return parts.join(QStringLiteral(", "));
}

QString DireccionGeocodificada::direccionFormulario() const {
    const QString linea = calleNumero();
    // This text must match the last fallback of calleNumero() exactly; if one changes alone, the
    // placeholder ends up in the form as if it were a street.
    if (!linea.isEmpty() && linea != QStringLiteral("Ubicación seleccionada"))
        return linea + QStringLiteral(", ") + subtituloUbicacion();
    if (!direccionFormateada.isEmpty()) return direccionFormateada;
    return subtituloUbicacion();
}
