#include "presentation/widgets/barra_pagina.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

BarraPagina::BarraPagina(const QString& nombre, std::function<void()> alVolver, QWidget* parent) : QWidget(parent) {
    setObjectName(nombre);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppPalette::hoja(u"#%1{background:@white;border-bottom:1px solid @gray200;}"_s.arg(nombre)));
    fila_ = new QHBoxLayout(this);
    atras_ = new QToolButton(this);
    atras_->setText(AppIcons::back());
    atras_->setToolTip(u"Atrás"_s);
    connect(atras_, &QToolButton::clicked, this, [alVolver = std::move(alVolver)] {
        if (alVolver) alVolver();
    });
    fila_->addWidget(atras_);
}
