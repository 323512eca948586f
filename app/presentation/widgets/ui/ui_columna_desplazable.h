#pragma once
// A scrolling column of a page: its layout has the page's margins (16, 24 at the
// foot) and spacing (12); centred and limited in width like UiColumnaCentrada.
//
//   columna_ = new UiColumnaDesplazable(this);
//   columna_->layout()->addWidget(tarjeta);
//   columna_->setAnchoMaximo(Breakpoints::isWide(width()) ? 720 : 0);   // on resize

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

private:
    QWidget* contenido_;
    QVBoxLayout* columna_;
    UiColumnaCentrada* marco_;
};
