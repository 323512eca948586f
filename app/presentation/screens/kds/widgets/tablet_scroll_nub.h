#pragma once
// A round button floating over a tablet row: scrolls it one step.

#include "presentation/widgets/ui/ui_boton_redondo.h"

class TabletScrollNub : public UiBotonRedondo {
    Q_OBJECT
public:
    TabletScrollNub(const QString& icono, QWidget* parent = nullptr);
};
