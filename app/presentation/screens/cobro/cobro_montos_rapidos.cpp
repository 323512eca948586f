/*
 * Builds four buttons once and reuses them for each new set of amounts. mostrar keeps each amount
 * in its button's "monto" property, and the click handler reads it there at the moment of the tap,
 * so the connections made in the constructor stay valid when the amounts change.
 */
#include "presentation/screens/cobro/cobro_montos_rapidos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;

CobroMontosRapidos::CobroMontosRapidos(Forma forma, QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(AppTokens::kSpaceS);
    for (int i = 0; i < 4; ++i) {
        auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
        b->setObjectName(forma.prefijo + QString::number(i));
        if (forma.sinFoco) b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(forma.alto);
        if (forma.compacto) UiEstilo::compacto(b);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, b, vibrar = forma.vibrar] {
            if (vibrar) vibrar();
            emit elegido(b->property("monto").toDouble());
        });
        fila->addWidget(b, 1);
        botones_.append(b);
    }
}

void CobroMontosRapidos::mostrar(const QList<double>& montos) {
    for (int i = 0; i < botones_.size(); ++i) {
        // Amounts after the fourth are ignored; with two amounts, the buttons at index 2 and 3 are
        // hidden and hold 0.
        const double v = i < montos.size() ? montos[i] : 0;
        botones_[i]->setVisible(i < montos.size());
        botones_[i]->setProperty("monto", v);
        botones_[i]->setText(Formato::pesosEnteros(v));
    }
}
