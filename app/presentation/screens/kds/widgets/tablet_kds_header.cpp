/*
 * Lays out the title, an optional station selector and the bell in one row, and relays the
 * selector's choice and the bell's click as its own signals. The counts are stored here and
 * render() writes them into the selector's texts. Without the toggle, selector_ stays null and the
 * methods that use it check for that.
 */
#include "presentation/screens/kds/widgets/tablet_kds_header.h"

#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/kds_selector_estacion.h"
#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

using namespace Qt::StringLiterals;

TabletKdsHeader::TabletKdsHeader(bool conToggle, QWidget* parent) : QFrame(parent) {
    setObjectName(u"TabletKdsHeader"_s);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(20, 10, 16, 10);
    fila->setSpacing(16);
    fila->addWidget(new KdsTituloEstacion(11, 24, this));
    if (conToggle) {
        selector_ = new KdsSelectorEstacion({.nombre = u"kdsToggle"_s, .radio = 14, .margen = 4, .espacio = 4, .altoMinimo = 40,
                                             .fondoElegido = QColor::fromRgba(AppTheme::kInk)},
                                            this);
        // The choice is only passed on; this header keeps no station of its own, and setEstacion()
        // hands the selector the one to show.
        connect(selector_, &KdsSelectorEstacion::elegida, this, &TabletKdsHeader::estacionElegida);
        fila->addWidget(selector_);
    }
    fila->addStretch(1);
    campana_ = new KdsCampana(44, this);
    connect(campana_, &IconBtn::clicked, this, &TabletKdsHeader::notificaciones);
    fila->addWidget(campana_);
    render();
}

void TabletKdsHeader::setEstacion(KdsStation s) {
    if (selector_) selector_->setEstacion(s);
}

void TabletKdsHeader::setConteos(int cocina, int empaque) {
    cuentaCocina_ = cocina;
    cuentaEmpaque_ = empaque;
    render();
}

QPushButton* TabletKdsHeader::boton(KdsStation s) const { return selector_ ? selector_->boton(s) : nullptr; }

void TabletKdsHeader::render() {
    // Without a selector there is nowhere to show the counts. With one, setConteos(3, 1) gives
    // "Cocina  3" and "Entrega  1".
    if (!selector_) return;
    selector_->setTextos(u"Cocina  %1"_s.arg(cuentaCocina_), u"Entrega  %1"_s.arg(cuentaEmpaque_));
}

void TabletKdsHeader::paintEvent(QPaintEvent*) { KdsEstilo::pintarCabecera(this); }
