/*
 * Builds a centred column with fixed rows on top and a scrolled list of cards below. The rows are
 * added once, while the list is refilled on each render: vaciar() first, then agregar() for each
 * card or agregarCargando(), and terminar() last.
 */
#include "presentation/widgets/lista_centrada_view.h"
#include "core/theme/app_glyphs.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

ListaCentradaView::ListaCentradaView(int anchoMaximo, QWidget* parent) : QWidget(parent) {
    auto* centro = new QHBoxLayout(this);
    centro->setContentsMargins(0, 0, 0, 0);
    cuerpo_ = new QWidget(this);
    cuerpo_->setMaximumWidth(anchoMaximo);
    columna_ = new QVBoxLayout(cuerpo_);
    columna_->setContentsMargins(14, 12, 14, 0);
    columna_->setSpacing(10);
    scroll_ = new QScrollArea(cuerpo_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_ = new QWidget(scroll_);
    lista_->setObjectName(u"lista"_s);
    lista_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 16);
    listaLayout_->setSpacing(10);
    scroll_->setWidget(lista_);
    // The stretch gives the list all the height the rows leave.
    columna_->addWidget(scroll_, 1);
    centro->addWidget(cuerpo_);
}

// The scrolled list is always the column's last item, so inserting just before it puts rows above
// the list in the order they were added.
void ListaCentradaView::agregarFila(QWidget* fila) { columna_->insertWidget(columna_->count() - 1, fila); }

QLineEdit* ListaCentradaView::agregarBusqueda(const QString& ayuda) {
    auto* campo = new QLineEdit(cuerpo_);
    campo->setObjectName(u"busqueda"_s);
    campo->setPlaceholderText(ayuda);
    campo->setClearButtonEnabled(true);
    campo->addAction(AppIcons::icon(AppGlyphs::search(), QColor(AppPalette::kGray500)), QLineEdit::LeadingPosition);
    campo->setMinimumHeight(42);
    agregarFila(campo);
    return campo;
}

// Also takes out the stretch left by terminar(); otherwise new cards would land below it. Widgets
// are hidden at once because they remain children of the list until the event loop deletes them.
void ListaCentradaView::vaciar() {
    while (QLayoutItem* item = listaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void ListaCentradaView::agregar(QWidget* tarjeta) { listaLayout_->addWidget(tarjeta); }

// The label goes in as a card would, so the next vaciar() removes it too.
void ListaCentradaView::agregarCargando() {
    auto* cargando = new QLabel(u"Cargando…"_s, lista_);
    cargando->setObjectName(u"cargando"_s);
    cargando->setAlignment(Qt::AlignCenter);
    cargando->setProperty("role", u"muted"_s);
    cargando->setContentsMargins(40, 40, 40, 40);
    listaLayout_->addWidget(cargando);
}

// The stretch absorbs the spare height and keeps a few cards at the top at their natural height.
// Cards added after it would be pushed to the bottom.
void ListaCentradaView::terminar() { listaLayout_->addStretch(1); }
