#include "presentation/screens/pos/seccion_label.h"

SeccionLabel::SeccionLabel(const QString& titulo, bool requerido, QWidget* parent)
    : QLabel(parent), titulo_(titulo) {
    setTextFormat(Qt::RichText);
    QString html = QStringLiteral("<span style='color:#6B7088; font-size:11px; font-weight:700; letter-spacing:1px;'>%1</span>")
                       .arg(titulo.toHtmlEscaped());
    if (requerido) html += QStringLiteral("<span style='color:#EF4444; font-size:11px; font-weight:700;'> *</span>");
    setText(html);
}
