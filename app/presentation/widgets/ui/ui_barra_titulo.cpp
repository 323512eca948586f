/*
 * Builds the bar as one row: the optional left widget, the title and an empty actions row that the
 * page fills through acciones().
 */
#include "presentation/widgets/ui/ui_barra_titulo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "presentation/widgets/ui/ui_estilo.h"

UiBarraTitulo::UiBarraTitulo(QWidget* izquierda, const QString& titulo, QWidget* parent) : QWidget(parent) {
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("appBar", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(10);
    if (izquierda) fila->addWidget(izquierda);
    titulo_ = new QLabel(titulo, this);
    UiEstilo::rol(titulo_, UiEstilo::Rol::title);
    // With its width hint ignored, a long title cannot widen the bar.
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(titulo_, 1);
    acciones_ = new QHBoxLayout;
    acciones_->setSpacing(8);
    fila->addLayout(acciones_);
}
