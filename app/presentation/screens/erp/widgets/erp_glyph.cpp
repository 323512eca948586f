/*
 * Turns a code point into text in the "lucide" font and puts it in a label; poner() changes only
 * the text, so the label keeps its font and colour.
 */
#include "presentation/screens/erp/widgets/erp_glyph.h"

#include <QtWidgets/QLabel>

#include "core/theme/app_theme.h"

namespace ErpGlyph {

QFont fuente(int px) {
    QFont f(QStringLiteral("lucide"));
    f.setPixelSize(px);
    return f;
}

// The length is given because a lone code point has no terminating zero.
QString texto(char32_t codigo) { return QString::fromUcs4(&codigo, 1); }

QLabel* etiqueta(char32_t codigo, int px, QRgb color, QWidget* parent) {
    auto* l = new QLabel(texto(codigo), parent);
    l->setFont(fuente(px));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(QColor::fromRgba(color))));
    return l;
}

void poner(QLabel* etiqueta, char32_t codigo) { etiqueta->setText(texto(codigo)); }

}  // namespace ErpGlyph
