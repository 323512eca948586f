/*
 * Builds the console's labels, glyph buttons, sheet handle and page background, and picks the
 * colours and text for amounts. The functions keep no state: each builder returns a new widget
 * whose parent is the one passed in, so Qt's parent ownership frees it. Colours travel as QRgb and
 * become a QColor only where a widget or icon needs one.
 */
#include "presentation/screens/erp/widgets/erp_estilo.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <QtWidgets/QWidget>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

namespace ErpEstilo {

QRgb ingreso() { return AppPalette::kEmerald500; }
QRgb gasto() { return AppPalette::kRed500; }
QRgb acento() { return AppTheme::kBrightBlue; }
// Zero counts as not negative, so 0.0 gives the blue and -0.01 the orange.
QRgb neto(double monto) { return monto >= 0 ? acento() : AppPalette::kOrange500; }

QLabel* texto(const QString& t, int px, int peso, QRgb color, QWidget* parent) {
    auto* l = new UiTextoColor(t, QColor::fromRgba(color), parent);
    UiEstilo::fuente(l, px, peso);
    return l;
}

QLabel* glifo(char32_t codigo, int px, QRgb color, QWidget* parent) {
    auto* l = new UiTextoColor(ErpIcono{codigo}.texto(), QColor::fromRgba(color), parent);
    l->setFont(ErpIconHelper::fuente(px));
    return l;
}

QPushButton* botonIcono(char32_t codigo, const QString& tooltip, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setProperty("round", true);
    b->setIcon(ErpIconHelper::icon(ErpIcono{codigo}, QColor::fromRgba(AppPalette::kSlate100), 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget* asa(QWidget* parent) {
    auto* a = new QFrame(parent);
    a->setProperty("sheetHandle", true);
    a->setFixedSize(40, 4);
    return a;
}

void fondo(QWidget* w) {
    UiEstilo::pagina(w);
    UiEstilo::temaOscuro(w);
}

// Each balance is rounded to whole centavos before it is added, so binary fractions don't pile up:
// 0.1 and 0.2 become 10 and 20, and 30 / 100.0 gives 0.3. An empty list gives 0.
double sumaBalances(const QList<GrupoNegocio>& grupos) {
    qint64 centavos = 0;
    for (const GrupoNegocio& g : grupos) centavos += std::llround(g.balance * 100.0);
    return double(centavos) / 100.0;
}

QString moneda(double monto) { return Formato::dinero(monto); }

}  // namespace ErpEstilo
