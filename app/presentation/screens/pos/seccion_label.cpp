#include "presentation/screens/pos/seccion_label.h"

#include "core/theme/app_palette.h"

SeccionLabel::SeccionLabel(const QString& titulo, bool requerido, QWidget* parent)
    : QLabel(parent), titulo_(titulo) {
    setTextFormat(Qt::RichText);
    QString html = AppPalette::hoja(QStringLiteral("<span style='color:@muted; font-size:11px; font-weight:700; letter-spacing:1px;'>%1</span>"))
                       .arg(titulo.toHtmlEscaped());
    if (requerido) html += AppPalette::hoja(QStringLiteral("<span style='color:@red500; font-size:11px; font-weight:700;'> *</span>"));
    setText(html);
}
