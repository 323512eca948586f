#pragma once
// A scrolling column of a page: its layout has the page's margins (16, 24 at the
// foot) and spacing (12); centred and limited in width like UiColumnaCentrada. The
// column takes the window's width below its limit: on a phone its cards shrink
// instead of running off sideways.
//
//   columna_ = new UiColumnaDesplazable(this);
//   columna_->columna()->addWidget(tarjeta);
//   columna_->setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);   // on resize
//
// or, to let the column follow its own width: columna_->setAnchoSegunVentana().

#include <QtWidgets/QScrollArea>

class QVBoxLayout;
class UiColumnaCentrada;

class UiColumnaDesplazable : public QScrollArea {
    Q_OBJECT
public:
    explicit UiColumnaDesplazable(QWidget* parent = nullptr);
    QWidget* contenido() const { return contenido_; }
    QVBoxLayout* columna() const { return columna_; }
    void setAnchoMaximo(int ancho);
    // From now on: at most 720 pixels, centred, on a wide window; the full width below.
    void setAnchoSegunVentana();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* contenido_;
    QVBoxLayout* columna_;
    UiColumnaCentrada* marco_;
    bool segunVentana_ = false;
};
