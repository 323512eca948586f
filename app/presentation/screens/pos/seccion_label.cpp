/*
 * Builds the title as rich text, so one label can show two colours.
 */
#include "presentation/screens/pos/seccion_label.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"

SeccionLabel::SeccionLabel(const QString& titulo, bool requerido, QWidget* parent)
    : QLabel(parent), titulo_(titulo) {
    setTextFormat(Qt::RichText);
    UiEstilo::fuente(this, AppTokens::kTextCaption, QFont::Bold, 1);
    UiEstilo::colorTexto(this, QColor::fromRgba(AppTheme::kMuted));
    // The label parses its text as HTML, so a title such as "Pan & <queso>" must be escaped to
    // appear as typed.
    QString html = titulo.toHtmlEscaped();
    // Only the mark of a required section takes another colour.
    if (requerido)
        html += QStringLiteral("<span style='color:%1;'> *</span>").arg(AppTheme::css(QColor::fromRgba(AppPalette::kRed500)));
    setText(html);
}
