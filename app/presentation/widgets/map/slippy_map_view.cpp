/*
 * Draws a tiled map around a centre and a zoom, and lets the user drag, wheel and tap it. Camera
 * changes end in setCamera(), which stores the position and asks for a repaint; moveTo() also
 * announces it. paintEvent() works out the tiles in view, draws those already held and requests
 * the others, and each picture that arrives triggers another repaint. Moves by hand emit
 * cameraMoveStarted, then cameraMoved, then cameraIdle, so listeners can wait for the end before
 * doing costly work.
 */
#include "presentation/widgets/map/slippy_map_view.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

#include "core/theme/app_palette.h"

namespace {
constexpr double kTile = MapTiles::kTile;
// One key names a tile in tiles_, pending_ and failed_ alike.
QString tileKey(int z, int x, int y) { return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y); }
}  // namespace

SlippyMapView::SlippyMapView(QWidget* parent)
    : QWidget(parent), network_(new QNetworkAccessManager(this)), template_(QString::fromLatin1(kDefaultTiles)) {
    setMouseTracking(false);
    setMinimumSize(40, 40);
}

SlippyMapView::~SlippyMapView() = default;

void SlippyMapView::setTileUrlTemplate(const QString& tmpl) {
    template_ = tmpl;
    tiles_.clear();
    // Tiles that failed under the previous template get another try with the new one.
    failed_.clear();
    update();
}

void SlippyMapView::setMarker(std::optional<MapPoint> marker) {
    marker_ = marker;
    update();
}

// Emits no signal, unlike moveTo(). Both the centre and the zoom are brought into range here, so
// callers may pass values outside it.
void SlippyMapView::setCamera(MapPoint center, double zoom) {
    center_ = center.normalized();
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    update();
}

void SlippyMapView::moveTo(MapPoint center, double zoom) {
    setCamera(center, zoom);
    emit cameraMoved(center_.lat, center_.lng);
}

QCoro::Task<> SlippyMapView::animateCamera(MapPoint target, double zoom, int durationMs) {
    // The widget can be destroyed while the coroutine is suspended; this guarded pointer is how it
    // finds out on resuming.
    QPointer<SlippyMapView> self(this);
    if (animation_) animation_->stop();
    const MapPoint from = center_;
    const double fromZoom = zoom_;
    const MapPoint to = target.normalized();
    const double toZoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    auto* anim = new QVariantAnimation(this);
    animation_ = anim;
    anim->setDuration(std::max(1, durationMs));
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this, from, to, fromZoom, toZoom](const QVariant& v) {
        const double t = v.toDouble();
        moveTo(MapPoint{from.lat + (to.lat - from.lat) * t, from.lng + (to.lng - from.lng) * t},
               fromZoom + (toZoom - fromZoom) * t);
    });
    // Shared between the handler and the coroutine. Qt emits finished when an animation reaches
    // its end but not when stop() is called, so a move cut short leaves this false and ends
    // without cameraIdle.
    auto completa = std::make_shared<bool>(false);
    connect(anim, &QVariantAnimation::finished, this, [completa] { *completa = true; });
    emit cameraMoveStarted();
    // Deleted once stopped, whether it ran to the end or a newer move replaced it.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    // Wait for it to stop, not for its deletion: that waits on the event loop's deferred deletes.
    QPointer<QVariantAnimation> enCurso(anim);
    // stateChanged reports other changes too, so the state is tested again after each wake-up; a
    // deleted animation also ends the loop.
    while (enCurso && enCurso->state() != QAbstractAnimation::Stopped)
        co_await qCoro(anim, &QAbstractAnimation::stateChanged);
    // self is tested first, because no member may be touched once the widget is gone.
    if (!self || !*completa) co_return;
    // Lands on the exact target, free of any rounding in the interpolated steps.
    moveTo(to, toZoom);
    emit cameraIdle();
}

// Steps to whole levels: from 14.3 zooming in goes to 15 and zooming out to 14, while from 14 they
// go to 15 and 13. animateCamera() holds the result within the limits.
void SlippyMapView::zoomIn() { animateCamera(center_, std::floor(zoom_ + 1.0)); }
void SlippyMapView::zoomOut() { animateCamera(center_, std::ceil(zoom_ - 1.0)); }

void SlippyMapView::panBy(QPointF offset) {
    emit cameraMoveStarted();
    // The offset is how far the picture moves, so the centre moves the opposite way.
    const QPointF c = project(center_, zoom_) - offset;
    moveTo(unproject(c, zoom_), zoom_);
    emit cameraIdle();
}

void SlippyMapView::requestTile(int z, int x, int y) {
    const QString key = tileKey(z, x, y);
    // Every repaint asks again for the tiles it lacks, so those on their way or already failed are
    // turned away here. A failed tile stays blank until the template is set again.
    if (pending_.contains(key) || failed_.contains(key) || template_.isEmpty()) return;
    QString url = template_;
    url.replace(QStringLiteral("{z}"), QString::number(z))
        .replace(QStringLiteral("{x}"), QString::number(x))
        .replace(QStringLiteral("{y}"), QString::number(y));
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("CobaluMerkando/1.0"));
    // A stalled request ends as a failure after 8 seconds instead of staying in pending_.
    request.setTransferTimeout(8000);
    pending_.insert(key);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
        reply->deleteLater();
        pending_.remove(key);
        QPixmap pix;
        if (reply->error() == QNetworkReply::NoError && pix.loadFromData(reply->readAll())) {
            tiles_.insert(key, pix);
            // Bounds the memory used: past 400 pictures the whole store is emptied, and the
            // repaint below requests again the tiles in view.
            if (tiles_.size() > 400) tiles_.clear();
            update();
        } else {
            failed_.insert(key);
        }
    });
}

void SlippyMapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor fondo = palette().color(QPalette::AlternateBase);
    p.fillRect(rect(), fondo);

    // Tiles exist for whole levels only, so the level below is used and enlarged by a factor from
    // 1 up to 2. At zoom 14.5 the tiles of level 14 are drawn 1.41 times their size.
    const int z = static_cast<int>(std::floor(zoom_));
    const double scale = std::pow(2.0, zoom_ - z);
    const double size = kTile * scale;
    const QPointF c = project(center_, zoom_);
    const QPointF topLeft = c - QPointF(width() / 2.0, height() / 2.0);
    const int n = 1 << z;
    // floor() rounds down for negative positions too, where a plain cast would round towards zero
    // and miss a column to the left of the world's edge.
    const int x0 = static_cast<int>(std::floor(topLeft.x() / size));
    const int y0 = static_cast<int>(std::floor(topLeft.y() / size));
    const int x1 = static_cast<int>(std::floor((topLeft.x() + width()) / size));
    const int y1 = static_cast<int>(std::floor((topLeft.y() + height()) / size));
    // A faint grid where tiles are missing, so a drag is still visible.
    p.setPen(QPen(fondo.darker(108), 1));
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const QRectF target(tx * size - topLeft.x(), ty * size - topLeft.y(), size, size);
            // The world does not repeat vertically, so rows beyond the top or bottom stay
            // background.
            if (ty < 0 || ty >= n) continue;
            // Columns do repeat. At level 2 there are 4 of them, and column -1 becomes (-1 + 4) %
            // 4 = 3; the added n is needed because % keeps the sign in C++. The target rectangle
            // still uses tx, so the copy appears where it belongs.
            const int wx = ((tx % n) + n) % n;
            const QString key = tileKey(z, wx, ty);
            const auto it = tiles_.constFind(key);
            if (it != tiles_.constEnd()) {
                p.drawPixmap(target, *it, QRectF(0, 0, it->width(), it->height()));
            } else {
                p.drawRect(target);
                requestTile(z, wx, ty);
            }
        }
    }
    if (marker_) {
        // This is the tip of the pin, and the shape rises 34 pixels from it whatever the zoom.
        const QPointF m = project(*marker_, zoom_) - topLeft;
        QPainterPath pin;
        pin.moveTo(m);
        pin.cubicTo(m + QPointF(-14, -16), m + QPointF(-12, -34), m + QPointF(0, -34));
        pin.cubicTo(m + QPointF(12, -34), m + QPointF(14, -16), m);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(AppPalette::kMapPin));
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(m + QPointF(0, -23), 4, 4);
    }
}

void SlippyMapView::mousePressEvent(QMouseEvent* e) {
    dragFrom_ = e->position();
    dragMoved_ = false;
    // Taking hold of the map halts a running animation, which would otherwise pull against the
    // drag.
    if (gestures_ && animation_) animation_->stop();
}

void SlippyMapView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragFrom_ || !gestures_) return;
    const QPointF delta = e->position() - *dragFrom_;
    // Movement under 3 pixels still counts as a tap. dragFrom_ is left alone until then, so slow
    // small steps add up and finally start the drag.
    if (!dragMoved_ && delta.manhattanLength() < 3) return;
    if (!dragMoved_) {
        dragMoved_ = true;
        emit cameraMoveStarted();
    }
    dragFrom_ = e->position();
    // Subtracting the movement from the centre keeps the grabbed point under the pointer.
    moveTo(unproject(project(center_, zoom_) - delta, zoom_), zoom_);
}

void SlippyMapView::mouseReleaseEvent(QMouseEvent* e) {
    // Read before the reset, since it decides whether this release ends a drag or is a tap. Taps
    // are reported even with gestures turned off.
    const bool moved = dragMoved_;
    dragFrom_.reset();
    dragMoved_ = false;
    if (moved) {
        emit cameraIdle();
        return;
    }
    emit tapped();
    emit tappedAt(pointAt(e->position()));
}

// The inverse of positionOf(): both measure from the widget's middle, where the camera's centre
// lies.
MapPoint SlippyMapView::pointAt(QPointF pos) const {
    const QPointF topLeft = project(center_, zoom_) - QPointF(width() / 2.0, height() / 2.0);
    return unproject(topLeft + pos, zoom_);
}

QPointF SlippyMapView::positionOf(MapPoint p) const {
    return project(p, zoom_) - project(center_, zoom_) + QPointF(width() / 2.0, height() / 2.0);
}

void SlippyMapView::wheelEvent(QWheelEvent* e) {
    if (!gestures_) return;
    // A usual wheel notch reports 120, which makes half a zoom level; finer devices give
    // proportionally less. A purely horizontal scroll gives 0 and is ignored.
    const double step = e->angleDelta().y() / 120.0 * 0.5;
    if (step == 0) return;
    emit cameraMoveStarted();
    // The centre stays put, so the zoom is around the middle of the map and not around the
    // pointer.
    moveTo(center_, zoom_ + step);
    emit cameraIdle();
}
