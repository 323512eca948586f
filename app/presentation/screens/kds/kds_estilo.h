#pragma once
// Style sheets of the kitchen cards, set only when they change: a sheet set
// again re-polishes the widget, and a board of cards does it on every tick.

#include <QtWidgets/QWidget>

namespace KdsEstilo {

inline void poner(QWidget* w, const QString& hoja) {
    if (w->styleSheet() != hoja) w->setStyleSheet(hoja);
}

}  // namespace KdsEstilo
