#pragma once
// A label on a rounded box in the colours a Part fixes (a chip of an option, a
// boxed note): the box's fill and border painted by hand, the text in its own
// colour, the padding as content margins. No style string.
//
//   auto* chip = new UiEtiquetaCaja(u"+ Queso"_s, this);
//   chip->setColores(fondo, borde, tinta);
//   chip->setRelleno(8, 3);

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

class UiEtiquetaCaja : public QLabel {
    Q_OBJECT
public:
    explicit UiEtiquetaCaja(const QString& texto = {}, QWidget* parent = nullptr);

    // An invalid border draws none; an invalid text colour keeps the theme's.
    void setColores(const QColor& fondo, const QColor& borde, const QColor& texto);
    void setRadio(int radio);
    // Space between the box and its text, left and right / top and bottom.
    void setRelleno(int horizontal, int vertical);
    QColor fondo() const { return fondo_; }
    QColor borde() const { return borde_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fondo_, borde_, texto_;
    int radio_ = 10;
};
