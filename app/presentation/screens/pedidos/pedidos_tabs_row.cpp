/*
 * Draws one chip per order tab, plus a service-kind menu that appears only when the provider asks
 * for it. The constructor creates the chips once and render() refreshes their counts, colours and
 * selection from the provider. Clicks go the other way, as calls to the provider's setters.
 * Nothing here listens for provider changes, so render() has to be called after the state moves.
 */
#include "presentation/screens/pedidos/pedidos_tabs_row.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>

#include "core/theme/app_glyphs.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pedidos/pedidos_chip.h"

using namespace Qt::StringLiterals;

namespace {

QColor colorServicio(FiltroTipoServicio t) {
    using namespace PedidosPalette;
    switch (t) {
    case FiltroTipoServicio::todos: return servicioTodos();
    case FiltroTipoServicio::productos: return servicioProductos();
    case FiltroTipoServicio::autolavado: return servicioLavado();
    case FiltroTipoServicio::barberia: return servicioBarberia();
    }
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // warn when a new kind is left out.
    return servicioTodos();
}

// Sets the order on screen. The constructor and render() both walk this array, which is why
// render() can use each looked-up chip without a null check; for a tab not listed here, chip()
// returns null.
constexpr PedidosTab kTabs[] = {PedidosTab::todos,     PedidosTab::mesas,      PedidosTab::envios,
                                PedidosTab::paraLlevar, PedidosTab::mostrador, PedidosTab::pendientes,
                                PedidosTab::completados};

}  // namespace

PedidosTabsRow::PedidosTabsRow(PedidosProvider& pedidos, QWidget* parent) : QScrollArea(parent), pedidos_(pedidos) {
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width but never shrinks below its own minimum, so a row
    // too wide for the screen stays scrollable even with both bars hidden.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(40);
    auto* cont = new QWidget(this);
    cont->setProperty("page", true);
    auto* fila = new QHBoxLayout(cont);
    fila->setContentsMargins(0, 2, 0, 2);
    fila->setSpacing(6);
    giro_ = new PedidosChip(QString(), cont);
    giro_->setObjectName(u"pedidosGiro"_s);
    giro_->setToolTip(u"Filtrar por giro o servicio"_s);
    giro_->setIcono(AppGlyphs::filter());
    giro_->setMenu(new QMenu(giro_));
    // Filled when it opens: a keystroke in the search changes every count in it.
    connect(giro_->menu(), &QMenu::aboutToShow, this, &PedidosTabsRow::llenarMenu);
    fila->addWidget(giro_);
    separador_ = new QFrame(cont);
    separador_->setProperty("divider", true);
    separador_->setFixedSize(1, 24);
    fila->addWidget(separador_);
    for (PedidosTab t : kTabs) {
        auto* c = new PedidosChip(PedidosTabX::label(t), cont);
        c->setObjectName(u"pedidosTab"_s + QString::number(int(t)));
        // The tab is captured by value, since the loop variable is gone when the click arrives.
        connect(c, &QPushButton::clicked, this, [this, t] { pedidos_.setTab(t); });
        chips_.insert(int(t), c);
        fila->addWidget(c);
    }
    // Takes up the spare width, so the chips stay packed to the left.
    fila->addStretch(1);
    setWidget(cont);
    render();
}

void PedidosTabsRow::render() {
    const PedidosState& s = pedidos_.state();
    for (PedidosTab t : kTabs) {
        PedidosChip* c = chips_.value(int(t));
        c->setText(PedidosTabX::label(t) + u"  "_s + QString::number(pedidos_.countFor(t)));
        c->setSeleccionado(s.tab == t);
    }
    const bool tipos = pedidos_.mostrarFiltroTipos();
    giro_->setVisible(tipos);
    separador_->setVisible(tipos);
    // The remaining lines only dress the menu chip, which is hidden in this case.
    if (!tipos) return;
    const FiltroTipoServicio actual = s.filtroTipoServicio;
    giro_->setText(u"Giro: "_s + PedidosTabX::label(actual) + u"  "_s +
                   QString::number(pedidos_.countForTipo(actual)));
    const QColor color = colorServicio(actual);
    giro_->colores(QColor(Qt::white), color, color, color);
    giro_->setSeleccionado(actual != FiltroTipoServicio::todos);
    // aboutToShow has already fired for an open menu, so its counts are refreshed here.
    if (giro_->menu()->isVisible()) llenarMenu();
}

void PedidosTabsRow::llenarMenu() {
    const FiltroTipoServicio actual = pedidos_.state().filtroTipoServicio;
    QMenu* menu = giro_->menu();
    // Clearing deletes the actions the menu owns along with their connections, so refills don't
    // pile up entries.
    menu->clear();
    // The first two kinds are offered in every case, the others only if the business has them:
    // with a barber shop and no car wash the menu has three entries.
    QList<FiltroTipoServicio> opciones{FiltroTipoServicio::todos, FiltroTipoServicio::productos};
    if (pedidos_.hayAutolavado()) opciones.append(FiltroTipoServicio::autolavado);
    if (pedidos_.hayBarberia()) opciones.append(FiltroTipoServicio::barberia);
    for (FiltroTipoServicio t : opciones) {
        QAction* a = menu->addAction(PedidosTabX::label(t) + u"  ("_s + QString::number(pedidos_.countForTipo(t)) +
                                     u")"_s);
        QFont f = a->font();
        f.setBold(t == actual);
        a->setFont(f);
        connect(a, &QAction::triggered, this, [this, t] { pedidos_.setFiltroTipoServicio(t); });
    }
}
