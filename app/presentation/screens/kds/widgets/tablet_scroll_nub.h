#pragma once
// A round button floating over a tablet row: scrolls it one step.

#include <QtWidgets/QPushButton>

class TabletScrollNub : public QPushButton {
    Q_OBJECT
public:
    TabletScrollNub(const QString& icono, QWidget* parent = nullptr);
};
