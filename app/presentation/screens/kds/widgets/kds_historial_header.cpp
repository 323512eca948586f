#include "presentation/screens/kds/widgets/kds_historial_header.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

KdsHistorialHeader::KdsHistorialHeader(QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 8, 0, 8);
    auto* pill = new QWidget(this);
    pill->setObjectName(u"historialPill"_s);
    pill->setStyleSheet(AppPalette::hoja(u"#historialPill { background: @slate200; border-radius: 12px; }"_s));
    auto* dentro = new QHBoxLayout(pill);
    dentro->setContentsMargins(12, 4, 12, 4);
    auto* icono = new QLabel(u"\u21BA"_s, pill);
    texto_ = new QLabel(pill);
    texto_->setObjectName(u"historialTexto"_s);
    for (QLabel* l : {icono, texto_})
        l->setStyleSheet(AppPalette::hoja(u"color: @slate600; font-size: 11px; font-weight: 800;"_s));
    dentro->addWidget(icono);
    dentro->addWidget(texto_);
    fila->addStretch(1);
    fila->addWidget(pill);
    fila->addStretch(1);
}

void KdsHistorialHeader::setConteo(int n) { texto_->setText(texto(n)); }
