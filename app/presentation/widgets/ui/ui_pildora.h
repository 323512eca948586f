#pragma once
// A small pill in a colour a Part fixes (a delivery mode, a request's state):
// the text and an optional icon in that colour, on the same colour faintly.
// For the theme's meaning colours use UiChip.
//
//   auto* modo = new UiPildora(u"DOMICILIO"_s, QColor::fromRgba(AppPalette::kViolet500), this);
//   modo->setIcono(AppGlyphs::bike());

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

class QLabel;
class UiIcono;

class UiPildora : public QFrame {
    Q_OBJECT
public:
    UiPildora(const QString& texto, const QColor& color, QWidget* parent = nullptr);
    void setTexto(const QString& texto);
    QString texto() const;
    void setColor(const QColor& color);
    void setIcono(const QString& simbolo);
    // The fill's opacity of the colour (0.10 unless set).
    void setOpacidadFondo(double opacidad);
    void setTamanoTexto(int px);
    QLabel* etiqueta() const { return texto_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double opacidad_ = 0.10;
    QLabel* texto_;
    UiIcono* icono_ = nullptr;
};
