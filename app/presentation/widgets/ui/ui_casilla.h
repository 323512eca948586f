#pragma once
// A check box of the kit: the application style draws its rounded box and the
// primary check; at least the touch height.

#include <QtWidgets/QCheckBox>

class UiCasilla : public QCheckBox {
    Q_OBJECT
public:
    explicit UiCasilla(const QString& texto, QWidget* parent = nullptr) : QCheckBox(texto, parent) {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(32);
    }
};
