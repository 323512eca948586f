#pragma once
// A rounded chip of a row of choices in colours a Part fixes (tabs, sessions,
// couriers): a fill, a thin border and the text, and filled with an accent and
// white text while selected; an optional glyph of the icon font before the text.
// It paints itself, so a row of them repaints quickly.
//
//   auto* c = new UiChipColores(u"Todos  12"_s, this);
//   c->colores(fondo, borde, texto, acento);
//   c->setIcono(AppGlyphs::truck());
//   c->setIconoFinal(AppGlyphs::chevronDown());
//   c->setSeleccionado(true);

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class UiChipColores : public QPushButton {
    Q_OBJECT
public:
    explicit UiChipColores(const QString& texto, QWidget* parent = nullptr);
    void colores(const QColor& fondo, const QColor& borde, const QColor& texto, const QColor& acento);
    // The dark theme's chip: the raised panel, a slate border and muted text; `acento` when selected.
    void coloresOscuros(const QColor& acento);
    void setSeleccionado(bool seleccionado);
    // Checkable, and selected while checked.
    void setAlternable(bool alternable);
    bool seleccionado() const { return seleccionado_; }
    // A glyph of the icon font before the text (empty: none); drawn in `color` when
    // valid, else in the text's colour.
    void setIcono(const QString& glifo, const QColor& color = {});
    // A glyph of the icon font after the text, in the text's colour (empty: none).
    void setIconoFinal(const QString& glifo);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fondo_, borde_, texto_, acento_, colorIcono_;
    QString icono_;
    QString iconoFinal_;
    bool seleccionado_ = false;
};
