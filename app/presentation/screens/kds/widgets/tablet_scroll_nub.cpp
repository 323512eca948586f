/*
 * Chooses the text from the icon: back gives "Anterior", anything else gives "Siguiente".
 */
#include "presentation/screens/kds/widgets/tablet_scroll_nub.h"

#include "core/theme/app_icons.h"

TabletScrollNub::TabletScrollNub(const QString& icono, QWidget* parent)
    : UiBotonRedondo(icono, icono == AppIcons::back() ? QStringLiteral("Anterior") : QStringLiteral("Siguiente"), 44, parent) {}
