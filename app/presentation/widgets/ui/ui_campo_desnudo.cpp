/*
 * Keeps the text colour and writes it into a style sheet that removes the box in both the normal
 * and the focused state.
 */
#include "presentation/widgets/ui/ui_campo_desnudo.h"

#include "core/theme/app_theme.h"

UiCampoDesnudo::UiCampoDesnudo(QWidget* parent) : QLineEdit(parent), color_(AppTheme::current().text) {
    setFrame(false);
    aplicar();
}

void UiCampoDesnudo::setColorTexto(const QColor& color) {
    // Avoids restyling the field for the same colour.
    if (color == color_) return;
    color_ = color;
    aplicar();
}

void UiCampoDesnudo::aplicar() {
    setStyleSheet(QStringLiteral("QLineEdit, QLineEdit:focus { background: transparent; border: none; padding: 0; color: %1; }")
                      .arg(AppTheme::css(color_)));
}
