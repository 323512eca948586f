#pragma once
// A round icon button that floats over a map or a picture: the surface colour
// (or the primary one when it is the main action) with a soft shadow, and one
// glyph of the icon font. Dimmed while disabled. It paints itself, so the
// application's button style does not apply.
//
//   auto* gps = new UiBotonRedondo(AppGlyphs::locate(), u"Mi ubicación"_s, 44, this);
//   gps->setDestacado(true);

#include <QtWidgets/QPushButton>

class UiBotonRedondo : public QPushButton {
    Q_OBJECT
public:
    UiBotonRedondo(const QString& simbolo, const QString& nombre, int lado = 44, QWidget* parent = nullptr);
    void setSimbolo(const QString& simbolo);
    QString simbolo() const { return simbolo_; }
    // The primary fill with a white glyph.
    void setDestacado(bool destacado);
    QSize sizeHint() const override { return {lado_, lado_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString simbolo_;
    int lado_;
    bool destacado_ = false;
};
