/*
 * Switches between a busy bar, an empty state and a scrolled set of cards, each a page of the
 * stack. The page picks one with mostrar() and passes its cards to acomodar(), which computes
 * their positions itself, as the grid has no layout. It must therefore be called again whenever
 * the cards or the available width change.
 */
#include "presentation/widgets/lista_tarjetas_view.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

ListaTarjetasView::ListaTarjetasView(const EstadoVacio& vacio, const QString& nombreLista, QWidget* parent)
    : QStackedWidget(parent) {
    auto* cargando = new QWidget(this);
    auto* colCargando = new QVBoxLayout(cargando);
    auto* barra = new QProgressBar(cargando);
    barra->setObjectName(u"cargando"_s);
    // An equal minimum and maximum of zero makes Qt show a busy indicator without a percentage.
    barra->setRange(0, 0);
    barra->setFixedWidth(160);
    colCargando->addStretch(1);
    colCargando->addWidget(barra, 0, Qt::AlignCenter);
    colCargando->addStretch(1);
    // The three pages are added in the order of the Vista values, because mostrar() uses the value
    // as the page index.
    addWidget(cargando);
    addWidget(crearVacio(vacio));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(nombreLista);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rejilla_ = new QWidget(scroll_);
    rejilla_->setObjectName(u"rejilla"_s);
    scroll_->setWidget(rejilla_);
    addWidget(scroll_);
}

QWidget* ListaTarjetasView::crearVacio(const EstadoVacio& vacio) {
    auto* w = new QWidget(this);
    w->setObjectName(u"vacio"_s);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(32, 24, 32, 24);
    col->setSpacing(12);
    col->addStretch(1);
    auto* icono = new UiIcono(vacio.icono, vacio.ladoIcono, w);
    icono->setColor(QColor::fromRgba(vacio.color));
    icono->setDisco(AppTheme::withAlpha(vacio.color, 0.10), 96);
    col->addWidget(icono, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(vacio.titulo, w);
    titulo->setProperty("role", u"title"_s);
    titulo->setAlignment(Qt::AlignCenter);
    col->addWidget(titulo);
    auto* texto = new QLabel(vacio.texto, w);
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    texto->setProperty("role", u"muted"_s);
    col->addWidget(texto);
    // Without a button text no button is created and botonVacio() returns null, so callers have to
    // check it.
    if (!vacio.boton.isEmpty()) {
        botonVacio_ = new QPushButton(vacio.boton, w);
        botonVacio_->setObjectName(vacio.nombreBoton);
        connect(botonVacio_, &QPushButton::clicked, this, &ListaTarjetasView::botonVacioPulsado);
        col->addWidget(botonVacio_, 0, Qt::AlignHCenter);
    }
    // With one part of stretch above and two below, the content sits a third of the way down the
    // spare height.
    col->addStretch(2);
    return w;
}

// Positions are relative to the cards' parent, so the cards are expected to be children of
// rejilla_.
void ListaTarjetasView::acomodar(const QList<QWidget*>& tarjetas, bool ancho, const Medidas& m) {
    const int w = scroll_->viewport()->width();
    int alto = 0;
    if (ancho) {
        const int espacio = 16;
        const int disponible = std::max(1, w - 2 * m.margenAncho);
        // Rounding up prefers more, narrower columns. With the default measures, a width of 1000
        // leaves 968, and 968 / 496 gives 2 columns of 476; a width of 1040 leaves 1008, which
        // gives 3 columns of 325.
        const int columnas = std::max(1, int(std::ceil(double(disponible) / (m.anchoMaximoTarjeta + espacio))));
        const int anchoTarjeta = (disponible - espacio * (columnas - 1)) / columnas;
        for (int i = 0; i < tarjetas.size(); ++i)
            tarjetas[i]->setGeometry(m.margenAncho + (i % columnas) * (anchoTarjeta + espacio),
                                     m.margenAncho + (i / columnas) * (m.altoTarjeta + espacio), anchoTarjeta, m.altoTarjeta);
        // Division rounded up: 5 cards in 2 columns make 3 rows, and no cards make none. With the
        // default measures those 3 rows need 32 + 540 + 32 = 604 pixels.
        const int filas = (int(tarjetas.size()) + columnas - 1) / columnas;
        alto = 2 * m.margenAncho + filas * m.altoTarjeta + std::max(0, filas - 1) * espacio + m.extraAncho;
    } else {
        const int margen = 16, espacio = 12;
        int y = margen;
        for (QWidget* c : tarjetas) {
            int h = c->sizeHint().height();
            // heightForWidth() is -1 for a card whose height does not depend on its width; the
            // maximum then keeps the size hint.
            if (m.altoPorAncho) h = std::max(h, c->heightForWidth(w - 2 * margen));
            c->setGeometry(margen, y, w - 2 * margen, h);
            y += h + espacio;
        }
        alto = y + 72;  // room under the floating button
    }
    // The scroll area resizes the grid to its viewport but not below this minimum, and that is
    // what makes a long list scroll.
    rejilla_->setMinimumHeight(alto);
}
