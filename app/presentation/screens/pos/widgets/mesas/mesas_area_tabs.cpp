#include "presentation/screens/pos/widgets/mesas/mesas_area_tabs.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <QCoro/QCoroTask>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"
#include "presentation/screens/pos/widgets/mesas/dialogo_texto_mesa.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"

using namespace Qt::StringLiterals;

AreaTabs::AreaTabs(MesasProvider& mesas, QWidget* parent) : QWidget(parent), mesas_(mesas) {
    setObjectName(u"AreaTabs"_s);
    setFixedHeight(50);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppPalette::hoja(u"#AreaTabs{background:@white;border-bottom:1px solid @gray200;}"_s));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 8, 0);
    fila->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    fila_ = new QWidget(scroll_);
    fila_->setStyleSheet(u"background:transparent;"_s);
    filaLayout_ = new QHBoxLayout(fila_);
    filaLayout_->setContentsMargins(0, 0, 0, 0);
    filaLayout_->setSpacing(0);
    scroll_->setWidget(fila_);
    fila->addWidget(scroll_, 1);
    agregar_ = new QToolButton(this);
    agregar_->setObjectName(u"agregarArea"_s);
    agregar_->setText(u"\u2295"_s);  // plus in a circle
    agregar_->setToolTip(u"Nueva Área"_s);
    agregar_->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;color:@primary;font-size:24px;}"_s));
    connect(agregar_, &QToolButton::clicked, this, [this] { (void)mostrarDialogoNuevaArea(); });
    fila->addWidget(agregar_);
    connect(&mesas_, &MesasProvider::changed, this, &AreaTabs::render);
    render();
}

void AreaTabs::render() {
    const MesasState& s = mesas_.state();
    while (QLayoutItem* item = filaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const AreaMesa& a : s.areas) {
        const bool elegida = s.idAreaSeleccionada == a.id;
        auto* tab = new QPushButton(s.isAdminMode ? a.nombre + u"  \u270E"_s : a.nombre, fila_);
        tab->setObjectName(u"area_"_s + a.id);
        tab->setAccessibleName(a.nombre);
        tab->setFixedHeight(50);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setStyleSheet(AppPalette::hoja(
            elegida ? u"QPushButton{background:transparent;border:none;border-bottom:3px solid @primary;border-radius:0;"
                      u"color:@primary;font-weight:700;padding:0 24px;font-size:14px;}"_s
                    : u"QPushButton{background:transparent;border:none;border-radius:0;border-bottom:3px solid transparent;"
                      u"color:@gray500;font-weight:500;padding:0 24px;font-size:14px;}"_s));
        connect(tab, &QPushButton::clicked, this, [this, id = a.id] { mesas_.setArea(id); });
        if (s.isAdminMode) {
            tab->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tab, &QWidget::customContextMenuRequested, this,
                    [this, id = a.id, nombre = a.nombre] { (void)mostrarOpcionesArea(id, nombre); });
        }
        filaLayout_->addWidget(tab);
    }
    filaLayout_->addStretch(1);
    agregar_->setVisible(s.isAdminMode);
}

QCoro::Task<> AreaTabs::mostrarDialogoNuevaArea() {
    QPointer<AreaTabs> self(this);
    const DialogoTextoMesa::Config config{.titulo = u"Nueva Área"_s, .sugerencia = u"Ej. Terraza"_s};
    const std::optional<QString> nombre = co_await DialogoTextoMesa::pedir(this, config);
    if (!self || !nombre) co_return;
    co_await tareas_plano::sinAviso(mesas_.createArea(*nombre), u"[AreaTabs] No se creó el área: "_s);
}

QCoro::Task<> AreaTabs::mostrarOpcionesArea(QString idArea, QString nombre) {
    QPointer<AreaTabs> self(this);
    HojaOpcionesMesa hoja{.titulo = nombre,
                          .opciones = {{.titulo = u"Renombrar área"_s},
                                       {.titulo = u"Desactivar área"_s,
                                        .subtitulo = u"Dejará de ser visible para los meseros"_s,
                                        .color = AppPalette::kRed500}}};
    const std::optional<int> elegido = co_await hoja.mostrar(this);
    if (!self || !elegido) co_return;
    if (*elegido == 0) {
        const DialogoTextoMesa::Config config{.titulo = u"Renombrar Área"_s, .inicial = nombre, .confirmar = u"Guardar"_s};
        const std::optional<QString> nuevo = co_await DialogoTextoMesa::pedir(this, config);
        if (!self || !nuevo || *nuevo == nombre) co_return;
        co_await tareas_plano::sinAviso(mesas_.renameArea(idArea, *nuevo), u"[AreaTabs] No se renombró el área: "_s);
        co_return;
    }
    const bool si = co_await DialogoConfirmacionMesa::preguntar(
        this, u"¿Desactivar área?"_s,
        u"Las mesas de \""_s + nombre + u"\" dejarán de mostrarse. El historial de pedidos se conserva."_s,
        u"Cancelar"_s, u"Desactivar"_s, DialogoConfirmacionMesa::Tono::peligro);
    if (!self || !si) co_return;
    co_await tareas_plano::sinAviso(mesas_.deactivateArea(idArea), u"[AreaTabs] No se desactivó el área: "_s);
}
