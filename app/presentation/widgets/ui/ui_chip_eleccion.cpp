#include "presentation/widgets/ui/ui_chip_eleccion.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

UiChipEleccion::UiChipEleccion(const QString& texto, QWidget* parent) : QPushButton(texto, parent) {
    setProperty("chip", true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(36);
    setMinimumWidth(40);
    UiEstilo::compacto(this);  // room for the text of a chip a third of a phone wide
    setElegido(false, QColor::fromRgba(AppTheme::kBrightBlue));
}

void UiChipEleccion::setElegido(bool elegido, const QColor& acento) {
    UiEstilo::colorContorno(this, elegido ? acento : QColor());
    setProperty("elegido", elegido);
}
