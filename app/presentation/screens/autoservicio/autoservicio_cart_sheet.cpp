/*
 * Shows the self-service cart in a bottom sheet and turns it into an order. Every cart change runs
 * render(), which refreshes the count, total and button and rebuilds the line tiles, so the tiles
 * hold no state of their own. The main button goes through onRevisarPedido() for a summary and
 * then onCrearPedido(), which builds a draft and either creates a new sale or edits the one named
 * in the cart state. busy_ locks the sheet during that call. Printing goes through the callbacks
 * in Impresion, and the work after the call is written to finish even if the sheet has been
 * destroyed.
 */
#include "presentation/screens/autoservicio/autoservicio_cart_sheet.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/autoservicio/autoservicio_folio_dialog.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"
#include "presentation/screens/autoservicio/autoservicio_resumen_dialog.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kAltura = 0.85;

// Reports whether the customer's ticket really came out. A missing provider or an exception gives
// false instead of an error, so a printing problem cannot interrupt the order flow, whose sale
// already exists by then. The provider is held weakly and tested again after the wait.
QCoro::Task<bool> imprimirTicketCliente(QPointer<PrintersProvider> printers, QWidget* screen, Venta venta) {
    if (!printers) co_return false;
    // Copied out first, because venta is moved into the print call and its id is needed
    // afterwards.
    const QString id = venta.idVenta;
    try {
        co_await printers->printCashierTicket(screen, std::move(venta));
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[Autoservicio] Error al imprimir ticket de cliente: "_s + QString::fromUtf8(e.what());
        co_return false;
    }
    // The provider marks a sale printed only when a printer took it.
    co_return printers && printers->esTicketImpreso(id);
}

// A round grey button of 36 px with a glyph of the icon font.
void redondo(QToolButton* b, const QString& glifo) {
    b->setProperty("round", true);
    b->setFixedSize(36, 36);
    b->setIcon(AppIcons::icon(glifo, AppTheme::current().text, 18));
    b->setIconSize(QSize(18, 18));
}

void letra(QLabel* l, int px, int peso, const QColor& color) {
    UiEstilo::colorTexto(l, color);
    UiEstilo::fuente(l, px, peso);
}

}  // namespace

// Builds the printing callbacks around a weak pointer, so they may outlive the provider: once it
// is gone, cocina does nothing, ticketCliente yields false and impresoras returns an empty list.
AutoservicioCartSheet::Impresion AutoservicioCartSheet::Impresion::de(PrintersProvider& printers) {
    QPointer<PrintersProvider> p(&printers);
    Impresion i;
    i.cocina = [p](QWidget* screen, Venta venta, bool soloCambios, std::optional<QList<CartItem>> originales,
                   std::optional<QList<CartItem>> actuales) {
        if (p) p->printKitchenTickets(screen, std::move(venta), soloCambios, std::move(originales), std::move(actuales));
    };
    i.ticketCliente = [p](QWidget* screen, Venta venta) { return imprimirTicketCliente(p, screen, std::move(venta)); };
    i.impresoras = [p] { return p ? p->printers() : QList<PrinterConfig>(); };
    return i;
}

// The sheet is opened on the global navigator, so context plays no part. Without a navigator or a
// cart nothing is shown. fuentes.ventas must be set as well, since onCrearPedido() dereferences
// it; profile, empleados and catalogo may be null.
QCoro::Task<> AutoservicioCartSheet::show(QWidget* context, Fuentes fuentes) {
    Q_UNUSED(context);
    Navigator* nav = Navigator::navigatorKey();
    if (!nav || !fuentes.cart) co_return;
    auto* body = new AutoservicioCartSheet(std::move(fuentes));
    auto* sheet = new DraggableSheet(body);
    sheet->setHeights(kAltura, 0.5, 0.95);
    // Set before the sheet is shown, so that setBusy() can lock it against dismissal.
    body->setSheet(sheet);
    connect(body, &AutoservicioCartSheet::closeRequested, sheet, [sheet] { sheet->done(0); });
    co_await nav->showSheet(sheet);
}

AutoservicioCartSheet::AutoservicioCartSheet(Fuentes fuentes, QWidget* parent) : QWidget(parent), f_(std::move(fuentes)) {
    setObjectName(u"AutoservicioCartSheet"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    auto* hr = new QHBoxLayout(header);
    hr->setContentsMargins(20, 0, 12, 8);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* caption = new QLabel(u"TU PEDIDO"_s, header);
    UiEstilo::rol(caption, UiEstilo::Rol::overline);
    titulos->addWidget(caption);
    count_ = new QLabel(header);
    count_->setObjectName(u"autoservicioCartCount"_s);
    letra(count_, AppTokens::kTextHeadline, QFont::ExtraBold, AppTheme::current().text);
    titulos->addWidget(count_);
    hr->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(header);
    cerrar->setObjectName(u"autoservicioCartCerrar"_s);
    redondo(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QToolButton::clicked, this, [this] {
        // setDismissible() covers the sheet's own ways out; this button emits the signal itself,
        // so it needs its own busy test.
        if (!busy_) emit closeRequested();
    });
    hr->addWidget(cerrar);
    col->addWidget(header);

    // The list, the name and the total scroll together.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* ic = new QVBoxLayout(inner);
    ic->setContentsMargins(16, 4, 16, 16);
    ic->setSpacing(12);
    linesHost_ = new QWidget(inner);
    lines_ = new QVBoxLayout(linesHost_);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(8);
    ic->addWidget(linesHost_);
    auto* seccion = new QLabel(u"¿Cómo te llamamos? (opcional)"_s.toUpper(), inner);
    UiEstilo::rol(seccion, UiEstilo::Rol::overline);
    seccion->setContentsMargins(0, 8, 0, 0);
    ic->addWidget(seccion);
    nombre_ = new QLineEdit(inner);
    nombre_->setObjectName(u"autoservicioNombre"_s);
    nombre_->setPlaceholderText(u"Ej: Ana"_s);
    nombre_->setMaxLength(40);
    nombre_->setMaximumWidth(480);
    nombre_->setMinimumHeight(48);
    ic->addWidget(nombre_);
    auto* totals = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), AppTheme::withAlpha(AppTheme::kHairline, 0.10), AppTokens::kRadius, inner);
    totals->setObjectName(u"autoservicioTotales"_s);
    auto* tr = new QHBoxLayout(totals);
    tr->setContentsMargins(16, 14, 16, 14);
    auto* tl = new QLabel(u"Total"_s, totals);
    letra(tl, 17, QFont::Bold, AppTheme::current().text);
    tr->addWidget(tl, 1);
    total_ = new QLabel(totals);
    total_->setObjectName(u"autoservicioTotal"_s);
    letra(total_, AppTokens::kTextHeadline, QFont::ExtraBold, AppTheme::current().primary);
    tr->addWidget(total_);
    ic->addWidget(totals);
    ic->addStretch(1);
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);

    // Footer.
    col->addWidget(UiEstilo::divisor(this));
    auto* footer = new QWidget(this);
    footer->setObjectName(u"autoservicioFooter"_s);
    auto* fr = new QHBoxLayout(footer);
    fr->setContentsMargins(16, 10, 16, 16);
    crear_ = new UiBoton(QString(), UiEstilo::Variante::primary, footer);
    crear_->setObjectName(u"autoservicioCrearPedido"_s);
    crear_->setIcono(AppGlyphs::check());
    crear_->setMinimumHeight(56);
    // The button opens the summary first; the order is sent only after the customer confirms
    // there.
    connect(crear_, &QPushButton::clicked, this, [this] { onRevisarPedido(); });
    fr->addWidget(crear_);
    col->addWidget(footer);

    // Tile buttons change only the cart and rely on this signal to redraw. The first render()
    // below fills the labels and the button text, which are created empty.
    connect(f_.cart, &CartProvider::changed, this, &AutoservicioCartSheet::render);
    render();
}

void AutoservicioCartSheet::render() {
    const CartProvider& cart = *f_.cart;
    count_->setText(AutoservicioReglas::articulos(cart.count()));
    total_->setText(MoneyText::pesos(cart.subtotal(), 2));
    rebuildLines();
    // An empty cart and a running call both disable the button, but the text tells them apart:
    // busy is tested first and reads "Enviando…", an empty cart leaves "Crear pedido" without an
    // amount.
    const bool habilitado = !cart.values().isEmpty() && !busy_;
    crear_->setEnabled(habilitado);
    crear_->setIcono(busy_ ? AppGlyphs::clock() : AppGlyphs::check());
    if (busy_) crear_->setText(u"Enviando…"_s);
    else if (habilitado) crear_->setText(u"Crear pedido · "_s + MoneyText::pesos(cart.subtotal(), 0));
    else crear_->setText(u"Crear pedido"_s);
}

void AutoservicioCartSheet::rebuildLines() {
    while (QLayoutItem* item = lines_->takeAt(0)) {
        // A rebuild can be triggered by a click on a button inside one of these tiles.
        // deleteLater() keeps that button alive until its handler has returned; the layout item is
        // not in use and goes at once.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const CartItem& it : f_.cart->values()) lines_->addWidget(lineTile(it));
}

QWidget* AutoservicioCartSheet::lineTile(const CartItem& it) {
    auto* tile = new UiSuperficie(AppTheme::current().surface, AppTheme::withAlpha(AppTheme::kHairline, 0.10), AppTokens::kRadius, linesHost_);
    tile->setObjectName(u"autoservicioLinea"_s);
    tile->setProperty("idLinea", it.id);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(tile);
    letra(nombre, 15, QFont::Bold, AppTheme::current().text);
    // The name is cut to 200 px using the label's own metrics, so the font has to be set before
    // this line.
    nombre->setText(nombre->fontMetrics().elidedText(it.producto.nombre, Qt::ElideRight, 200));
    textos->addWidget(nombre);
    const QString det = AutoservicioReglas::detalles(it);
    if (!det.isEmpty()) {
        auto* d = new QLabel(det, tile);
        d->setWordWrap(true);
        letra(d, 12, QFont::Normal, AppTheme::current().mutedText);
        // Caps the details at two lines plus 4 px: with a line spacing of 15 px that is 34 px, and
        // longer text is clipped.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 4);
        textos->addWidget(d);
    }
    auto* cu = new QLabel(MoneyText::pesos(it.precioUnitario(), 0) + u" c/u"_s, tile);
    letra(cu, 12, QFont::Normal, AppTheme::current().mutedText);
    textos->addWidget(cu);
    row->addLayout(textos, 1);

    // The handlers capture a copy of the id, not the item, because the tile's item reference is
    // only good while the tile is being built.
    const QString id = it.id;
    auto* menos = new QToolButton(tile);
    menos->setObjectName(u"autoservicioMenos"_s);
    // At quantity 1 the minus button shows a bin and the tooltip "Quitar"; the click calls
    // decByKey() in either case.
    redondo(menos, it.qty == 1 ? AppGlyphs::trash() : AppGlyphs::minus());
    menos->setToolTip(it.qty == 1 ? u"Quitar"_s : u"Uno menos"_s);
    menos->setEnabled(!busy_);
    connect(menos, &QToolButton::clicked, this, [this, id] {
        Haptics::light();
        f_.cart->decByKey(id);
    });
    row->addWidget(menos);
    auto* qty = new QLabel(QString::number(it.qty), tile);
    qty->setObjectName(u"autoservicioCantidad"_s);
    qty->setAlignment(Qt::AlignCenter);
    qty->setMinimumWidth(24);
    letra(qty, AppTokens::kTextSubtitle, QFont::ExtraBold, AppTheme::current().text);
    row->addWidget(qty);
    auto* mas = new QToolButton(tile);
    mas->setObjectName(u"autoservicioMas"_s);
    redondo(mas, AppGlyphs::plus());
    mas->setToolTip(u"Uno más"_s);
    mas->setEnabled(!busy_ && f_.cart->canIncrement(id));
    connect(mas, &QToolButton::clicked, this, [this, id] {
        Haptics::light();
        // The button is already disabled when canIncrement() says no at build time; this catches
        // an increment the cart refuses at the moment of the click.
        if (!f_.cart->incrByKey(id))
            FloatingMessages::error(u"Stock máximo alcanzado para este producto."_s, 1500);
    });
    row->addWidget(mas);
    auto* sub = new QLabel(MoneyText::pesos(it.subtotal(), 0), tile);
    sub->setObjectName(u"autoservicioSubtotal"_s);
    sub->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sub->setMinimumWidth(56);
    letra(sub, 15, QFont::ExtraBold, AppTheme::current().text);
    row->addWidget(sub);
    return tile;
}

void AutoservicioCartSheet::setBusy(bool busy) {
    busy_ = busy;
    // While the call runs the sheet stays: no backdrop tap, drag or Escape.
    if (sheet_) sheet_->setDismissible(!busy);
    // Rebuilding the tiles is what disables or enables their plus and minus buttons, since each
    // reads busy_ when it is built.
    render();
}

// Gives no draft while the profile is not loaded or no business is active; onCrearPedido() then
// stops without a message. The order is put under the active employee's id, or under the profile's
// own id when there is no active employee.
std::optional<VentaDraft> AutoservicioCartSheet::buildDraft() const {
    if (!f_.profile || !f_.profile->profile()) return std::nullopt;
    const std::optional<QString> negocio = f_.profile->idNegocioActivo();
    if (!negocio || negocio->isEmpty()) return std::nullopt;
    AutoservicioReglas::DatosDraft datos;
    datos.idNegocio = *negocio;
    const std::optional<Empleado> empleado = f_.empleados ? f_.empleados->empleadoActivo() : std::nullopt;
    datos.idUsuario = empleado ? empleado->id : f_.profile->profile()->id;
    datos.nombreTecleado = nombre_->text();
    return AutoservicioReglas::buildDraft(f_.cart->state(), datos);
}

QCoro::Task<> AutoservicioCartSheet::onRevisarPedido() {
    if (busy_) co_return;
    Haptics::light();
    if (f_.cart->values().isEmpty()) co_return;
    QPointer<AutoservicioCartSheet> self(this);
    // These copies serve the summary only. onCrearPedido() builds its draft from the cart and the
    // name field as they stand after the confirmation.
    const QList<CartItem> lineas = f_.cart->values();
    const QString nombre = nombre_->text().trimmed();
    const double total = f_.cart->subtotal();
    const std::optional<bool> respuesta = co_await AutoservicioResumenDialog::show(this, lineas, nombre, total);
    // The answer is optional: an empty one and false both stop here, and only an explicit true
    // goes on.
    if (!self || respuesta != true) co_return;
    co_await onCrearPedido();
}

// Sends the cart as a new order, or as an edit when the cart state carries a sale id. A failed
// call leaves the cart as it is, so the customer can try again; a successful one sends the kitchen
// tickets and then resets the cart, in that order.
QCoro::Task<> AutoservicioCartSheet::onCrearPedido() {
    if (busy_) co_return;
    const std::optional<VentaDraft> draft = buildDraft();
    if (!draft) co_return;
    setBusy(true);
    // Everything the follow-up needs, taken before the wait: once the back end
    // answers the order exists, so stock, kitchen and clearing run even when the
    // sheet has gone meanwhile; only the sheet's own steps are skipped.
    QPointer<AutoservicioCartSheet> self(this);
    // The references and the catalogue pointer do not go through self, so these providers must
    // outlive the call even when the sheet does not.
    VentasProvider& ventas = *f_.ventas;
    CartProvider& cart = *f_.cart;
    CatalogoProvider* catalogo = f_.catalogo;
    const Impresion impresion = f_.impresion;
    const std::optional<Empleado> empleado = f_.empleados ? f_.empleados->empleadoActivo() : std::nullopt;
    // Fixed before the wait, so that a cart change during the call cannot switch between creating
    // and editing.
    const std::optional<QString> editando = cart.state().editingVentaId;
    // Empties the cart for the next customer but keeps the table: its name and id are copied out
    // before clear() and set again only when both are present.
    auto volverAEmpezar = [&cart] {
        const std::optional<QString> mesa = cart.state().mesa;
        const std::optional<QString> mesaId = cart.state().mesaId;
        cart.clear();
        if (mesa && mesaId) cart.setMesa(mesa, mesaId);
    };

    if (!editando) {
        // A copy is sent because the draft's detalles are still needed afterwards to take the
        // stock down.
        VentaDraft nuevo = *draft;
        const std::optional<Venta> venta = co_await ventas.crearPedido(std::move(nuevo));
        if (self) setBusy(false);
        if (!venta) {
            if (self)
                FloatingMessages::error(u"No se pudo crear el pedido: "_s + ventas.state().error.value_or(QString()));
            co_return;
        }
        // Read before the reset, which puts a table back only when it has both name and id; a
        // state with an id alone could otherwise be taken for a counter order.
        const bool conMesa = cart.state().mesaId.has_value();
        if (catalogo) catalogo->descontarStockDeVenta(draft->detalles);
        // A new order is not a change to an earlier one: soloCambios is false and there are no
        // item lists to compare. The screen passed is null if the sheet has gone.
        if (impresion.cocina) impresion.cocina(self.data(), *venta, false, std::nullopt, std::nullopt);
        volverAEmpezar();
        if (self) {
            nombre_->clear();
            emit closeRequested();
        }
        // An order with a table ends here, with neither customer ticket nor folio dialog.
        if (conMesa) co_return;
        // A counter kiosk: the customer's ticket where a printer is this kiosk's, then the folio.
        bool impreso = false;
        if (empleado && impresion.impresoras && impresion.ticketCliente) {
            bool asignada = false;
            // The customer's ticket needs a printer assigned to the employee who was active when
            // the order was sent. With employee "e1" and printers for nobody and for "e2",
            // asignada stays false, no print is tried and the folio dialog receives impreso =
            // false.
            for (const PrinterConfig& p : impresion.impresoras())
                if (p.idEmpleadoCajero && *p.idEmpleadoCajero == empleado->id) asignada = true;
            Navigator* raiz = Navigator::navigatorKey();
            // The sheet has just been asked to close, so printing gets the navigator's top screen
            // instead of it.
            QWidget* pantalla = raiz ? raiz->top() : nullptr;
            // Copied because the callback takes the sale by value and the folio dialog below still
            // needs it.
            Venta aImprimir = *venta;
            if (asignada) impreso = co_await impresion.ticketCliente(pantalla, std::move(aImprimir));
        }
        // Looked up again, since the screens may have changed while the ticket was printing.
        Navigator* nav = Navigator::navigatorKey();
        if (nav && nav->exists() && nav->top()) {
            const Venta creada = *venta;
            co_await AutoservicioFolioDialog::show(nav->top(), impreso, creada);
        }
        co_return;
    }

    // The edit path has no catalogue stock step, customer ticket or folio dialog: it updates the
    // sale, informs the kitchen and resets the cart.
    VentaDraft edicion = *draft;
    const QString idNegocio = draft->idNegocio;
    const QString idVenta = *editando;
    const std::optional<EditarPedidoResultado> r = co_await ventas.editarPedido(std::move(edicion), idNegocio, idVenta);
    if (self) setBusy(false);
    if (!r) {
        if (self) FloatingMessages::error(u"Error al modificar el pedido: "_s + ventas.state().error.value_or(QString()));
        co_return;
    }
    // Must run before volverAEmpezar(): the kitchen ticket is limited to changes, and both lists,
    // the original items and the current ones, come from the cart state that the reset clears.
    if (impresion.cocina)
        impresion.cocina(self.data(), r->venta, true, cart.state().originalItems, cart.state().items);
    volverAEmpezar();
    if (self) {
        nombre_->clear();
        emit closeRequested();
    }
}
