#include "presentation/widgets/ui/ui_paginas_pestanas.h"

UiPaginasPestanas::UiPaginasPestanas(QWidget* parent, UiPestanas::Forma forma)
    : QTabWidget(parent), pestanas_(new UiPestanas(nullptr, forma)) {
    // Before any page: the widget takes the bar and owns it.
    setTabBar(pestanas_);
}
