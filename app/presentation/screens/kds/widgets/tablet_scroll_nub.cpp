#include "presentation/screens/kds/widgets/tablet_scroll_nub.h"

#include "core/theme/app_palette.h"

TabletScrollNub::TabletScrollNub(const QString& icono, QWidget* parent) : QPushButton(icono, parent) {
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(QStringLiteral(
        "QPushButton { background: @white; color: @ink; border: 1px solid @slate300; border-radius: 22px; "
        "font-size: 20px; font-weight: 400; padding: 0px; min-width: 0px; min-height: 0px; }")));
}
