#pragma once
// The header row of a modal: an accent glyph, the title (wrapping) and a round
// close button ("cerrarModal"). A layout, so it takes the spacing of the column
// it goes in.
//
//   col->addLayout(new UiEncabezadoModal(AppGlyphs::calculator(), u"Calculadora"_s, [this] { finish(0); }, this));

#include <QtWidgets/QHBoxLayout>

#include <functional>

class QLabel;

class UiEncabezadoModal : public QHBoxLayout {
    Q_OBJECT
public:
    // The widgets belong to `parent`; `cerrar` runs on the close button.
    UiEncabezadoModal(const QString& simbolo, const QString& titulo, std::function<void()> cerrar, QWidget* parent);
    QLabel* titulo() const { return titulo_; }

private:
    QLabel* titulo_;
};
