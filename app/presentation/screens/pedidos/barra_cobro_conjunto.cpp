/*
 * Sums up the orders picked for a joint charge and hands them to a callback. The caller passes the
 * selected ids to render(), which matches them against the filtered orders, keeps the result in
 * actuales_ and refreshes the count, the sum and the button. A click sends that stored list, so
 * render() must run again whenever the selection or the filters change.
 */
#include "presentation/screens/pedidos/barra_cobro_conjunto.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/utils/formato.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

BarraCobroConjunto::BarraCobroConjunto(PedidosProvider& pedidos, std::function<void(QList<Venta>)> onCobrar,
                                       QWidget* parent)
    : QFrame(parent), pedidos_(pedidos), onCobrar_(std::move(onCobrar)) {
    setProperty("card", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(18, 10, 18, 10);
    // The count over the sum, so a phone keeps its width.
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    texto_ = new QLabel(this);
    texto_->setObjectName(u"cobroJuntoTexto"_s);
    UiEstilo::rol(texto_, UiEstilo::Rol::label);
    texto_->setWordWrap(true);
    suma_ = new QLabel(this);
    suma_->setObjectName(u"cobroJuntoSuma"_s);
    UiEstilo::rol(suma_, UiEstilo::Rol::money);
    textos->addWidget(texto_);
    textos->addWidget(suma_);
    boton_ = new UiBoton(u"Cobrar Junto"_s, UiEstilo::Variante::success, this);
    boton_->setIcono(AppGlyphs::cash());
    boton_->setObjectName(u"cobroJuntoBoton"_s);
    connect(boton_, &QPushButton::clicked, this, [this] {
        // Repeats the minimum of two because the button starts enabled and is first switched by
        // render(). The callback gets its own copy of the list, so a render() it triggers cannot
        // change what it received.
        if (actuales_.size() >= 2 && onCobrar_) onCobrar_(actuales_);
    });
    fila->addLayout(textos, 1);
    fila->addWidget(boton_);
}

// Walks the filtered orders rather than the ids, so a selected order hidden by a filter is left
// out of both the sum and the charge.
QList<Venta> BarraCobroConjunto::seleccionadas(const PedidosProvider& pedidos, const QSet<QString>& ids) {
    QList<Venta> out;
    for (const Venta& v : pedidos.ventasFiltradas())
        if (ids.contains(v.idVenta)) out.append(v);
    return out;
}

// Counts what is still owed, or the full total when no positive balance is given. A balance of 40
// on a total of 100 adds 40; a balance of 0 on a total of 60 adds 60, giving 100. An empty list
// gives 0.
double BarraCobroConjunto::suma(const QList<Venta>& ventas) {
    double s = 0;
    for (const Venta& v : ventas) s += v.saldoPendiente() > 0 ? v.saldoPendiente() : v.total;
    return s;
}

void BarraCobroConjunto::render(const QSet<QString>& ids) {
    actuales_ = seleccionadas(pedidos_, ids);
    const qsizetype n = actuales_.size();
    texto_->setText(Formato::conteo(n, u"pedido seleccionado"_s, u"pedidos seleccionados"_s));
    suma_->setText(Formato::dineroSinSeparador(suma(actuales_)));
    boton_->setEnabled(n >= 2);
}
