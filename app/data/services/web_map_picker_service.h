#pragma once
// Lets the cashier drop a pin for a delivery customer on an in-app map page:
// one pick at a time (a newer pick or cancel ends the waiting one with none).
// The page is shown by the presenter the interface installs; without one a pick
// ends with none at once.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "data/services/web_map_picker_result.h"

class GeocodingService;
class WebMapPickerSolicitud;

class WebMapPickerService {
public:
    // Shows the page of a pick; the page ends it through the pick and closes
    // itself when the pick ends (terminada).
    using Presentador = std::function<void(WebMapPickerSolicitud*)>;

    static void configurar(GeocodingService* geocoding, Presentador presentador);

    static QCoro::Task<std::optional<WebMapPickerResult>> pickLocation(QString negocio, QString cliente, QString telefono,
                                                                       std::optional<double> latInicial,
                                                                       std::optional<double> lngInicial, double latNegocio,
                                                                       double lngNegocio);
    static void cancel();
    // The pick waiting now, or none.
    static WebMapPickerSolicitud* actual();
};
