#pragma once
// A dashed drop zone that is a button (load photos, load a PDF): a large icon,
// a bold title and a grey line, centred; tinted while hovered.
//
//   auto* fotos = new UiZonaCarga(AppGlyphs::image(), u"Cargar Fotos o Capturas"_s, u"Soporta JPEG, PNG, WEBP"_s, this);
//   connect(fotos, &QPushButton::clicked, …);

#include "presentation/widgets/boton_tarjeta.h"

class QLabel;

class UiZonaCarga : public BotonTarjeta {
    Q_OBJECT
public:
    UiZonaCarga(const QString& icono, const QString& titulo, const QString& subtitulo, QWidget* parent = nullptr);
    QLabel* titulo() const { return titulo_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* titulo_;
};
