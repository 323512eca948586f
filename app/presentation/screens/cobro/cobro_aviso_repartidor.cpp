#include "presentation/screens/cobro/cobro_aviso_repartidor.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/screens/cobro/cobro_estilo.h"

using namespace Qt::StringLiterals;

CobroAvisoRepartidor::CobroAvisoRepartidor(QWidget* parent) : QFrame(parent) {
    setObjectName(u"avisoRepartidor"_s);
    setStyleSheet(AppPalette::hoja(u"#avisoRepartidor { background: @amber50; border: 1px solid @amber500; "
                                   u"border-radius: 12px; } QLabel { background: transparent; color: @amber800; }"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 14, 10);
    auto* titulo = new QLabel(u"\u26A0 ATENCIÓN CAJERO"_s, this);
    titulo->setStyleSheet(u"font-weight: 800;"_s);
    texto_ = CobroEstilo::etiqueta(this, u"avisoTexto"_s);
    col->addWidget(titulo);
    col->addWidget(texto_);
}

void CobroAvisoRepartidor::mostrar(const std::optional<QString>& aviso) {
    setVisible(aviso.has_value());
    if (aviso) texto_->setText(*aviso);
}
