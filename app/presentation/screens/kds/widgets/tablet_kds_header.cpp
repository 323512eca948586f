#include "presentation/screens/kds/widgets/tablet_kds_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

using namespace Qt::StringLiterals;

TabletKdsHeader::TabletKdsHeader(bool conToggle, QWidget* parent) : QFrame(parent) {
    setObjectName(u"TabletKdsHeader"_s);
    setStyleSheet(AppPalette::hoja(u"#TabletKdsHeader { background: @white; border-bottom: 1px solid @slate200; }"_s));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(20, 10, 16, 10);
    fila->setSpacing(16);
    fila->addWidget(new KdsTituloEstacion(11, 24, this));
    if (conToggle) {
        auto* bandeja = new QFrame(this);
        bandeja->setObjectName(u"kdsToggle"_s);
        bandeja->setStyleSheet(AppPalette::hoja(u"#kdsToggle { background: @slate100; border-radius: 14px; }"_s));
        auto* op = new QHBoxLayout(bandeja);
        op->setContentsMargins(4, 4, 4, 4);
        op->setSpacing(4);
        cocina_ = new QPushButton(bandeja);
        empaque_ = new QPushButton(bandeja);
        for (auto [b, s] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
            b->setCursor(Qt::PointingHandCursor);
            b->setMinimumHeight(40);
            op->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, s = s] {
                Haptics::light();
                emit estacionElegida(s);
            });
        }
        fila->addWidget(bandeja);
    }
    fila->addStretch(1);
    campana_ = new KdsCampana(44, this);
    connect(campana_, &IconBtn::clicked, this, &TabletKdsHeader::notificaciones);
    fila->addWidget(campana_);
    render();
}

void TabletKdsHeader::setEstacion(KdsStation s) {
    estacion_ = s;
    render();
}

void TabletKdsHeader::setConteos(int cocina, int empaque) {
    cuentaCocina_ = cocina;
    cuentaEmpaque_ = empaque;
    render();
}

void TabletKdsHeader::render() {
    if (!cocina_) return;
    cocina_->setText(u"\U0001F373  Cocina  %1"_s.arg(cuentaCocina_));
    empaque_->setText(u"\U0001F4E6  Entrega  %1"_s.arg(cuentaEmpaque_));
    for (auto [b, s] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
        b->setStyleSheet(AppPalette::hoja(
            s == estacion_ ? u"QPushButton { background: @ink; color: @white; border: none; border-radius: 10px; "
                             "padding: 6px 16px; font-weight: 800; font-size: 14px; }"_s
                           : u"QPushButton { background: transparent; color: @slate600; border: none; border-radius: 10px; "
                             "padding: 6px 16px; font-weight: 700; font-size: 14px; }"_s));
    }
}
