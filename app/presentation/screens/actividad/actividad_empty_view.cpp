/*
 * Fills the widget with one ready-made empty-state panel, an icon, a title and an explanatory
 * sentence, plus a button that runs the callback handed in by the owner, so the view itself knows
 * nothing about how entries are loaded.
 */
#include "presentation/screens/actividad/actividad_empty_view.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"

using namespace Qt::StringLiterals;

ActividadEmptyView::ActividadEmptyView(std::function<void()> actualizar, QWidget* parent) : QWidget(parent) {
    setObjectName(u"actividadEmptyView"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* vacio = new UiEstadoVacio(ActividadTipoEstilo::iconoRegistro(), u"Sin movimientos registrados"_s,
                                    u"Las salidas de dinero de caja, cancelaciones y devoluciones aparecerán aquí en tiempo "
                                    "real con su respectiva autorización."_s,
                                    this);
    vacio->setTono(UiEstilo::Tono::primary);
    vacio->mensaje()->setMaximumWidth(420);
    UiBoton* boton = vacio->setAccion(u"Actualizar"_s);
    boton->setObjectName(u"actualizarVacio"_s);
    boton->setIcono(AppGlyphs::refresh());
    // The callback is copied into the lambda, so it outlives the constructor's argument; an empty
    // std::function is skipped because calling one throws std::bad_function_call.
    connect(boton, &QPushButton::clicked, this, [actualizar] {
        if (actualizar) actualizar();
    });
    l->addWidget(vacio);
}
