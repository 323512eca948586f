/*
 * Paints a rounded shape from stored colours, radius and border width. Each setter stores its
 * values and asks for a repaint, and paintEvent works out the whole shape anew, so setters may
 * come in any order.
 */
#include "presentation/widgets/ui/ui_superficie.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

UiSuperficie::UiSuperficie(const QColor& fondo, const QColor& borde, int radio, QWidget* parent)
    : QFrame(parent), fondo_(fondo), borde_(borde), radio_(radio) {
    setFrameShape(QFrame::NoFrame);
}

void UiSuperficie::setColores(const QColor& fondo, const QColor& borde) {
    fondo_ = fondo;
    borde_ = borde;
    update();
}

void UiSuperficie::setDegradado(const QColor& desde, const QColor& hasta) {
    degradadoDesde_ = desde;
    degradadoHasta_ = hasta;
    update();
}

void UiSuperficie::setRadio(int radio) {
    radio_ = radio;
    update();
}

void UiSuperficie::setAnchoBorde(double ancho) {
    anchoBorde_ = ancho;
    update();
}

void UiSuperficie::setSoloArriba(bool soloArriba) {
    soloArriba_ = soloArriba;
    update();
}

void UiSuperficie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the border's width, so the stroke stays inside the widget: a width of 1 insets by 0.5.
    // An invalid or fully transparent border gives 0, which also skips the stroke at the end.
    const double m = borde_.isValid() && borde_.alpha() > 0 ? anchoBorde_ / 2 : 0;
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    // Capped at half the shorter side so that corners cannot overlap: a 100 by 20 frame without a
    // border and with radius 16 uses 10.
    const double radio = qMin<double>(radio_, qMin(r.width(), r.height()) / 2);
    QPainterPath path;
    if (soloArriba_) {
        // Runs clockwise from the bottom left. Qt counts angles counter-clockwise, so each corner
        // sweeps -90: from 180 to 90, then from 90 to 0.
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + radio);
        path.arcTo(QRectF(r.left(), r.top(), 2 * radio, 2 * radio), 180, -90);
        path.lineTo(r.right() - radio, r.top());
        path.arcTo(QRectF(r.right() - 2 * radio, r.top(), 2 * radio, 2 * radio), 90, -90);
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
    } else {
        path.addRoundedRect(r, radio, radio);
    }
    // The gradient wins over the plain fill while both its colours are valid, so setColores alone
    // does not replace it; an invalid colour in setDegradado brings the plain fill back.
    if (degradadoDesde_.isValid() && degradadoHasta_.isValid()) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, degradadoDesde_);
        g.setColorAt(1, degradadoHasta_);
        p.fillPath(path, g);
    } else if (fondo_.isValid()) {
        p.fillPath(path, fondo_);
    }
    if (m > 0) {
        p.setPen(QPen(borde_, anchoBorde_));
        p.drawPath(path);
    }
}
