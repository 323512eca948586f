/*
 * Creates the small buttons of the period pickers and sets the look of their cells; nothing is
 * stored here, and the callers connect the clicks.
 */
#include "presentation/screens/erp/widgets/erp_picker_widgets.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace ErpPicker {

QPushButton* chevron(const QString& glifo, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setProperty("round", true);
    QIcon icono = AppIcons::icon(glifo, QColor::fromRgba(AppPalette::kSlate100), 18);
    // Without its own disabled pixmap Qt would derive one from the normal icon; this sets the
    // darker slate instead.
    icono.addPixmap(AppIcons::pixmap(glifo, QColor::fromRgba(AppPalette::kSlate600), 18, 2.0), QIcon::Disabled);
    b->setIcon(icono);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(38, 38);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* botonTexto(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::text, parent);
    b->setTamano(UiEstilo::Tamano::small);
    return b;
}

// Being chosen wins over being current: a cell that is both gets the primary fill and an invalid
// QColor as outline, and only a current cell that isn't chosen gets the blue.
void marcarCelda(QPushButton* celda, bool seleccionada, bool actual) {
    UiEstilo::compacto(celda);
    UiEstilo::variante(celda, seleccionada ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    UiEstilo::colorContorno(celda, !seleccionada && actual ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor());
}

}  // namespace ErpPicker
