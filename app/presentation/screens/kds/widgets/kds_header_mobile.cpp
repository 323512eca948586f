#include "presentation/screens/kds/widgets/kds_header_mobile.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

using namespace Qt::StringLiterals;

KdsHeaderMobile::KdsHeaderMobile(Izquierda izquierda, bool conSelector, QWidget* parent) : QFrame(parent) {
    setObjectName(u"KdsHeaderMobile"_s);
    setStyleSheet(AppPalette::hoja(u"#KdsHeaderMobile { background: @white; border-bottom: 1px solid @slate200; }"_s));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 8, 8, 8);
    fila->setSpacing(8);
    if (izquierda == Izquierda::regreso) {
        auto* b = new IconBtn(AppIcons::back(), u"Regresar"_s, 40, this);
        b->setObjectName(u"kdsRegresar"_s);
        connect(b, &IconBtn::clicked, this, &KdsHeaderMobile::regresar);
        fila->addWidget(b);
    } else if (izquierda == Izquierda::menu) {
        auto* b = new IconBtn(AppIcons::menu(), u"Menú"_s, 40, this);
        b->setObjectName(u"kdsMenu"_s);
        connect(b, &IconBtn::clicked, this, &KdsHeaderMobile::abrirMenu);
        fila->addWidget(b);
    } else {
        fila->addSpacing(4);
    }
    fila->addWidget(new KdsTituloEstacion(10, 20, this));
    fila->addStretch(1);
    if (conSelector) {
        auto* bandeja = new QFrame(this);
        bandeja->setObjectName(u"kdsSelector"_s);
        bandeja->setStyleSheet(AppPalette::hoja(u"#kdsSelector { background: @slate100; border-radius: 12px; }"_s));
        auto* opciones = new QHBoxLayout(bandeja);
        opciones->setContentsMargins(3, 3, 3, 3);
        opciones->setSpacing(2);
        cocina_ = new QPushButton(u"\U0001F373 Cocina"_s, bandeja);
        empaque_ = new QPushButton(u"\U0001F4E6 Entrega"_s, bandeja);
        for (auto [b, m] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
            b->setCursor(Qt::PointingHandCursor);
            opciones->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, m = m] {
                Haptics::light();
                emit modoElegido(m);
            });
        }
        fila->addWidget(bandeja);
    }
    campana_ = new KdsCampana(40, this);
    connect(campana_, &IconBtn::clicked, this, &KdsHeaderMobile::abrirNotificaciones);
    fila->addWidget(campana_);
    render();
}

void KdsHeaderMobile::setModo(KdsStation modo) {
    modo_ = modo;
    render();
}

void KdsHeaderMobile::render() {
    if (!cocina_) return;
    for (auto [b, m] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
        b->setStyleSheet(AppPalette::hoja(
            m == modo_ ? u"QPushButton { background: @primary; color: @white; border: none; border-radius: 10px; "
                         "padding: 6px 10px; font-weight: 800; }"_s
                       : u"QPushButton { background: transparent; color: @slate600; border: none; border-radius: 10px; "
                         "padding: 6px 10px; font-weight: 700; }"_s));
    }
}
