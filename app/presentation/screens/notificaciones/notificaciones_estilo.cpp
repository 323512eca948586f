/*
 * Builds the labels, buttons and colour strings that the inbox widgets share, so their look is set
 * in one place. Each helper turns a QRgb into a QColor, or passes the work on to UiEstilo or
 * Formato, and keeps no state.
 */
#include "presentation/screens/notificaciones/notificaciones_estilo.h"

#include "core/theme/app_palette.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace NotificacionesEstilo {

// HexRgb leaves the alpha out: 0x80ff0000 gives "#ff0000".
QString colorHtml(QRgb color) { return QColor::fromRgba(color).name(QColor::HexRgb); }

QLabel* texto(const QString& t, QWidget* parent, int px, int peso, QRgb color) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    UiEstilo::fuente(l, px, peso);
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    return l;
}

UiBoton* boton(const QString& t, QRgb color, bool borde, QWidget* parent) {
    auto* b = new UiBoton(t, UiEstilo::Variante::primary, parent);
    b->setMinimumHeight(40);
    b->setTamano(UiEstilo::Tamano::small);
    // The variant stays primary in both cases; borde just picks whether color goes to the outline
    // or to the fill.
    if (borde) UiEstilo::colorContorno(b, QColor::fromRgba(color));
    else UiEstilo::colorRelleno(b, QColor::fromRgba(color));
    return b;
}

QString dinero(double monto) { return Formato::dineroSinSeparador(monto); }

}  // namespace NotificacionesEstilo
