#pragma once
// A text in a colour a Part fixes that keeps it inside any theme scope (a dark
// page colours every label of its own), optionally on a faint rounded fill of
// the same colour (a badge of a state or a reason).
//
//   auto* total = new UiTextoColor(Formato::dinero(-16), QColor::fromRgba(AppPalette::kRed400), this);
//   auto* motivo = new UiTextoColor(u"Caducidad"_s, acento, this);
//   motivo->setFondo(0.15);
//   new UiTextoColor(u"Ingresos"_s, QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Bold, this);
//   new UiTextoColor(AppGlyphs::check(), Qt::white, AppGlyphs::font(18), this);

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

class UiTextoColor : public QLabel {
    Q_OBJECT
public:
    UiTextoColor(const QString& texto, const QColor& color, QWidget* parent = nullptr);
    // At a pixel size and weight of the theme's family; an invalid colour keeps the theme's.
    UiTextoColor(const QString& texto, const QColor& color, int px, int peso, QWidget* parent = nullptr);
    // In a font of its own (a glyph of the icon font: AppGlyphs::font(px)).
    UiTextoColor(const QString& texto, const QColor& color, const QFont& fuente, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // A rounded fill of the colour at this opacity behind the text, with a badge's
    // padding (0 removes it).
    void setFondo(double opacidad, int radio = 8);
    double fondo() const { return opacidadFondo_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void aplicar();
    QColor color_;
    double opacidadFondo_ = 0;
    int radio_ = 8;
};
