#pragma once
// A box in a widget's layout that the widget paints itself: the layout sizes
// and places it as it would a plain child widget of the same size policy,
// limits and alignment, without what a child widget costs to build, polish
// and lay out (a long ticket's rows hold several each).

#include <QtCore/QRect>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QSizePolicy>

#include <functional>

class CajaPintada : public QLayoutItem {
public:
    explicit CajaPintada(QSizePolicy politica = QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred),
                         Qt::Alignment alineacion = {});

    // What the box asks for, as a widget's size hint (and its minimum hint).
    void setMedida(const QSize& medida) { medida_ = medida; }
    const QSize& medida() const { return medida_; }
    // A fixed width or size, as setFixedWidth / setFixedSize give a widget.
    void setAnchoFijo(int ancho);
    void setTamanoFijo(const QSize& tamano);
    // Told the old and new box whenever the layout moves or resizes it.
    void setAlMover(std::function<void(const QRect& antes, const QRect& ahora)> alMover) {
        alMover_ = std::move(alMover);
    }
    // Where the box is drawn.
    const QRect& caja() const { return caja_; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override { return caja_; }

private:
    QSizePolicy politica_;
    QSize medida_{0, 0};
    QSize minimo_{0, 0};
    QSize maximo_{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QRect caja_;
    std::function<void(const QRect&, const QRect&)> alMover_;
};
