#pragma once
// One map pick while it waits: what its page shows, and its ending, once, with a
// point (confirmar) or with none (cancelar). An empty street or neighbourhood of
// a confirmed point is filled by reverse geocoding.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "data/services/web_map_picker_result.h"

class GeocodingService;

struct WebMapPickerPagina {
    QString negocio;
    QString cliente;
    QString telefono;
    double negocioLat = 0, negocioLng = 0;
    double centroLat = 0, centroLng = 0;
    bool pinInicial = false;  // both initial coordinates were given
    // "Tel: " + phone and the customer's name, the present ones joined by " • "; empty without both.
    QString insignia() const;
};

class WebMapPickerSolicitud : public QObject {
    Q_OBJECT
public:
    WebMapPickerSolicitud(WebMapPickerPagina pagina, GeocodingService* geocoding, QObject* parent = nullptr);

    const WebMapPickerPagina& pagina() const { return pagina_; }
    bool pendiente() const { return pendiente_; }
    const std::optional<WebMapPickerResult>& resultado() const { return resultado_; }

    // Completes the pick with the point; a later call changes nothing.
    QCoro::Task<> confirmar(double lat, double lng, QString calle, QString colonia);
    void cancelar();

signals:
    void terminada();

private:
    void terminar(std::optional<WebMapPickerResult> r);

    WebMapPickerPagina pagina_;
    GeocodingService* geocoding_;
    bool pendiente_ = true;
    bool confirmando_ = false;
    std::optional<WebMapPickerResult> resultado_;
};
