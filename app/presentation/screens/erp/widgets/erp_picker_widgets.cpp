#include "presentation/screens/erp/widgets/erp_picker_widgets.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "presentation/screens/erp/widgets/erp_estilo.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace ErpPicker {

QPushButton* chevron(char32_t glifo, QWidget* parent) {
    auto* b = new QPushButton(ErpIcono{glifo}.texto(), parent);
    b->setFont(ErpIconHelper::fuente(18));
    b->setFixedSize(36, 36);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate100; border: none; border-radius: 18px; %1 }"
                                      "QPushButton:disabled { color: @slate600; }"_s.arg(ErpEstilo::hojaGlifo(18))));
    return b;
}

QPushButton* botonTexto(const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(AppPalette::hoja(u"QPushButton { background: transparent; color: @brightBlue; border: none; font-weight: 600; padding: 6px; }"_s));
    return b;
}

QString hojaCelda(bool seleccionada, bool actual) {
    if (seleccionada)
        return AppPalette::hoja(u"QPushButton { background: @brightBlue; color: white; border: 2px solid @blue300; border-radius: 12px; font-weight: 800; }"_s);
    if (actual)
        return AppPalette::hoja(u"QPushButton { background: @brightBlue/20; color: @brightBlue; border: 1px solid @brightBlue/50; border-radius: 12px; font-weight: 700; }"_s);
    return AppPalette::hoja(u"QPushButton { background: @panelRaised; color: @slate100; border: 1px solid @slate700; border-radius: 12px; font-weight: 600; }"
                            "QPushButton:disabled { color: @slate600; background: @panel; }"_s);
}

}  // namespace ErpPicker
