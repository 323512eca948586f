/*
 * Draws a glyph, and a disc or tile behind it, centred in a fixed square box. The box side is the
 * larger of the glyph and its backing, so a 20 px glyph on a 36 px disc takes 36 px and starts 8
 * px in.
 */
#include "presentation/widgets/ui/ui_icono.h"

#include <QtGui/QPainter>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"

UiIcono::UiIcono(const QString& simbolo, int lado, QWidget* parent)
    : QLabel(parent), simbolo_(simbolo), lado_(lado), color_(AppTheme::current().mutedText) {
    setFixedSize(lado, lado);
    setAccessibleName(QString());
}

UiIcono::UiIcono(const QString& simbolo, int lado, const QColor& color, QWidget* parent)
    : UiIcono(simbolo, lado, parent) {
    // Set after the delegated constructor, which starts with the theme's muted colour.
    color_ = color;
}

void UiIcono::setSimbolo(const QString& simbolo) {
    simbolo_ = simbolo;
    update();
}

void UiIcono::setColor(const QColor& color) {
    color_ = color;
    update();
}

void UiIcono::setLado(int lado) {
    lado_ = lado;
    const int caja = qMax(lado_, diametro_);
    setFixedSize(caja, caja);
    update();
}

void UiIcono::setMosaico(const QColor& fondo, int lado, int radio) {
    setDisco(fondo, lado);
    // Must follow setDisco, which resets the radius to -1 and would turn the tile back into a
    // disc.
    radio_ = radio;
}

void UiIcono::setDiscoTenue(int diametro, int alfa) {
    // Copies the glyph's colour as it is now: call setColor first, since a later change doesn't
    // tint the disc again.
    setDisco(QColor(color_.red(), color_.green(), color_.blue(), alfa), diametro);
}

void UiIcono::setDisco(const QColor& fondo, int diametro) {
    radio_ = -1;
    disco_ = fondo;
    diametro_ = diametro;
    const int lado = qMax(lado_, diametro);
    setFixedSize(lado, lado);
    update();
}

void UiIcono::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (diametro_ > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(disco_);
        const QRectF r((width() - diametro_) / 2.0, (height() - diametro_) / 2.0, diametro_, diametro_);
        if (radio_ < 0) p.drawEllipse(r);
        else p.drawRoundedRect(r, radio_, radio_);
    }
    // Rendered for the screen's pixel ratio, so the glyph stays sharp on a high-density display.
    const QPixmap pm = AppIcons::pixmap(simbolo_, color_, lado_, devicePixelRatioF());
    p.drawPixmap((width() - lado_) / 2, (height() - lado_) / 2, pm);
}
