#include "presentation/screens/erp/widgets/erp_estilo.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <QtWidgets/QWidget>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/utils/erp_icon_helper.h"

namespace ErpEstilo {

QRgb ingreso() { return AppPalette::kEmerald500; }
QRgb gasto() { return AppPalette::kRed500; }
QRgb acento() { return AppTheme::kBrightBlue; }
QRgb neto(double monto) { return monto >= 0 ? acento() : AppPalette::kOrange500; }

QLabel* texto(const QString& t, int px, int peso, QRgb color, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    AuthWidgets::fuente(l, px, peso);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(QColor::fromRgba(color))));
    return l;
}

QLabel* glifo(char32_t codigo, int px, QRgb color, QWidget* parent) {
    auto* l = new QLabel(ErpIcono{codigo}.texto(), parent);
    l->setFont(ErpIconHelper::fuente(px));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(QColor::fromRgba(color))));
    return l;
}

QString hojaGlifo(int px) {
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; padding: 0;").arg(ErpIconHelper::fuente(px).family()).arg(px);
}

QPushButton* botonIcono(char32_t codigo, const QString& tooltip, QWidget* parent) {
    auto* b = new QPushButton(ErpIcono{codigo}.texto(), parent);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setFixedSize(42, 42);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(AppPalette::hoja(QStringLiteral("QPushButton { background: transparent; color: @slate100; border: none;"
                                                     " border-radius: 21px; %1 }"
                                                     "QPushButton:hover { background: @panelRaised; }"
                                                     "QPushButton:disabled { color: @slate600; }")
                                          .arg(hojaGlifo(20))));
    return b;
}

QWidget* asa(QWidget* parent) {
    auto* a = new QWidget(parent);
    a->setFixedSize(40, 4);
    a->setAttribute(Qt::WA_StyledBackground);
    a->setStyleSheet(AppPalette::hoja(QStringLiteral("background: @slate600; border-radius: 2px;")));
    return a;
}

void fondo(QWidget* w) {
    w->setAttribute(Qt::WA_StyledBackground);
    const QString nombre = w->objectName().isEmpty() ? QString() : QStringLiteral("#") + w->objectName();
    w->setStyleSheet(AppPalette::hoja(QStringLiteral("%1 { background: @panel; }").arg(nombre.isEmpty() ? QStringLiteral("QWidget") : nombre)));
}

double sumaBalances(const QList<GrupoNegocio>& grupos) {
    qint64 centavos = 0;
    for (const GrupoNegocio& g : grupos) centavos += std::llround(g.balance * 100.0);
    return double(centavos) / 100.0;
}

QString moneda(double monto) { return Money::formatGrouped(monto); }

}  // namespace ErpEstilo
