#include "presentation/screens/pedidos/barra_cobro_conjunto.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "presentation/providers/pedidos/pedidos_provider.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

BarraCobroConjunto::BarraCobroConjunto(PedidosProvider& pedidos, std::function<void(QList<Venta>)> onCobrar,
                                       QWidget* parent)
    : QFrame(parent), pedidos_(pedidos), onCobrar_(std::move(onCobrar)) {
    setProperty("card", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(18, 10, 18, 10);
    texto_ = new QLabel(this);
    texto_->setObjectName(u"cobroJuntoTexto"_s);
    boton_ = new QPushButton(u"▣ Cobrar Junto"_s, this);
    boton_->setObjectName(u"cobroJuntoBoton"_s);
    boton_->setProperty("variant", u"success"_s);
    connect(boton_, &QPushButton::clicked, this, [this] {
        if (actuales_.size() >= 2 && onCobrar_) onCobrar_(actuales_);
    });
    fila->addWidget(texto_, 1);
    fila->addWidget(boton_);
}

QList<Venta> BarraCobroConjunto::seleccionadas(const PedidosProvider& pedidos, const QSet<QString>& ids) {
    QList<Venta> out;
    for (const Venta& v : pedidos.ventasFiltradas())
        if (ids.contains(v.idVenta)) out.append(v);
    return out;
}

double BarraCobroConjunto::suma(const QList<Venta>& ventas) {
    double s = 0;
    for (const Venta& v : ventas) s += v.saldoPendiente() > 0 ? v.saldoPendiente() : v.total;
    return s;
}

void BarraCobroConjunto::render(const QSet<QString>& ids) {
    actuales_ = seleccionadas(pedidos_, ids);
    const qsizetype n = actuales_.size();
    texto_->setText(Formato::conteo(n, u"pedido seleccionado"_s, u"pedidos seleccionados"_s) + u"   "_s +
                    Formato::dineroSinSeparador(suma(actuales_)));
    boton_->setEnabled(n >= 2);
}
