/*
 * Keeps an error label and a spinner as two pages of one fixed-height stack, so changing between
 * them does not move the widgets below.
 */
#include "presentation/screens/auth/pin_linea_estado.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

PinLineaEstado::PinLineaEstado(int alto, QWidget* parent) : QStackedWidget(parent) {
    setFixedHeight(alto);
    error_ = AuthWidgets::texto(QString(), this);
    error_->setObjectName(u"errorPin"_s);
    UiEstilo::colorTexto(error_, AuthWidgets::color(AuthWidgets::Tono::error));
    addWidget(error_);
    auto* spin = new QWidget(this);
    (new QVBoxLayout(spin))->addWidget(AuthWidgets::spinner(spin, 22), 0, Qt::AlignCenter);
    addWidget(spin);
}

void PinLineaEstado::mostrar(bool esperando, const QString& error) {
    // Index 0 is the label and 1 the spinner, in the order the constructor added them.
    setCurrentIndex(esperando ? 1 : 0);
    error_->setText(error);
}
