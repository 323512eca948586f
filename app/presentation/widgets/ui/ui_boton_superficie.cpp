/*
 * Paints a card in layers, from the stored colours, radius and border width: the fill, a tint for
 * hover or press, then the border on top. The setters store and schedule a repaint.
 */
#include "presentation/widgets/ui/ui_boton_superficie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_theme.h"

UiBotonSuperficie::UiBotonSuperficie(const QColor& fondo, const QColor& borde, int radio, QWidget* parent)
    : BotonTarjeta(parent), fondo_(fondo), borde_(borde), radio_(radio) {
    // Drawn by hand: the style sheet's button look does not reach it.
    setCursor(Qt::PointingHandCursor);
    // Repaints when the pointer enters or leaves, which the underMouse test in paintEvent relies
    // on.
    setAttribute(Qt::WA_Hover);
}

void UiBotonSuperficie::setColores(const QColor& fondo, const QColor& borde) {
    if (fondo == fondo_ && borde == borde_) return;
    fondo_ = fondo;
    borde_ = borde;
    update();
}

void UiBotonSuperficie::setRadio(int radio) {
    radio_ = radio;
    update();
}

void UiBotonSuperficie::setAnchoBorde(double ancho) {
    anchoBorde_ = ancho;
    update();
}

void UiBotonSuperficie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool conBorde = borde_.isValid() && borde_.alpha() > 0 && anchoBorde_ > 0;
    // The pen is centred on the path, so half its width goes inside: a 1.5 px border insets the
    // shape by 0.75.
    const double m = conBorde ? anchoBorde_ / 2 : 0;
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    // At most half the shorter side, so a large radius ends in a pill shape.
    const double radio = qMin<double>(radio_, qMin(r.width(), r.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(r, radio, radio);
    if (fondo_.isValid()) p.fillPath(path, fondo_);
    if (isEnabled() && (isDown() || underMouse()))
        p.fillPath(path, AppTheme::withAlpha(AppTheme::current().text.rgba(), isDown() ? 0.08 : 0.04));
    if (conBorde) {
        p.setPen(QPen(borde_, anchoBorde_));
        p.drawPath(path);
    }
}
