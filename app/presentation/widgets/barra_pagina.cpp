#include "presentation/widgets/barra_pagina.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/icon_btn.h"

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

QLabel* BarraPagina::agregarTitulo(const QString& texto) {
    auto* titulo = new QLabel(texto, this);
    titulo->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:18px;font-weight:800;"_s));
    fila_->addWidget(titulo, 1);
    return titulo;
}

IconBtn* BarraPagina::agregarBoton(const QString& icono, const QString& nombre, const QString& ayuda) {
    auto* b = new IconBtn(icono, ayuda, 40, this);
    b->setObjectName(nombre);
    fila_->addWidget(b);
    return b;
}

void BarraPagina::redondear(QAbstractButton* boton, const QString& color) {
    boton->setFixedSize(38, 38);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setStyleSheet(AppPalette::hoja(u"QAbstractButton{background:@slate100;color:"_s + color +
                                          u";border:none;border-radius:19px;font-size:17px;}"
                                          "QAbstractButton:hover{background:@slate200;}"_s));
}
