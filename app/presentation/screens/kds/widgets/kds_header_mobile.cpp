/*
 * Lays out the phone header in one row and relays the clicks of its parts as its own signals, so
 * the screen never has to connect to the inner buttons. The left slot and the presence of the
 * selector are decided once, at construction. Without a selector, selector_ stays null, and the
 * methods that use it check for that.
 */
#include "presentation/screens/kds/widgets/kds_header_mobile.h"

#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_glyphs.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/widgets/kds_campana.h"
#include "presentation/screens/kds/widgets/kds_selector_estacion.h"
#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

using namespace Qt::StringLiterals;

KdsHeaderMobile::KdsHeaderMobile(Izquierda izquierda, bool conSelector, QWidget* parent) : QFrame(parent) {
    setObjectName(u"KdsHeaderMobile"_s);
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
        // With no button on the left, a small gap keeps the title off the edge.
        fila->addSpacing(4);
    }
    fila->addWidget(new KdsTituloEstacion(10, 20, this));
    // The stretch takes the spare width, pushing the selector and the bell to the right.
    fila->addStretch(1);
    if (conSelector) {
        selector_ = new KdsSelectorEstacion({.nombre = u"kdsSelector"_s, .radio = 12, .margen = 3, .espacio = 2, .altoMinimo = 0,
                                             .fondoElegido = QColor::fromRgba(AppTheme::kPrimaryBlue)},
                                            this);
        selector_->setTextos(u"Cocina"_s, u"Entrega"_s);
        connect(selector_, &KdsSelectorEstacion::elegida, this, &KdsHeaderMobile::modoElegido);
        fila->addWidget(selector_);
    }
    campana_ = new KdsCampana(40, this);
    connect(campana_, &IconBtn::clicked, this, &KdsHeaderMobile::abrirNotificaciones);
    fila->addWidget(campana_);
}

// Does nothing in a header built without the selector, so callers need not know which form they
// hold.
void KdsHeaderMobile::setModo(KdsStation modo) {
    if (selector_) selector_->setEstacion(modo);
}

QPushButton* KdsHeaderMobile::opcion(KdsStation s) const { return selector_ ? selector_->boton(s) : nullptr; }

// The background is painted by the shared header style instead of the frame's own painting.
void KdsHeaderMobile::paintEvent(QPaintEvent*) { KdsEstilo::pintarCabecera(this); }
