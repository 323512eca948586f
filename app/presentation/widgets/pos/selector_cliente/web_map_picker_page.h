#pragma once
// The map page of a customer's map pick: the business marker, the customer's
// badge, a search, and a pin at the map's centre (a tap moves the map there).
// The pinned point is looked up when the map rests; "Confirmar Ubicación en POS"
// ends the pick with it, "Cancelar" or going back with none. The page closes
// itself when its pick ends, whoever ended it.

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/utils/map_tiles.h"

class GeocodingService;
class MapCenterPin;
class MapaAjustarPinProvider;
class QLabel;
class QPushButton;
class SlippyMapView;
class WebMapPickerSolicitud;

class WebMapPickerPage : public QWidget {
    Q_OBJECT
public:
    using AbrirBuscador = std::function<QCoro::Task<std::optional<QJsonObject>>()>;

    WebMapPickerPage(WebMapPickerSolicitud& solicitud, GeocodingService& geocoding, QString tileTemplate,
                     AbrirBuscador buscador = {}, QWidget* parent = nullptr);
    ~WebMapPickerPage() override;

    // Installs the presenter that pushes this page for every pick.
    static void instalar();

    SlippyMapView* mapa() const { return mapa_; }
    MapaAjustarPinProvider& provider() const { return *provider_; }
    bool fijado() const { return fijado_; }
    void fijar(MapPoint punto);
    QCoro::Task<> confirmar();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void render();
    void colocar();
    QCoro::Task<> buscar();

    QPointer<WebMapPickerSolicitud> solicitud_;
    MapaAjustarPinProvider* provider_;
    AbrirBuscador buscador_;
    SlippyMapView* mapa_;
    MapCenterPin* pin_;
    QLabel* negocio_;
    QWidget* barra_;
    QLabel* insignia_;
    QLabel* pista_;
    QWidget* panel_;
    QLabel* titulo_;
    QLabel* colonia_;
    QLabel* coordenadas_;
    QPushButton* confirmar_;
    bool fijado_ = false;
    bool enviando_ = false;
};
