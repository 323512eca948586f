/*
 * Builds a one-row bar where the order of calls is the order on screen: the constructor places the
 * back button, and each title or button added later goes after what is already there. A click on
 * the arrow runs the page's callback; the bar does no navigation.
 */
#include "presentation/widgets/barra_pagina.h"
#include "core/theme/app_glyphs.h"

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
    setProperty("appBar", true);
    fila_ = new QHBoxLayout(this);
    atras_ = new QToolButton(this);
    atras_->setIcon(AppIcons::icon(AppGlyphs::back(), QColor(AppPalette::kGray700), 20));
    atras_->setIconSize(QSize(20, 20));
    atras_->setToolTip(u"Atrás"_s);
    atras_->setAccessibleName(u"Atrás"_s);
    connect(atras_, &QToolButton::clicked, this, [alVolver = std::move(alVolver)] {
        // An empty callback leaves the click without effect.
        if (alVolver) alVolver();
    });
    fila_->addWidget(atras_);
}

QLabel* BarraPagina::agregarTitulo(const QString& texto) {
    auto* titulo = new QLabel(texto, this);
    titulo->setProperty("role", u"title"_s);
    // Stretch 1 takes the spare width, which pushes buttons added afterwards to the right edge.
    fila_->addWidget(titulo, 1);
    return titulo;
}

IconBtn* BarraPagina::agregarBoton(const QString& icono, const QString& nombre, const QString& ayuda) {
    // The bar is the button's parent and deletes it; the returned pointer is for the page to
    // connect.
    auto* b = new IconBtn(icono, ayuda, 40, this);
    b->setObjectName(nombre);
    fila_->addWidget(b);
    return b;
}

void BarraPagina::redondear(QAbstractButton* boton, const QString& color) {
    boton->setFixedSize(38, 38);
    boton->setCursor(Qt::PointingHandCursor);
    // The style draws the round grey disc; the icon keeps the colour it was given.
    (void)color;
    boton->setProperty("round", true);
}
