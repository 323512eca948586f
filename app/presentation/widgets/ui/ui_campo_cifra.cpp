/*
 * Configures a line edit once, on construction; the size and both line colours are written into
 * its style sheet then.
 */
#include "presentation/widgets/ui/ui_campo_cifra.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

UiCampoCifra::UiCampoCifra(int pixelSize, QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    // A hint for on-screen keyboards, not a filter: letters can still be typed or pasted, so the
    // text may not be a number.
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The line in a mid grey reads on the light and the dark theme alike.
    setStyleSheet(QStringLiteral("QLineEdit { font-size: %1px; font-weight: 900; background: transparent; border: none;"
                                 " border-bottom: 2px solid %2; border-radius: 0; padding: 0 4px; }"
                                 " QLineEdit:focus { border: none; border-bottom: 2px solid %3; }")
                      .arg(pixelSize)
                      .arg(AppTheme::css(QColor::fromRgba(AppPalette::kSlate500)), AppTheme::css(QColor::fromRgba(AppTheme::kBrightBlue))));
}
