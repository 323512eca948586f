/*
 * Shows a photo in a scroll area and zooms by resizing the image widget inside it. zoom_ is the
 * single measure of scale, with 1 meaning the size of the viewport; ajustar() turns it into
 * pixels. Wheel, pinch and double click all go through setZoom(), which also moves the scroll
 * bars, while dragging moves only the bars.
 */
#include "presentation/screens/pedidos/visor_zoom_foto.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QNativeGestureEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "presentation/widgets/cobalu_cached_image.h"

using namespace Qt::StringLiterals;

VisorZoomFoto::VisorZoomFoto(const QString& url, QWidget* parent) : QScrollArea(parent) {
    setObjectName(u"visorZoomFoto"_s);
    setFrameShape(QFrame::NoFrame);
    // The image's size belongs to ajustar(); a resizable area would stretch it back to the
    // viewport and undo the zoom.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    CobaluCachedImage::Options o;
    o.imageUrl = url;
    o.radius = 12;
    o.contain = true;  // the whole photo, not cropped
    imagen_ = new CobaluCachedImage(o);
    imagen_->setObjectName(u"fotoCompleta"_s);
    setWidget(imagen_);
    ajustar();
}

void VisorZoomFoto::ajustar() {
    // Keeps each side at one pixel or more, even when the viewport has no size yet. A 400×300
    // viewport at zoom 2 gives an 800×600 image.
    const QSize base = viewport()->size().expandedTo(QSize(1, 1));
    imagen_->resize((QSizeF(base) * zoom_).toSize());
}

void VisorZoomFoto::setZoom(double factor, std::optional<QPoint> ancla) {
    const double nuevo = std::clamp(factor, 1.0, kMaxZoom);
    // At either limit a further step changes nothing, so the photo does not shift.
    if (std::fabs(nuevo - zoom_) < 1e-6) return;
    const QPoint a = ancla.value_or(viewport()->rect().center());
    // The photo point under the anchor, as a fraction of the photo.
    const QPointF enFoto(horizontalScrollBar()->value() + a.x(), verticalScrollBar()->value() + a.y());
    const QSizeF antes = imagen_->size();
    zoom_ = nuevo;
    // The resize comes before the bars are set, because their range depends on the image's size
    // and clamps the values.
    ajustar();
    const QSizeF despues = imagen_->size();
    const double fx = antes.width() > 0 ? despues.width() / antes.width() : 1;
    const double fy = antes.height() > 0 ? despues.height() / antes.height() : 1;
    // With the bar at 0, an anchor at x 100 and a width going from 400 to 800, the point moves to
    // 200, so the bar goes to 100 and the point stays under the pointer.
    horizontalScrollBar()->setValue(int(std::lround(enFoto.x() * fx - a.x())));
    verticalScrollBar()->setValue(int(std::lround(enFoto.y() * fy - a.y())));
    setCursor(zoom_ > 1.0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void VisorZoomFoto::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    ajustar();
}

bool VisorZoomFoto::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(event);
        // One wheel notch is 120 units; a finer device sending 60 gives half a step, a factor of
        // about 1.12.
        const double pasos = w->angleDelta().y() / 120.0;
        if (pasos != 0) setZoom(zoom_ * std::pow(1.25, pasos), w->position().toPoint());
        // Consumed even without a vertical step, so the wheel never scrolls the photo.
        return true;
    }
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change, not a total: 0.1 enlarges the current zoom by a tenth.
            setZoom(zoom_ * (1.0 + g->value()), g->position().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        setZoom(zoom_ > 1.0 ? 1.0 : 2.0, m->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && zoom_ > 1.0) {
            arrastre_ = m->position().toPoint();
            setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (arrastre_) {
            const QPoint d = m->position().toPoint() - *arrastre_;
            // The start point moves along with the pointer, so each event applies only the
            // distance since the last one.
            arrastre_ = m->position().toPoint();
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (arrastre_) {
            arrastre_.reset();
            setCursor(zoom_ > 1.0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
            return true;
        }
        break;
    default: break;
    }
    return QScrollArea::viewportEvent(event);
}
