/*
 * Stacks a small caption over a large figure in a frame described by the caller, then refills both
 * texts and the figure's colour at each call to mostrar.
 */
#include "presentation/screens/cobro/cobro_cifra_box.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_tokens.h"
#include "presentation/screens/cobro/cobro_estilo.h"

using namespace Qt::StringLiterals;

// The base class is built before the members, so it reads the frame's colours and radius before
// the move empties the parameter; the body must use forma_.
CobroCifraBox::CobroCifraBox(Forma forma, QWidget* parent)
    : UiSuperficie(forma.fondo, forma.borde, forma.radio, parent), forma_(std::move(forma)) {
    setObjectName(forma_.nombre);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(forma_.margenes);
    col->setSpacing(2);
    caption_ = CobroEstilo::etiqueta(this, forma_.nombreCaption);
    UiEstilo::rol(caption_, forma_.rolCaption);
    valor_ = CobroEstilo::etiqueta(this, forma_.nombreValor, {}, 20, forma_.peso);
    col->addWidget(caption_);
    col->addWidget(valor_);
}

void CobroCifraBox::mostrar(const QString& caption, const QString& valor, const QColor& color) {
    caption_->setText(caption);
    valor_->setText(valor);
    UiEstilo::colorTexto(valor_, color);
}
