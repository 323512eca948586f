/*
 * Shows one pixmap in a graphics scene and expresses its scale as the fit scale times a zoom.
 * Wheel, double click and pinch all lead to acercar, which limits the zoom and sets the transform,
 * while ajustar goes back to the whole picture. Both share tocado_: acercar sets it, ajustar
 * clears it, and the resize and show handlers read it to decide whether to fit again.
 */
#include "presentation/screens/erp/widgets/visor_comprobante.h"

#include <QtGui/QNativeGestureEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGestureEvent>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QPinchGesture>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The photo with curved corners, about 3 % of its short side.
QPixmap redondeada(const QImage& imagen) {
    // A null image gives a null pixmap, whose empty bounds make escalaAjuste fall back to 1.
    if (imagen.isNull()) return {};
    QPixmap out(imagen.size());
    // A new pixmap holds undefined pixels, and the clip leaves the corners undrawn, so they must
    // be cleared first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1000 x 600 image gets 600 * 0.03 = 18; a 100 x 80 one would get 2.4 and is raised to 4.
    const qreal radio = std::max<qreal>(4, std::min(imagen.width(), imagen.height()) * 0.03);
    QPainterPath borde;
    borde.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(imagen.size())), radio, radio);
    p.setClipPath(borde);
    p.drawImage(QPoint(0, 0), imagen);
    return out;
}

}  // namespace

VisorComprobante::VisorComprobante(const QImage& imagen, QWidget* parent) : QGraphicsView(parent) {
    setObjectName(QStringLiteral("visorComprobante"));
    setFrameShape(QFrame::NoFrame);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);
    viewport()->grabGesture(Qt::PinchGesture);
    auto* escena = new QGraphicsScene(this);
    foto_ = escena->addPixmap(redondeada(imagen));
    foto_->setTransformationMode(Qt::SmoothTransformation);
    setScene(escena);
}

double VisorComprobante::escalaAjuste() const {
    const QRectF r = foto_->boundingRect();
    const QSize v = viewport()->size();
    // Avoids dividing by zero when there is no picture or the viewport has no area yet.
    if (r.isEmpty() || v.isEmpty()) return 1.0;
    // The smaller ratio fits both sides: 2000 x 1000 in a 500 x 500 viewport gives min(0.25, 0.5)
    // = 0.25.
    return std::min(v.width() / r.width(), v.height() / r.height());
}

double VisorComprobante::zoom() const { return transform().m11() / escalaAjuste(); }

void VisorComprobante::ajustar() {
    tocado_ = false;
    const double s = escalaAjuste();
    setTransform(QTransform::fromScale(s, s));
    centerOn(foto_);
}

void VisorComprobante::acercar(double factor, std::optional<QPoint> centro) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0)) return;
    const double actual = zoom();
    const double nuevo = std::clamp(actual * factor, 1.0, kZoomMaximo);
    // At a limit nothing moves and tocado_ keeps its value, so zooming out on a fitted picture
    // does not stop later refits.
    if (std::abs(nuevo - actual) < 1e-9) return;
    tocado_ = true;
    const QPoint punto = centro.value_or(viewport()->rect().center());
    // Must be read before the transform changes, as the reference for the correction below.
    const QPointF enEscena = mapToScene(punto);
    const double s = escalaAjuste() * nuevo;
    setTransform(QTransform::fromScale(s, s));
    // Keep the point under the finger where it was.
    const QPointF ahora = mapToScene(punto);
    // Measures the drift left after Qt's own anchoring; moving the centre back by it puts the same
    // scene point under the given pixel.
    const QPointF d = ahora - enEscena;
    centerOn(mapToScene(viewport()->rect().center()) - d);
    // Back at the fit, ajustar recentres the picture and clears tocado_, so resizes fit it again.
    if (nuevo <= 1.0 + 1e-9) ajustar();
}

void VisorComprobante::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    if (!tocado_) ajustar();
}

void VisorComprobante::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    if (!tocado_) ajustar();
}

void VisorComprobante::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120 units, so two notches zoom by 1.25 squared, about 1.56; smooth
    // devices send fractions.
    const double pasos = event->angleDelta().y() / 120.0;
    if (pasos != 0) acercar(std::pow(1.25, pasos), event->position().toPoint());
    event->accept();
}

void VisorComprobante::mouseDoubleClickEvent(QMouseEvent* event) {
    if (zoom() > 1.0 + 1e-6)
        ajustar();
    else
        acercar(2.5, event->position().toPoint());
    event->accept();
}

bool VisorComprobante::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // The factor is relative to the previous pinch step, so it can be multiplied in as it
            // comes.
            if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                acercar(pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint().toPoint()));
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* n = static_cast<QNativeGestureEvent*>(event);
        if (n->gestureType() == Qt::ZoomNativeGesture) {
            // The native value is an increment: 0.1 becomes a factor of 1.1.
            acercar(1.0 + n->value(), n->position().toPoint());
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}
