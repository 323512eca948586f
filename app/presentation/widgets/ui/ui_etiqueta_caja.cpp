/*
 * Paints a rounded box under a QLabel and leaves the text to the label itself. The box covers the
 * whole widget, and the content margins keep the text away from its edge.
 */
#include "presentation/widgets/ui/ui_etiqueta_caja.h"

#include <QtGui/QPainter>

#include "presentation/widgets/ui/ui_estilo.h"

UiEtiquetaCaja::UiEtiquetaCaja(const QString& texto, QWidget* parent) : QLabel(texto, parent) {
    setRelleno(8, 3);
}

void UiEtiquetaCaja::setColores(const QColor& fondo, const QColor& borde, const QColor& texto) {
    if (fondo == fondo_ && borde == borde_ && texto == texto_) return;
    fondo_ = fondo;
    borde_ = borde;
    if (texto.isValid() && texto != texto_) UiEstilo::colorTexto(this, texto);
    texto_ = texto;
    update();
}

void UiEtiquetaCaja::setRadio(int radio) {
    radio_ = radio;
    update();
}

void UiEtiquetaCaja::setRelleno(int horizontal, int vertical) { setContentsMargins(horizontal, vertical, horizontal, vertical); }

void UiEtiquetaCaja::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QLabel::paintEvent opens its own; two painters
        // can't be active on one widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool conBorde = borde_.isValid() && borde_.alpha() > 0;
        // Half a pixel inwards keeps the 1 px border wholly inside the widget instead of clipped
        // at its edge.
        const double m = conBorde ? 0.5 : 0;
        const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
        // At most half the shorter side: a radius of 10 on a box 16 px high becomes 8, a pill.
        const double radio = qMin<double>(radio_, qMin(r.width(), r.height()) / 2);
        p.setPen(conBorde ? QPen(borde_, 1) : QPen(Qt::NoPen));
        p.setBrush(fondo_.isValid() ? QBrush(fondo_) : QBrush(Qt::NoBrush));
        p.drawRoundedRect(r, radio, radio);
    }
    QLabel::paintEvent(event);
}
