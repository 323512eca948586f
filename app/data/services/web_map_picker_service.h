#pragma once
// Lets the cashier drop a pin for a delivery customer on a map page: one pick at
// a time (a newer pick, cancel or 360 s without an answer end the waiting one
// with none). The page is shown by the presenter installed (the program's: the
// loopback server and the external browser); without one a pick ends with none
// at once.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

#include "data/services/web_map_picker_result.h"
#include "data/services/web_map_picker_servidor.h"

class GeocodingService;
class WebMapPickerSolicitud;

class WebMapPickerService {
public:
    // Shows the page of a pick; the page ends it through the pick and closes
    // itself when the pick ends (terminada).
    using Presentador = std::function<void(WebMapPickerSolicitud*)>;

    static void configurar(GeocodingService* geocoding, Presentador presentador);
    // Serves each pick on its own loopback server and opens its page in the
    // external browser; a pick whose server cannot start or whose browser cannot
    // be opened ends with none.
    static Presentador navegadorExterno(GeocodingService* geocoding, WebMapPickerServidor::Recursos recursos);
    // The longest wait for the page's answer (360 s).
    static void setLimite(std::chrono::milliseconds limite);

    static QCoro::Task<std::optional<WebMapPickerResult>> pickLocation(QString negocio, QString cliente, QString telefono,
                                                                       std::optional<double> latInicial,
                                                                       std::optional<double> lngInicial, double latNegocio,
                                                                       double lngNegocio);
    static void cancel();
    // The pick waiting now, or none.
    static WebMapPickerSolicitud* actual();
};
