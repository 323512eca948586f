#include "presentation/screens/cobro/cobro_montos_rapidos.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

CobroMontosRapidos::CobroMontosRapidos(Forma forma, QWidget* parent) : QWidget(parent) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(forma.prefijo + QString::number(i));
        if (forma.sinFoco) b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(forma.alto);
        b->setProperty("variant", u"secondary"_s);
        if (!forma.hojaBoton.isEmpty()) b->setStyleSheet(forma.hojaBoton);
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
        const double v = i < montos.size() ? montos[i] : 0;
        botones_[i]->setVisible(i < montos.size());
        botones_[i]->setProperty("monto", v);
        botones_[i]->setText(u"$"_s + QString::number(qRound64(v)));
    }
}
