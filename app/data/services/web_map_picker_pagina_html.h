#pragma once
// The self-contained map page of a pick: the search bar, the customer badge, the
// map with the business marker and a draggable delivery pin, and the bottom panel
// that confirms the point to the loopback server.

#include <QtCore/QString>

#include "data/services/web_map_picker_solicitud.h"

class WebMapPickerPaginaHtml {
public:
    // `biblioteca` is the folder of the map library's leaflet.css and leaflet.js,
    // `teselas` the tile template, `geocodificador` the street-map geocoder's base.
    static QString generar(const WebMapPickerPagina& pagina, quint16 puerto, const QString& secreto,
                           const QString& biblioteca, const QString& teselas, const QString& geocodificador);
    // Text for HTML, and for a single-quoted script string inside HTML.
    static QString html(const QString& texto);
    static QString textoScript(const QString& texto);
    // The shortest decimal form that reads back as the same double.
    static QString numero(double v);
};
