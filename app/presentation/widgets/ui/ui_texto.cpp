/*
 * Styles a plain-text label through UiEstilo: wrapping is on, the role is set first and a tone
 * follows only when it is not none, so a label without a tone keeps what its role gives it.
 */
#include "presentation/widgets/ui/ui_texto.h"

UiTexto::UiTexto(const QString& texto, UiEstilo::Rol rol, QWidget* parent) : UiTexto(texto, rol, UiEstilo::Tono::none, parent) {}

UiTexto::UiTexto(const QString& texto, UiEstilo::Rol rol, UiEstilo::Tono tono, QWidget* parent) : QLabel(texto, parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setRol(rol);
    if (tono != UiEstilo::Tono::none) setTono(tono);
}

UiTexto* UiTexto::linea(const QString& texto, UiEstilo::Rol rol, QWidget* parent) {
    auto* t = new UiTexto(texto, rol, parent);
    t->setWordWrap(false);
    return t;
}

void UiTexto::setRol(UiEstilo::Rol rol) { UiEstilo::rol(this, rol); }

void UiTexto::setTono(UiEstilo::Tono tono) { UiEstilo::tono(this, tono); }
