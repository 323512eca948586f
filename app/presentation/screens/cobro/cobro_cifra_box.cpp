#include "presentation/screens/cobro/cobro_cifra_box.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/screens/cobro/cobro_estilo.h"

using namespace Qt::StringLiterals;

CobroCifraBox::CobroCifraBox(Forma forma, QWidget* parent) : QFrame(parent), forma_(std::move(forma)) {
    setObjectName(forma_.nombre);
    setStyleSheet(AppPalette::hoja(forma_.hoja));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(forma_.margenes);
    caption_ = CobroEstilo::etiqueta(this, forma_.nombreCaption);
    valor_ = CobroEstilo::etiqueta(this, forma_.nombreValor);
    caption_->setProperty("role", forma_.rolCaption);
    col->addWidget(caption_);
    col->addWidget(valor_);
}

void CobroCifraBox::mostrar(const QString& caption, const QString& valor, QRgb color) {
    mostrar(caption, valor, AppPalette::css(color));
}

void CobroCifraBox::mostrar(const QString& caption, const QString& valor, const QString& color) {
    caption_->setText(caption);
    valor_->setText(valor);
    valor_->setStyleSheet(u"font-size: 20px; font-weight: %1; color: %2;"_s.arg(forma_.peso).arg(color));
}
