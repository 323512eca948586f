#pragma once
// A QTabWidget whose tab bar is the kit's (UiPestanas): pages behind tabs that
// look like every other tab of the program.
//
//   auto* paginas = new UiPaginasPestanas(this);
//   paginas->addTab(dispositivos, u"Dispositivos"_s);

#include <QtWidgets/QTabWidget>

#include "presentation/widgets/ui/ui_pestanas.h"

class UiPaginasPestanas : public QTabWidget {
    Q_OBJECT
public:
    explicit UiPaginasPestanas(QWidget* parent = nullptr, UiPestanas::Forma forma = UiPestanas::Forma::subrayadas);
    UiPestanas* pestanas() const { return pestanas_; }

private:
    UiPestanas* pestanas_;
};
