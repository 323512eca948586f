/*
 * The setters store a new value and go through pintar, which rebuilds the icon from the stored
 * glyph, colour and size.
 */
#include "presentation/widgets/ui/ui_boton_icono.h"

#include "core/theme/app_icons.h"

UiBotonIcono::UiBotonIcono(const QString& simbolo, const QString& pista, const QColor& color, QWidget* parent)
    : QPushButton(parent), simbolo_(simbolo), color_(color) {
    setProperty("round", true);
    setFixedSize(40, 40);
    setToolTip(pista);
    setAccessibleName(pista);
    setCursor(Qt::PointingHandCursor);
    pintar();
}

void UiBotonIcono::setSimbolo(const QString& simbolo) {
    simbolo_ = simbolo;
    pintar();
}

void UiBotonIcono::setLadoIcono(int lado) {
    ladoIcono_ = lado;
    pintar();
}

void UiBotonIcono::pintar() {
    setIcon(AppIcons::icon(simbolo_, color_, ladoIcono_));
    // The button draws at its icon size, so without this a larger glyph would be shrunk to the
    // previous size.
    setIconSize(QSize(ladoIcono_, ladoIcono_));
}
