#include "presentation/screens/erp/creditos/creditos_kpi_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/providers/creditos/creditos_provider.h"

using namespace Qt::StringLiterals;

CreditosKpiHeader::CreditosKpiHeader(CreditosProvider& creditos, QWidget* parent) : QFrame(parent), creditos_(creditos) {
    setObjectName(u"CreditosKpiHeader"_s);
    setStyleSheet(AppPalette::hoja(u"#CreditosKpiHeader{background:@white;border:1px solid @slate200;border-radius:16px;}"
                                   "#CreditosKpiHeader QLabel{background:transparent;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* c = new QLabel(u"Cartera Total Colaboradores"_s, this);
    c->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:12px;font-weight:700;}"_s));
    total_ = new QLabel(this);
    total_->setObjectName(u"totalCartera"_s);
    total_->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:26px;font-weight:800;color:@gray900;}"_s));
    izq->addWidget(c);
    izq->addWidget(total_);
    fila->addLayout(izq, 1);
    conSaldo_ = new QLabel(this);
    conSaldo_->setObjectName(u"conSaldo"_s);
    conSaldo_->setStyleSheet(AppPalette::hoja(u"QLabel{background:@red50;color:@danger;border-radius:10px;padding:3px 10px;font-weight:700;}"_s));
    fila->addWidget(conSaldo_, 0, Qt::AlignTop);
    col->addLayout(fila);
    auto* regla = new QFrame(this);
    regla->setFixedHeight(1);
    regla->setStyleSheet(AppPalette::hoja(u"QFrame{background:@slate100;border:none;}"_s));
    col->addWidget(regla);
    auto* mini = new QHBoxLayout;
    prestamos_ = new QLabel(this);
    consumos_ = new QLabel(this);
    mini->addWidget(prestamos_, 1);
    mini->addWidget(consumos_, 1);
    col->addLayout(mini);
    render();
}

void CreditosKpiHeader::render() {
    total_->setText(Money::formatGrouped(creditos_.totalCarteraEmpleados()));
    conSaldo_->setText(u"%1 con saldo"_s.arg(creditos_.totalEmpleadosConDeuda()));
    prestamos_->setText(u"<small>Préstamos Efectivo</small><br><b style='color:%1'>%2</b>"_s.arg(
        AppPalette::hoja(u"@amber700"_s), Money::formatGrouped(creditos_.totalPrestamosEmpleados())));
    consumos_->setText(u"<small>Consumos POS</small><br><b style='color:%1'>%2</b>"_s.arg(
        AppPalette::hoja(u"@primary"_s), Money::formatGrouped(creditos_.totalConsumosEmpleados())));
}
