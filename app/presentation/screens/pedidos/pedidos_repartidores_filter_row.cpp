/*
 * Builds a row of courier filter chips from the order holder's state and a function that lists
 * courier names. The constructor and later calls go through the same render, which first condenses
 * what the chips show into one text and rebuilds only if the base row accepts it as new work.
 * Clicks write the chosen filter to the holder; the chips themselves keep no filter.
 */
#include "presentation/screens/pedidos/pedidos_repartidores_filter_row.h"

#include <QtWidgets/QHBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/driver_color_palette.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_chip.h"

using namespace Qt::StringLiterals;

PedidosRepartidoresFilterRow::PedidosRepartidoresFilterRow(PedidosProvider& pedidos,
                                                           std::function<QStringList()> repartidores, QWidget* parent)
    : PedidosFilaChips(38, parent), pedidos_(pedidos), repartidores_(std::move(repartidores)) {
    render();
}

// The text holds the filter, the total, the names, their counts and the unassigned count. With no
// filter, five orders, Ana 2, Luis 1 and two unassigned it is "-|5|Ana|Luis|2|1|2". Anything new
// drawn on a chip must join it, or a change could go unseen.
void PedidosRepartidoresFilterRow::render() {
    const PedidosState& s = pedidos_.state();
    const QStringList nombres = repartidores_ ? repartidores_() : QStringList();
    QStringList partes{s.filtroRepartidor.value_or(u"-"_s), QString::number(pedidos_.countForRepartidor(std::nullopt))};
    partes << nombres;
    for (const QString& n : nombres) partes << QString::number(pedidos_.countForRepartidor(n));
    partes << QString::number(pedidos_.countForRepartidor(PedidosProvider::kSinAsignar));
    if (!reconstruir(partes.join(u'|'))) return;
    using namespace PedidosPalette;
    auto agregar = [this](const QString& texto, std::optional<QString> valor, bool sel, const QColor& fondo,
                          const QColor& borde, const QColor& letra, const QColor& acento, bool icono = false) {
        auto* c = new PedidosChip(texto, widget());
        if (icono) c->setIcono(AppGlyphs::truck(), acento);
        c->setObjectName(u"repartidor_"_s + valor.value_or(u"todos"_s));
        c->colores(fondo, borde, letra, acento);
        c->setSeleccionado(sel);
        // The value is captured by copy because the click comes long after render has returned;
        // nullopt removes the filter.
        connect(c, &QPushButton::clicked, this, [this, valor] { pedidos_.setFiltroRepartidor(valor); });
        fila_->addWidget(c);
    };
    agregar(u"Todos  %1"_s.arg(pedidos_.countForRepartidor(std::nullopt)), std::nullopt, !s.filtroRepartidor,
            fondoTodos(), bordeTodos(), textoTodos(), acentoTodos());
    for (const QString& n : nombres) {
        const DriverColorPalette pal = DriverColorPalette::forName(n);
        // Compared without case, so a stored "ana" still lights the chip "Ana".
        const bool sel = s.filtroRepartidor && s.filtroRepartidor->toLower() == n.toLower();
        agregar(u"%1  %2"_s.arg(n).arg(pedidos_.countForRepartidor(n)), n, sel, pal.background, pal.border,
                pal.foreground, pal.accent, true);
    }
    agregar(u"Sin repartidor  %1"_s.arg(pedidos_.countForRepartidor(PedidosProvider::kSinAsignar)),
            PedidosProvider::kSinAsignar, s.filtroRepartidor == PedidosProvider::kSinAsignar, fondoSinRepartidor(),
            bordeSinRepartidor(), textoSinRepartidor(), acentoSinRepartidor());
    fila_->addStretch(1);
}
