#pragma once
// A full-screen map on which the business is placed under a pin fixed at the
// centre; the point is looked up when the map rests. Ends with the point and its
// address ("Confirmar Ubicación") or with nothing (back).

#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "presentation/widgets/map/slippy_map_view.h"

class GeocodingService;
class MapCenterPin;
class MapaAjustarPinProvider;
class QFrame;
class QLabel;
class QPushButton;

class MapaAjustarPinScreen : public QWidget {
    Q_OBJECT
public:
    // abrirBuscador: shows the address search and gives its result (or none).
    MapaAjustarPinScreen(MapPoint inicio, GeocodingService& geocoding, QString tileTemplate,
                         std::function<QCoro::Task<std::optional<QJsonObject>>()> abrirBuscador, QWidget* parent = nullptr);
    ~MapaAjustarPinScreen() override;

    SlippyMapView* mapa() const { return mapa_; }
    MapaAjustarPinProvider& provider() const { return *provider_; }
    MapCenterPin* pin() const { return pin_; }
    QCoro::Task<> usarUbicacionActual();
    QCoro::Task<> abrirBuscador();
    void confirmarUbicacion();

signals:
    // The result map, or none for the back button.
    void terminado(std::optional<QJsonObject> resultado);

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void render();
    void colocar();

    MapaAjustarPinProvider* provider_;
    std::function<QCoro::Task<std::optional<QJsonObject>>()> buscador_;
    SlippyMapView* mapa_;
    MapCenterPin* pin_;
    QWidget* barra_;
    QLabel* barraTexto_;
    QWidget* controles_;
    QPushButton* gps_;
    QFrame* tarjeta_;
    QLabel* tarjetaTitulo_;
    QLabel* tarjetaSubtitulo_;
    bool primerCuadro_ = true;
};
