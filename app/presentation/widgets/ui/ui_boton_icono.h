#pragma once
// A round glyph button of a title bar (40 px, the glyph 20 px in a colour), its
// tooltip also its accessible name.
//
//   auto* recargar = new UiBotonIcono(AppGlyphs::refresh(), u"Recargar"_s, AppTheme::dark().text, barra);

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class UiBotonIcono : public QPushButton {
    Q_OBJECT
public:
    UiBotonIcono(const QString& simbolo, const QString& pista, const QColor& color, QWidget* parent = nullptr);
    void setSimbolo(const QString& simbolo);
    QString simbolo() const { return simbolo_; }
    // Another glyph size (the button keeps its 40 px).
    void setLadoIcono(int lado);

private:
    void pintar();
    QString simbolo_;
    QColor color_;
    int ladoIcono_ = 20;
};
