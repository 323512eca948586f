/*
 * Shows a row of chips that filter the day's orders by cash session, one for all sessions and one
 * for each. Rendering reads the provider's state, joins what the chips depend on into a key and
 * rebuilds them only if that key is new. A click only sets the selection in the provider; the row
 * itself changes at the next render.
 */
#include "presentation/screens/pedidos/pedidos_cortes_selector.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/pedidos/pedidos_chip.h"

using namespace Qt::StringLiterals;

PedidosCortesSelector::PedidosCortesSelector(PedidosProvider& pedidos, QWidget* parent)
    : PedidosFilaChips(40, parent), pedidos_(pedidos) {
    render(0);
}

void PedidosCortesSelector::render(int filtradas) {
    const PedidosState& s = pedidos_.state();
    // Hidden in fleet mode, and when there are no sessions and none are loading.
    const bool visible = !s.esFlotilla && (!s.cortesDelDia.isEmpty() || s.cargandoCortes);
    setVisible(visible);
    if (!visible) return;
    // Rebuilt only when what it shows changed (a poll that changed nothing rebuilds nothing).
    QStringList partes{s.idCorteSeleccionado.value_or(u"-"_s), QString::number(s.ventas.size()),
                       QString::number(filtradas), s.cargandoCortes ? u"c"_s : u""_s};
    for (const CorteCaja& c : s.cortesDelDia) partes << c.idCorte << QString::number(int(c.estado));
    QHash<QString, int> porCorte;
    // Cancelled sales and those without a session are left out of the counts.
    for (const Venta& v : s.ventas)
        if (v.idCorte && v.estadoVenta != EstadoVenta::cancelada) porCorte[*v.idCorte] += 1;
    // The hash has no fixed order; a different one costs at most a needless rebuild.
    for (auto it = porCorte.cbegin(); it != porCorte.cend(); ++it) partes << it.key() << QString::number(it.value());
    if (!reconstruir(partes.join(u'|'))) return;
    // An empty list can get here only while loading, or the row would be hidden.
    if (s.cortesDelDia.isEmpty()) {
        fila_->addWidget(new QLabel(u"Cargando cortes…"_s, widget()));
        return;
    }
    // With a session selected the filtered count covers just part of the day, so the total of
    // loaded sales is used: 40 loaded and 12 filtered reads 12 with no selection and 40 with one.
    const int todos = s.idCorteSeleccionado ? int(s.ventas.size()) : filtradas;
    auto* chipTodos = new PedidosChip(u"Todos los cortes (%1)"_s.arg(todos), widget());
    chipTodos->setIcono(AppGlyphs::grid());
    chipTodos->setObjectName(u"corteTodos"_s);
    chipTodos->setSeleccionado(!s.idCorteSeleccionado);
    connect(chipTodos, &QPushButton::clicked, this, [this] { pedidos_.setCorteSeleccionado(std::nullopt); });
    fila_->addWidget(chipTodos);
    int n = 0;
    for (const CorteCaja& c : s.cortesDelDia) {
        // Open sessions are counted too, so a number is the position in the list.
        ++n;
        const QString cajero = c.nombreUsuario.value_or(u"Cajero"_s);
        const QString apertura = CorteCajaFormato::hora(c.fechaApertura);
        const QString texto =
            c.estado == CorteCajaEstado::abierta
                ? u"Turno Actual · %1 (%2)"_s.arg(cajero, apertura)
                : u"Turno #%1 · %2 (%3 - %4)"_s.arg(n).arg(cajero, apertura,
                                                       c.fechaCierre ? CorteCajaFormato::hora(*c.fechaCierre)
                                                                     : u"Ahora"_s);
        // Only the suffix is formatted here, so a percent sign in the cashier's name stays
        // untouched. A session without sales shows 0.
        auto* chip = new PedidosChip(texto + u" (%1)"_s.arg(porCorte.value(c.idCorte)), widget());
        chip->setObjectName(u"corte_"_s + c.idCorte);
        if (c.estado == CorteCajaEstado::abierta) chip->setIcono(AppGlyphs::circleDot(), PedidosPalette::verde());
        const bool sel = s.idCorteSeleccionado == c.idCorte;
        chip->setSeleccionado(sel);
        // Copied because the click comes later, when the state's list may have been replaced.
        const QString id = c.idCorte;
        connect(chip, &QPushButton::clicked, this, [this, id, sel] {
            // Clicking the selected session clears the filter. The captured flag stays current
            // because the selection is part of the key.
            pedidos_.setCorteSeleccionado(sel ? std::nullopt : std::optional<QString>(id));
        });
        fila_->addWidget(chip);
    }
    fila_->addStretch(1);
}
