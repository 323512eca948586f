#pragma once
// A thin horizontal bar filled to a fraction, for the charts' cards.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class ErpBarraFraccion : public QWidget {
    Q_OBJECT
public:
    ErpBarraFraccion(double fraccion, QColor color, int alto, QWidget* parent = nullptr);
    double fraccion() const { return fraccion_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double fraccion_;
    QColor color_;
};
