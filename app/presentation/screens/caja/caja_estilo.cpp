/*
 * Gives the register's screens their theme colours and applies a Letra to a widget; etiqueta
 * builds a label and passes it through aplicar.
 */
#include "presentation/screens/caja/caja_estilo.h"

#include <QtWidgets/QLabel>

#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"

namespace CajaEstilo {

QColor tinta() { return AppTheme::current().text; }
QColor tenue() { return AppTheme::current().mutedText; }
QColor pista() { return AppTheme::current().hintText; }
QColor color(QRgb c, double opacidad) { return AppTheme::withAlpha(c, opacidad); }

void aplicar(QWidget* w, const Letra& letra) {
    if (letra.color.isValid()) UiEstilo::colorTexto(w, letra.color);
    // A Letra with only a colour leaves the font alone. Once one font field is set the others get
    // defaults, so {color, 0, 700} means body size at weight 700.
    if (letra.px > 0 || letra.peso > 0 || letra.espaciado != 0)
        UiEstilo::fuente(w, letra.px > 0 ? letra.px : AppTokens::kTextBody, letra.peso > 0 ? letra.peso : 400,
                         letra.espaciado);
}

QLabel* etiqueta(const QString& texto, const Letra& letra, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    aplicar(l, letra);
    return l;
}

}  // namespace CajaEstilo
