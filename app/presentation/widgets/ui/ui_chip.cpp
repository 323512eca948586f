/*
 * Shows its tone through the "chip" property, which carries the tone's name for the style to
 * match.
 */
#include "presentation/widgets/ui/ui_chip.h"

UiChip::UiChip(const QString& texto, UiEstilo::Tono tono, QWidget* parent) : QLabel(texto, parent), tono_(tono) {
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setTono(tono);
}

void UiChip::setTono(UiEstilo::Tono tono) {
    tono_ = tono;
    // none and muted are drawn as neutral, while tono() still returns the tone that was asked for.
    UiEstilo::propiedad(this, "chip", UiEstilo::nombre(tono == UiEstilo::Tono::none || tono == UiEstilo::Tono::muted
                                                           ? UiEstilo::Tono::neutral
                                                           : tono));
}
