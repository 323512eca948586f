#include "presentation/screens/actividad/actividad_empty_view.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"

using namespace Qt::StringLiterals;

ActividadEmptyView::ActividadEmptyView(std::function<void()> actualizar, QWidget* parent) : QWidget(parent) {
    setObjectName(u"actividadEmptyView"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 40, 24, 40);
    l->setSpacing(10);
    l->addStretch(1);
    auto* icono = new QLabel(ActividadTipoEstilo::iconoRegistro(), this);
    icono->setFixedSize(84, 84);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(AppPalette::hoja(u"background:@blue50;color:@blue700;border-radius:42px;font-size:38px;"_s));
    l->addWidget(icono, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(u"Sin movimientos registrados"_s, this);
    titulo->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:17px;font-weight:800;"_s));
    l->addWidget(titulo, 0, Qt::AlignHCenter);
    auto* texto = new QLabel(u"Las salidas de dinero de caja, cancelaciones y devoluciones aparecerán aquí en tiempo real con "
                             "su respectiva autorización."_s,
                             this);
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    texto->setMaximumWidth(420);
    texto->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:13px;"_s));
    l->addWidget(texto, 0, Qt::AlignHCenter);
    auto* boton = new QPushButton(AppIcons::refresh() + u"  Actualizar"_s, this);
    boton->setObjectName(u"actualizarVacio"_s);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@white;color:@blue700;border:1px solid @blue300;"
                                          "border-radius:10px;padding:8px 18px;font-weight:700;}"_s));
    connect(boton, &QPushButton::clicked, this, [actualizar] {
        if (actualizar) actualizar();
    });
    l->addWidget(boton, 0, Qt::AlignHCenter);
    l->addStretch(2);
}
