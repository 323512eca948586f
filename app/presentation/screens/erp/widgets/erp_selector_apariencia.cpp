#include "presentation/screens/erp/widgets/erp_selector_apariencia.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/erp/erp_ui.h"

using namespace Qt::StringLiterals;

ErpSelectorApariencia::ErpSelectorApariencia(const QString& tituloColor, QStringList iconos, QString color, QString icono,
                                             QWidget* parent)
    : QWidget(parent), iconos_(std::move(iconos)), color_(std::move(color)), icono_(std::move(icono)) {
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(10);
    col_->addWidget(ErpUi::rotulo(tituloColor, this));
    colores_ = new QWidget(this);
    col_->addWidget(colores_);
    col_->addWidget(ErpUi::rotulo(u"Icono"_s, this));
    tiles_ = new QWidget(this);
    col_->addWidget(tiles_);
    render();
}

void ErpSelectorApariencia::elegirColor(const QString& color) {
    color_ = color;
    render();
}

void ErpSelectorApariencia::elegirIcono(const QString& icono) {
    icono_ = icono;
    render();
}

void ErpSelectorApariencia::render() {
    auto reemplazar = [&](QWidget*& actual, QWidget* nuevo) {
        const int en = col_->indexOf(actual);
        ErpUi::descartar(actual);  // may hold the swatch whose click got us here
        actual = nuevo;
        col_->insertWidget(en, nuevo);
    };
    reemplazar(colores_, ErpUi::selectorColores(color_, [this](QString c) { elegirColor(c); }, this));
    reemplazar(tiles_, ErpUi::selectorIconos(iconos_, icono_, [this](QString k) { elegirIcono(k); }, this));
}
