#include "presentation/screens/cobro/cobro_metodo_tabs.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "presentation/screens/cobro/cobro_estilo.h"

using namespace Qt::StringLiterals;

CobroMetodoTabs::CobroMetodoTabs(Forma forma, QWidget* parent) : QWidget(parent), forma_(forma) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    for (const auto& [metodo, texto] : CobroEstilo::metodos(forma_.abreviado)) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(u"metodo_"_s + metodo.toDb());
        if (forma_.sinFoco) b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const MetodoPago m = metodo;
        connect(b, &QPushButton::clicked, this, [this, m] {
            if (forma_.vibrar) forma_.vibrar();
            emit elegido(m);
        });
        fila->addWidget(b, 1);
        botones_.append(b);
    }
}

void CobroMetodoTabs::mostrar(MetodoPago metodo) {
    const QString letra = forma_.letraPx > 0 ? u"font-size: %1px; "_s.arg(forma_.letraPx) : QString();
    const auto& metodos = CobroEstilo::metodos(forma_.abreviado);
    for (int i = 0; i < botones_.size(); ++i) {
        const bool sel = metodos[i].first == metodo;
        botones_[i]->setStyleSheet(
            sel ? AppPalette::hoja(u"QPushButton { background: @blue50; border: 2px solid @brightBlue; border-radius: 12px; "
                                   u"color: @brightBlue; padding: 0px; "_s +
                                   letra + u"font-weight: 700; }"_s)
                : AppPalette::hoja(u"QPushButton { background: white; border: 1px solid @gray200; border-radius: 12px; "
                                   u"color: @ink; padding: 0px; "_s +
                                   letra + u"}"_s));
    }
}
