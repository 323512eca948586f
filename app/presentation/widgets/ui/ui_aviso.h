#pragma once
// A notice inside a page or a sheet: a box tinted by its tone (danger for an
// error, success, warning, info, neutral) with the tone's icon and a wrapping
// text. Hidden while it has no text when asked to.
//
//   auto* error = new UiAviso(UiEstilo::Tono::danger, this);
//   error->setOcultoSinTexto(true);
//   error->setText(u"El código debe tener 6 dígitos."_s);

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_estilo.h"

class QLabel;
class UiIcono;

class UiAviso : public QFrame {
    Q_OBJECT
public:
    explicit UiAviso(UiEstilo::Tono tono = UiEstilo::Tono::info, QWidget* parent = nullptr);
    void setTono(UiEstilo::Tono tono);
    UiEstilo::Tono tono() const { return tono_; }
    void setText(const QString& texto);
    QString text() const;
    // Another glyph than the tone's; empty shows none.
    void setIcono(const QString& simbolo);
    // Shown only while it has a text.
    void setOcultoSinTexto(bool oculto);
    QLabel* etiqueta() const { return texto_; }

private:
    void pintarIcono();
    UiEstilo::Tono tono_;
    UiIcono* icono_;
    QLabel* texto_;
    QString simbolo_;
    bool simboloPropio_ = false;
    bool ocultoSinTexto_ = false;
};
