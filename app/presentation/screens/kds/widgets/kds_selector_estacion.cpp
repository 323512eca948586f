/*
 * Lays out two small text buttons on a rounded tray and marks one as chosen. A click only gives a
 * light haptic and emits elegida; the choice moves when the owner answers with setEstacion, which
 * stores the station and restyles both buttons through render. The buttons start without text, so
 * setTextos has to follow construction.
 */
#include "presentation/screens/kds/widgets/kds_selector_estacion.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;

// The base class reads forma.radio before the member initialiser moves forma away, because bases
// are initialised first. The body must use forma_, not the emptied parameter.
KdsSelectorEstacion::KdsSelectorEstacion(Forma forma, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kSlate100), {}, forma.radio, parent), forma_(std::move(forma)) {
    setObjectName(forma_.nombre);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(forma_.margen, forma_.margen, forma_.margen, forma_.margen);
    fila->setSpacing(forma_.espacio);
    cocina_ = new UiBoton(QString(), UiEstilo::Variante::text, this);
    cocina_->setIcono(AppGlyphs::chef());
    empaque_ = new UiBoton(QString(), UiEstilo::Variante::text, this);
    empaque_->setIcono(AppGlyphs::package());
    for (auto [b, s] : {std::pair{cocina_, KdsStation::cocina}, std::pair{empaque_, KdsStation::empaque}}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setTamano(UiEstilo::Tamano::small);
        UiEstilo::compacto(b);
        // Zero leaves the button at its natural height.
        if (forma_.altoMinimo > 0) b->setMinimumHeight(forma_.altoMinimo);
        fila->addWidget(b);
        // The station is copied into the closure, so each button keeps its own value after the
        // loop ends.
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
        // The chosen one filled, the other plain.
        const bool elegido = s == estacion_;
        b->setVariante(elegido ? UiEstilo::Variante::primary : UiEstilo::Variante::text);
        UiEstilo::colorRelleno(b, elegido ? forma_.fondoElegido : QColor());
    }
}
