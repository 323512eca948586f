#pragma once
// One glyph of the icon font as a fixed-size label, in a colour (the theme's
// muted text until set), optionally on a round tinted disc or a rounded tile.
//
//   new UiIcono(AppGlyphs::printer(), 20, this);

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

class UiIcono : public QLabel {
    Q_OBJECT
public:
    UiIcono(const QString& simbolo, int lado = 20, QWidget* parent = nullptr);
    UiIcono(const QString& simbolo, int lado, const QColor& color, QWidget* parent = nullptr);

    void setSimbolo(const QString& simbolo);
    QString simbolo() const { return simbolo_; }
    void setColor(const QColor& color);
    // Another glyph size (the disc, if any, keeps its diameter).
    void setLado(int lado);
    // A disc of `fondo` behind the glyph, `diametro` across (0 removes it).
    void setDisco(const QColor& fondo, int diametro);
    // A disc of the glyph's own colour at `alfa` (0-255), `diametro` across.
    void setDiscoTenue(int diametro, int alfa);
    // A rounded square of `fondo` behind the glyph, `lado` across, corners of `radio`.
    void setMosaico(const QColor& fondo, int lado, int radio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString simbolo_;
    int lado_;
    QColor color_;
    QColor disco_;
    int diametro_ = 0;
    int radio_ = -1;  // -1: a disc
};
