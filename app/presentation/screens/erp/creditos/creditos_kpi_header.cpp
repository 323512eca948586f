/*
 * Shows a summary panel of what the staff owe. The constructor builds the title, the total, the
 * count of debtors and two smaller amounts once, then calls render() to fill them from
 * CreditosProvider. The panel does not subscribe to the provider here, so its owner calls render()
 * again when the figures change. The provider is held by reference and must outlive the panel.
 */
#include "presentation/screens/erp/creditos/creditos_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// A caption over its amount; returns the amount's label.
QLabel* mini(QHBoxLayout* fila, const QString& etiqueta, QRgb color, QWidget* parent) {
    // The amount starts empty because render() writes it later through the returned label. The
    // stretch of 1 gives each such block an equal share of the row.
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* e = new UiTextoColor(etiqueta, QColor::fromRgba(AppPalette::kGray900), w);
    UiEstilo::fuente(e, AppTokens::kTextCaption);
    auto* v = new UiTextoColor(QString(), QColor::fromRgba(color), w);
    UiEstilo::fuente(v, AppTokens::kTextBody, QFont::Bold);
    col->addWidget(e);
    col->addWidget(v);
    fila->addWidget(w, 1);
    return v;
}
}  // namespace

CreditosKpiHeader::CreditosKpiHeader(CreditosProvider& creditos, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kSlate200), 16, parent), creditos_(creditos) {
    setObjectName(u"CreditosKpiHeader"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* titulo = new UiTextoColor(u"Cartera Total Colaboradores"_s, QColor::fromRgba(AppPalette::kSlate500), this);
    UiEstilo::fuente(titulo, 12, QFont::Bold);
    total_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kGray900), this);
    total_->setObjectName(u"totalCartera"_s);
    UiEstilo::fuente(total_, 26, QFont::ExtraBold);
    izq->addWidget(titulo);
    izq->addWidget(total_);
    fila->addLayout(izq, 1);
    // Held in a local first because setFondo() is called on the UiTextoColor, while the member is
    // a plain QLabel pointer.
    auto* conSaldo = new UiTextoColor(QString(), QColor::fromRgba(AppTheme::kDanger), this);
    conSaldo->setObjectName(u"conSaldo"_s);
    conSaldo->setFondo(0.08, 10);
    UiEstilo::fuente(conSaldo, AppTokens::kTextBody, QFont::Bold);
    conSaldo_ = conSaldo;
    fila->addWidget(conSaldo_, 0, Qt::AlignTop);
    col->addLayout(fila);
    auto* regla = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate100), {}, 0, this);
    regla->setFixedHeight(1);
    col->addWidget(regla);
    auto* cifras = new QHBoxLayout;
    prestamos_ = mini(cifras, u"Préstamos Efectivo"_s, AppPalette::kAmber700, this);
    prestamos_->setObjectName(u"prestamosEfectivo"_s);
    consumos_ = mini(cifras, u"Consumos POS"_s, AppTheme::kPrimaryBlue, this);
    consumos_->setObjectName(u"consumosPos"_s);
    col->addLayout(cifras);
    // Has to stay last: the four label pointers have no default value in the class, and render()
    // writes through all of them.
    render();
}

// Only replaces texts, so it can run repeatedly without adding widgets. A count of 3 reads "3 con
// saldo".
void CreditosKpiHeader::render() {
    total_->setText(Formato::dinero(creditos_.totalCarteraEmpleados()));
    conSaldo_->setText(u"%1 con saldo"_s.arg(creditos_.totalEmpleadosConDeuda()));
    prestamos_->setText(Formato::dinero(creditos_.totalPrestamosEmpleados()));
    consumos_->setText(Formato::dinero(creditos_.totalConsumosEmpleados()));
}
