#pragma once
// A radio button of the kit: the application style draws its ring and the
// primary dot; at least the touch height.

#include <QtWidgets/QRadioButton>

class UiRadio : public QRadioButton {
    Q_OBJECT
public:
    explicit UiRadio(const QString& texto, QWidget* parent = nullptr) : QRadioButton(texto, parent) {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(32);
    }
};
