#include "presentation/screens/negocio/negocio_estilo.h"

#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace negocio_estilo {

QWidget* paginaEspera(const QString& nombre, QWidget* parent) {
    auto* espera = new QWidget(parent);
    auto* col = new QVBoxLayout(espera);
    auto* indicador = new QProgressBar(espera);
    indicador->setObjectName(nombre);
    indicador->setRange(0, 0);
    indicador->setTextVisible(false);
    indicador->setFixedWidth(120);
    col->addStretch(1);
    col->addWidget(indicador, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return espera;
}

void vaciar(QVBoxLayout* col) {
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) delete l;
        delete item;
    }
}

}  // namespace negocio_estilo
