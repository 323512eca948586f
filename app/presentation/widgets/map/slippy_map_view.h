#pragma once
// A map of square web-Mercator tiles fetched from a tile address (a setting, with
// {z}, {x} and {y}), painted by hand. Tiles that do not load leave the plain
// background, so the map keeps working without a tile server. The camera reports
// move-started, each move and idle, like the map views of the phone platforms.

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/utils/map_tiles.h"

class QNetworkAccessManager;
class QVariantAnimation;


class SlippyMapView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDefaultTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";

    explicit SlippyMapView(QWidget* parent = nullptr);
    ~SlippyMapView() override;

    void setTileUrlTemplate(const QString& tmpl);
    const QString& tileUrlTemplate() const { return template_; }
    void setGesturesEnabled(bool enabled) { gestures_ = enabled; }
    void setMarker(std::optional<MapPoint> marker);

    MapPoint center() const { return center_; }
    double zoom() const { return zoom_; }
    // Jumps without camera events.
    void setCamera(MapPoint center, double zoom);
    // Moves the camera over a short animation; completes when it rests.
    QCoro::Task<> animateCamera(MapPoint target, double zoom, int durationMs = 350);
    void zoomIn();
    void zoomOut();
    // Drags the camera by a screen offset, as a finger would (started, moves, idle).
    void panBy(QPointF offset);
    // The map point under a widget position, and the widget position of a point.
    MapPoint pointAt(QPointF pos) const;
    QPointF positionOf(MapPoint p) const;

    static constexpr double kMinZoom = 2;
    static constexpr double kMaxZoom = 19;
    // World pixel of a point at a zoom (256-pixel tiles), and back.
    static QPointF project(MapPoint p, double zoom) { return MapTiles::project(p, zoom); }
    static MapPoint unproject(QPointF world, double zoom) { return MapTiles::unproject(world, zoom); }

signals:
    void cameraMoveStarted();
    void cameraMoved(double lat, double lng);
    void cameraIdle();
    void tapped();
    void tappedAt(MapPoint point);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void requestTile(int z, int x, int y);
    void moveTo(MapPoint center, double zoom);

    QNetworkAccessManager* network_;
    QString template_;
    MapPoint center_;
    double zoom_ = 15;
    bool gestures_ = true;
    std::optional<MapPoint> marker_;
    QHash<QString, QPixmap> tiles_;
    QSet<QString> pending_;
    QSet<QString> failed_;
    std::optional<QPointF> dragFrom_;
    bool dragMoved_ = false;
    QPointer<QVariantAnimation> animation_;
};
