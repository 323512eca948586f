/*
 * The button's own checked state is the filter's state, toggled by each click; nothing else is
 * stored.
 */
#include "presentation/widgets/ui/ui_chip_filtro.h"

UiChipFiltro::UiChipFiltro(const QString& texto, QWidget* parent) : QPushButton(texto, parent) {
    setProperty("chip", true);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}
