/*
 * Builds a sideways-scrolling row of buttons from a fixed table of ids, labels and icons. A click
 * only passes the chip's id to the callback; the highlight moves when setSeleccionado is called,
 * so the owner's filter state decides what looks chosen. Each button carries its id as a dynamic
 * property, which both the repaint and the lookup by id read back.
 */
#include "presentation/screens/actividad/actividad_filtro_chips.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "presentation/screens/actividad/actividad_tipo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

// Built on the first call and shared by all instances; the order here is the order on screen.
const QList<ActividadFiltroChips::Chip>& ActividadFiltroChips::chips() {
    static const QList<Chip> lista{
        {u"todos"_s, u"Todo el Historial"_s, ActividadTipoEstilo::iconoRegistro()},
        {u"salida_caja"_s, u"Salidas de Caja"_s, ActividadTipoEstilo::iconoSalida()},
        {u"cancelaciones"_s, u"Cancelaciones"_s, ActividadTipoEstilo::iconoCancelacion()},
        {u"devolucion_reembolso"_s, u"Devoluciones / Reembolsos"_s, ActividadTipoEstilo::iconoDevolucion()},
        {u"abono_credito"_s, u"Abonos a Crédito"_s, ActividadTipoEstilo::iconoAbono()},
    };
    return lista;
}

ActividadFiltroChips::ActividadFiltroChips(std::function<void(const QString&)> alElegir, QWidget* parent)
    : QScrollArea(parent), alElegir_(std::move(alElegir)) {
    setObjectName(u"actividadFiltroChips"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(56);
    UiEstilo::propiedad(horizontalScrollBar(), "thin", true);
    auto* fila = new QWidget(this);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(8);
    for (const Chip& c : chips()) {
        // The chosen one filled in the primary colour, the rest outlined.
        auto* b = new UiBoton(c.etiqueta, UiEstilo::Variante::secondary, fila);
        b->setTamano(UiEstilo::Tamano::small);
        b->setIcono(c.icono);
        b->setObjectName(u"chip_"_s + c.id);
        b->setProperty("idChip", c.id);
        connect(b, &QPushButton::clicked, this, [this, id = c.id] {
            if (alElegir_) alElegir_(id);
        });
        l->addWidget(b);
        botones_.append(b);
    }
    l->addStretch(1);
    setWidget(fila);
    // Highlights the starting chip without going through alElegir_, so building the row reports no
    // choice.
    setSeleccionado(u"todos"_s);
}

// An id that matches no chip leaves them all secondary; "abono_credito" turns the fifth one
// primary and the other four secondary.
void ActividadFiltroChips::setSeleccionado(const QString& id) {
    for (UiBoton* b : botones_) {
        const bool sel = b->property("idChip").toString() == id;
        b->setVariante(sel ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    }
}

// Gives null for an id that is not in the table, so check the result before using it.
QPushButton* ActividadFiltroChips::chip(const QString& id) const {
    for (UiBoton* b : botones_)
        if (b->property("idChip").toString() == id) return b;
    return nullptr;
}
