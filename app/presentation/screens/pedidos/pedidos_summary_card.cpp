#include "presentation/screens/pedidos/pedidos_summary_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/pedidos_palette.h"
#include "presentation/screens/pedidos/pedidos_card.h"

using namespace Qt::StringLiterals;

namespace {

QWidget* cifra(const QString& etiqueta, QLabel** valor, QLabel** etiquetaOut, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* e = new QLabel(etiqueta, w);
    e->setStyleSheet(u"color: %1; font-size: 10px; font-weight: 700; letter-spacing: 1px;"_s.arg(
        PedidosPalette::textoSuave().name()));
    auto* v = new QLabel(w);
    v->setStyleSheet(u"color: %1; font-size: 20px; font-weight: 800;"_s.arg(PedidosPalette::texto().name()));
    col->addWidget(e);
    col->addWidget(v);
    *valor = v;
    if (etiquetaOut) *etiquetaOut = e;
    return w;
}

QFrame* divisor(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFixedSize(1, 32);
    d->setStyleSheet(u"background: %1;"_s.arg(PedidosPalette::bordeCielo().name()));
    return d;
}

}  // namespace

PedidosSummaryCard::PedidosSummaryCard(QWidget* parent) : QFrame(parent) {
    setObjectName(u"pedidosResumen"_s);
    setStyleSheet(u"#pedidosResumen { border-radius: 14px; border: 1px solid %1;"
                  " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 white); }"_s.arg(
                      PedidosPalette::bordeCielo().name(), PedidosPalette::fondoCielo().name()));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 10, 14, 10);
    fila->setSpacing(8);
    bloqueTotal_ = new QWidget(this);
    auto* bt = new QHBoxLayout(bloqueTotal_);
    bt->setContentsMargins(0, 0, 0, 0);
    bt->setSpacing(8);
    bt->addWidget(cifra(u"VENTA DEL DÍA"_s, &total_, &etiquetaTotal_, bloqueTotal_), 1);
    bt->addWidget(divisor(bloqueTotal_));
    fila->addWidget(bloqueTotal_, 3);
    fila->addWidget(cifra(u"PEDIDOS"_s, &pedidos_, nullptr, this), 2);
    fila->addWidget(divisor(this));
    fila->addWidget(cifra(u"ENVÍOS"_s, &envios_, nullptr, this), 2);
    fila->addWidget(divisor(this));
    fila->addWidget(cifra(u"LLEVAR"_s, &llevar_, nullptr, this), 2);
}

void PedidosSummaryCard::render(double total, int pedidos, int envios, int llevar, bool conCorte, bool esAdmin) {
    bloqueTotal_->setVisible(esAdmin);
    etiquetaTotal_->setText(conCorte ? u"TURNO ACTUAL"_s : u"VENTA DEL DÍA"_s);
    total_->setText(PedidosCard::money(total));
    pedidos_->setText(QString::number(pedidos));
    envios_->setText(QString::number(envios));
    llevar_->setText(QString::number(llevar));
}
