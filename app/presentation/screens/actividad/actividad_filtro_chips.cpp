#include "presentation/screens/actividad/actividad_filtro_chips.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "core/theme/app_palette.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"

using namespace Qt::StringLiterals;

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
    setFixedHeight(54);
    horizontalScrollBar()->setStyleSheet(AppPalette::hoja(u"QScrollBar:horizontal{height:4px;background:transparent;}"
                                                          "QScrollBar::handle:horizontal{background:@slate300;border-radius:2px;}"
                                                          "QScrollBar::add-line,QScrollBar::sub-line{width:0;}"_s));
    auto* fila = new QWidget(this);
    fila->setStyleSheet(u"background:transparent;"_s);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(8);
    for (const Chip& c : chips()) {
        auto* b = new QPushButton(c.icono + u"  "_s + c.etiqueta, fila);
        b->setObjectName(u"chip_"_s + c.id);
        b->setProperty("idChip", c.id);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, id = c.id] {
            if (alElegir_) alElegir_(id);
        });
        l->addWidget(b);
        botones_.append(b);
    }
    l->addStretch(1);
    setWidget(fila);
    setSeleccionado(u"todos"_s);
}

void ActividadFiltroChips::setSeleccionado(const QString& id) {
    for (QPushButton* b : botones_) {
        const bool sel = b->property("idChip").toString() == id;
        b->setStyleSheet(AppPalette::hoja(
            sel ? u"QPushButton{background:@blue700;color:@white;border:1px solid @blue700;border-radius:16px;"
                  "padding:6px 14px;font-size:13px;font-weight:700;}"_s
                : u"QPushButton{background:@white;color:@gray700;border:1px solid @slate200;border-radius:16px;"
                  "padding:6px 14px;font-size:13px;font-weight:600;}QPushButton:hover{background:@slate50;}"_s));
    }
}

QPushButton* ActividadFiltroChips::chip(const QString& id) const {
    for (QPushButton* b : botones_)
        if (b->property("idChip").toString() == id) return b;
    return nullptr;
}
