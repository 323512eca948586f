#include "presentation/screens/kds/widgets/kds_selector_estacion.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

KdsSelectorEstacion::KdsSelectorEstacion(Forma forma, QWidget* parent) : QFrame(parent), forma_(std::move(forma)) {
    setObjectName(forma_.nombre);
    setStyleSheet(AppPalette::hoja(u"#%1 { background: @slate100; border-radius: %2px; }"_s.arg(forma_.nombre).arg(forma_.radio)));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(forma_.margen, forma_.margen, forma_.margen, forma_.margen);
    fila->setSpacing(forma_.espacio);
    cocina_ = new QPushButton(this);
    empaque_ = new QPushButton(this);
    for (auto [b, s] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
        b->setCursor(Qt::PointingHandCursor);
        if (forma_.altoMinimo > 0) b->setMinimumHeight(forma_.altoMinimo);
        fila->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, s = s] {
            Haptics::light();
            emit elegida(s);
        });
    }
    render();
}

void KdsSelectorEstacion::setEstacion(KdsStation s) {
    estacion_ = s;
    render();
}

void KdsSelectorEstacion::setTextos(const QString& cocina, const QString& empaque) {
    cocina_->setText(cocina);
    empaque_->setText(empaque);
}

void KdsSelectorEstacion::render() {
    for (auto [b, s] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
        const bool elegido = s == estacion_;
        b->setStyleSheet(AppPalette::hoja(
            u"QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: %3; font-weight: %4; %5}"_s
                .arg(elegido ? forma_.fondoElegido : u"transparent"_s, elegido ? u"@white"_s : u"@slate600"_s,
                     forma_.relleno, elegido ? u"800"_s : u"700"_s, forma_.letra)));
    }
}
