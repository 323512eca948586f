#include "presentation/widgets/ui/ui_texto_color.h"

#include <QtGui/QPainter>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

UiTextoColor::UiTextoColor(const QString& texto, const QColor& color, QWidget* parent) : QLabel(texto, parent), color_(color) {
    aplicar();
}

UiTextoColor::UiTextoColor(const QString& texto, const QColor& color, int px, int peso, QWidget* parent)
    : UiTextoColor(texto, color, parent) {
    UiEstilo::fuente(this, px, peso);
}

UiTextoColor::UiTextoColor(const QString& texto, const QColor& color, const QFont& fuente, QWidget* parent)
    : UiTextoColor(texto, color, parent) {
    setFont(fuente);
}

void UiTextoColor::setColor(const QColor& color) {
    // Restyling relays out the label and its parents: only a new colour does it.
    if (color == color_) return;
    color_ = color;
    aplicar();
    update();
}

void UiTextoColor::setFondo(double opacidad, int radio) {
    opacidadFondo_ = opacidad;
    radio_ = radio;
    if (opacidad > 0) setContentsMargins(8, 3, 8, 3);
    else setContentsMargins(0, 0, 0, 0);
    update();
}

// A label paints with the colour of the sheet rule that matches it (a dark page's sets
// one for every label), whatever its palette: its own rule outranks those.
void UiTextoColor::aplicar() {
    setStyleSheet(color_.isValid() ? QStringLiteral("color: %1;").arg(AppTheme::css(color_)) : QString());
}

void UiTextoColor::paintEvent(QPaintEvent* event) {
    if (opacidadFondo_ > 0) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fondo = color_;
        fondo.setAlphaF(opacidadFondo_);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(QRectF(rect()), radio_, radio_);
    }
    QLabel::paintEvent(event);
}
