#pragma once
// A card: the surface colour, a hairline border, radius 16 and 16 px of padding
// around a vertical layout. A tone tints it (a notice); flat drops the border.
//
//   auto* card = new UiTarjeta(this);
//   card->contenido()->addWidget(new UiTexto(u"Resumen"_s, UiEstilo::Rol::subtitle, card));

#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_estilo.h"

class QVBoxLayout;

class UiTarjeta : public QFrame {
    Q_OBJECT
public:
    explicit UiTarjeta(QWidget* parent = nullptr);

    QVBoxLayout* contenido() const { return layout_; }
    void setRelleno(int px);
    void setTono(UiEstilo::Tono tono);
    // Flat: a faint fill and no border (a card inside a card).
    void setPlana(bool plana);

private:
    QVBoxLayout* layout_;
};
