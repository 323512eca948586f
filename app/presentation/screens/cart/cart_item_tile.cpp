/*
 * Shows one cart line as a card and turns taps on it into cart edits. The constructor and
 * setItem() both end in render(), which builds a Vista of what should show and stops if it equals
 * the last one. Name, price and subtotal are strings that paintEvent() draws into layout boxes,
 * while the details, lock and weight widgets are built when a line first needs them. Edits go to
 * the cart by line id and leave item_ alone; the result comes back through setItem(). The two
 * coroutines look the line up again once their dialog closes, as the cart can change meanwhile.
 */
#include "presentation/screens/cart/cart_item_tile.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/cart/caja_pintada.h"
#include "presentation/screens/cart/cart_texts.h"
#include "presentation/screens/cart/enlace_nota.h"
#include "presentation/screens/cart/nota_item_sheet.h"
#include "presentation/screens/cart/qty_stepper.h"
#include "presentation/screens/cart/stepper_btn.h"
#include "presentation/screens/cart/texto_fila.h"
#include "presentation/screens/pos/mostrar_modificadores_bottom_sheet.h"
#include "presentation/utils/money_text.h"
#include "presentation/utils/product_palette.h"
#include "presentation/widgets/floating_messages.h"

namespace {


// The price the scheduled rules active now give, when it differs from the list price.
std::optional<double> precioAjustado(const PreciosProgramadosProvider* precios, const Producto& producto,
                                     const std::optional<ProductoVariante>& variante) {
    if (!precios) return std::nullopt;
    const double final = precios->calcularPrecioFinal(producto, variante);
    const double base = variante ? variante->precio : producto.precioBase;
    // With a list price of 50, a final price of 45 returns 45, while 50.0005 counts as equal and
    // returns nothing, so rounding noise never marks a line as adjusted.
    if (std::abs(final - base) > 0.001) return final;
    return std::nullopt;
}

// Translates between the tile's Configuracion and the sheet's ConfiguracionPedido, whose note
// field is named differently. The parameters are taken by value because they must outlive the
// suspension while the sheet is open.
QCoro::Task<std::optional<CartLineEditors::Configuracion>> abrirConfigurador(QWidget* context,
                                                                            QPointer<CartProvider> cart, int unidades,
                                                                            CartLineEditors::Configuracion inicial) {
    ModificadoresOpciones opciones;
    ConfiguracionPedido desde;
    desde.producto = inicial.producto;
    // These fields are copied, not moved, since inicial.producto is still passed to the sheet
    // below.
    desde.variante = inicial.variante;
    desde.opciones = inicial.opciones;
    desde.nota = inicial.notas;
    opciones.inicial = std::move(desde);
    opciones.unidadesLinea = unidades;
    const std::optional<ConfiguracionPedido> r =
        co_await mostrarModificadoresBottomSheet(context, cart.data(), inicial.producto, std::move(opciones));
    // Closing without a result passes through as nullopt, which reabrir() takes as leaving the
    // line unchanged.
    if (!r) co_return std::nullopt;
    CartLineEditors::Configuracion out;
    out.producto = r->producto;
    out.variante = r->variante;
    out.opciones = r->opciones;
    out.notas = r->nota;
    co_return out;
}

// The configurator over this cart, for a line of `unidades` units.
decltype(CartLineEditors::configurar) configuradorDeLinea(QPointer<CartProvider> cart, int unidades) {
    // The lambda is not a coroutine itself: it passes its captures by value to one, so an open
    // sheet does not depend on this function object staying alive.
    return [cart, unidades](QWidget* context, CartLineEditors::Configuracion inicial) {
        return abrirConfigurador(context, cart, unidades, std::move(inicial));
    };
}

QPixmap candado(const QColor& color) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle. It
    // ends at y 5.5 (1.5 + 8 / 2), just above the body, which starts at y 6.
    p.drawArc(QRectF(3.5, 1.5, 7, 8), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 6, 10, 7), 2, 2);
    return pm;
}

}  // namespace

CartItemTile::CartItemTile(CartContext ctx, const CartItem& item, QWidget* parent)
    : CartItemTile(std::move(ctx), item, false, parent) {}

CartItemTile::CartItemTile(CartContext ctx, const CartItem& item, bool wide, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), item_(item), wide_(wide) {
    setObjectName(QStringLiteral("CartItemTile"));
    // The card's one-pixel border, inside which the row lays out.
    setContentsMargins(1, 1, 1, 1);
    setCursor(Qt::PointingHandCursor);
    // Always its own height: a squeezed column would hand the spare pixel to other rows on every change.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const AppTheme& t = AppTheme::current();
    row_ = new QHBoxLayout(this);
    auto* row = row_;
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(6);

    miniatura_.name = item.producto.nombre;
    miniatura_.size = 40;
    miniatura_.radius = 12;
    miniatura_.gradient = ProductPalette::linearGradientFor(item.producto.id);
    // Aligned to the top, so the thumbnail stays level with the name when details make the text
    // column taller.
    cajaMiniatura_ = nuevaCaja(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred), Qt::AlignTop);
    cajaMiniatura_->setMedida({miniatura_.size, miniatura_.size});
    cajaMiniatura_->setTamanoFijo({miniatura_.size, miniatura_.size});
    row->addItem(cajaMiniatura_);

    col_ = new QVBoxLayout;
    auto* col = col_;
    col->setSpacing(2);
    // The name takes the width its column leaves and is elided to it.
    fuenteNombre_ = t.font(14, QFont::DemiBold);
    // An ignored width keeps a long name from widening the row. The box is measured once with an
    // empty text, and render() does not measure it again when the name changes.
    cajaNombre_ = nuevaCaja(QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred));
    cajaNombre_->setMedida(TextoFila::medida(fuenteNombre_, Qt::AlignLeft | Qt::AlignVCenter, {}, true));
    // Besides repainting, a new width needs the name elided again; a plain move does not.
    cajaNombre_->setAlMover([this](const QRect& antes, const QRect& ahora) {
        update(antes.united(ahora));
        if (antes.width() != ahora.width()) elideName();
    });
    col->addItem(cajaNombre_);
    // The details line is built for the first line that has details.
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(3);
    fuentePrecio_ = t.font(12);
    cajaPrecio_ = nuevaCaja(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    priceRow->addItem(cajaPrecio_);
    if (!wide_) {
        // The wide row has no note link.
        nota_ = new EnlaceNota(this);
        nota_->setObjectName(QStringLiteral("tileNota"));
        nota_->setSeparador(QStringLiteral("·"), t.mutedText, font(), priceRow->spacing());
        connect(nota_, &QAbstractButton::clicked, this, [this] {
            Haptics::light();
            editarNota();
        });
        priceRow->addWidget(nota_);
    }
    // The stretch takes the spare width, keeping the price and the note link together at the left.
    priceRow->addStretch();
    col->addLayout(priceRow);
    row->addLayout(col, 1);

    // Quantity area: one of three forms; the locked and weighed ones are built when first needed.
    stepper_ = new QtyStepper(item.qty, true, [this] { decrementar(); }, [this] { incrementar(); }, 28, 14, this);
    // The stepper stays in the row even while hidden, because the lock and weight boxes are placed
    // by its index.
    row->addWidget(stepper_);

    fuenteSubtotal_ = t.font(14, QFont::Bold);
    cajaSubtotal_ = nuevaCaja(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    // With a fixed width, a subtotal that gains a digit does not take room from the name.
    cajaSubtotal_->setAnchoFijo(54);
    row->addItem(cajaSubtotal_);
    // Comes last because it writes to the boxes, the note link and the stepper created above.
    render();
}

// Returns a box that the caller must add to a layout, which then owns it. A box is not a widget,
// so its move handler repaints both the old and the new area; otherwise the drawing would linger
// where the box was.
CajaPintada* CartItemTile::nuevaCaja(QSizePolicy politica, Qt::Alignment alineacion) {
    auto* caja = new CajaPintada(politica, alineacion);
    caja->setAlMover([this](const QRect& antes, const QRect& ahora) { update(antes.united(ahora)); });
    return caja;
}

void CartItemTile::cambiarTexto(CajaPintada* caja, QString& texto, const QString& nuevo, const QFont& fuente,
                                Qt::Alignment alineacion) {
    if (texto == nuevo) return;
    texto = nuevo;
    // The repaint is requested before the size check, since a text of equal size still has to be
    // drawn anew.
    update(caja->caja());
    const QSize medida = TextoFila::medida(fuente, alineacion, texto);
    if (medida == caja->medida()) return;
    caja->setMedida(medida);
    // The new size belongs to a box rather than a child widget, so the outer row is marked here
    // for a new layout, which also covers the price row nested in it.
    row_->invalidate();
}

// Does nothing after the first call; render() then only changes the label's text and visibility.
void CartItemTile::construirDetalles() {
    if (details_) return;
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("tileDetails"));
    details_->setProperty("role", QStringLiteral("muted"));
    details_->setFont(AppTheme::current().font(12));
    details_->setWordWrap(!wide_);
    details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Caps the label at two lines on the phone and one on the wide row. With a line spacing of 15
    // that gives 32 or 17 pixels.
    details_->setMaximumHeight(QFontMetrics(details_->font()).lineSpacing() * (wide_ ? 1 : 2) + 2);
    details_->hide();
    // Index 1 lies between the name box at 0 and the price row.
    col_->insertWidget(1, details_);
}

// Built once and left hidden, because render() decides which quantity form shows. It must run
// before anything writes to lockQty_.
void CartItemTile::construirBloqueo() {
    if (lockBox_) return;
    const AppTheme& t = AppTheme::current();
    lockBox_ = new QWidget(this);
    auto* lockRow = new QHBoxLayout(lockBox_);
    lockRow->setContentsMargins(0, 0, 0, 0);
    lockRow->setSpacing(4);
    auto* lockIcon = new QLabel(lockBox_);
    lockIcon->setPixmap(candado(QColor(AppTheme::kMuted)));
    lockQty_ = new QLabel(lockBox_);
    lockQty_->setObjectName(QStringLiteral("tileLockedQty"));
    lockQty_->setFont(t.font(14, QFont::Bold));
    UiEstilo::colorTexto(lockQty_, QColor(AppTheme::kMuted));
    lockRow->addWidget(lockIcon);
    lockRow->addWidget(lockQty_);
    lockBox_->hide();
    // Goes in just before the stepper, so whichever form is visible appears in the same place.
    row_->insertWidget(row_->indexOf(stepper_), lockBox_);
}

void CartItemTile::construirPeso() {
    if (weightBox_) return;
    const AppTheme& t = AppTheme::current();
    weightBox_ = new QWidget(this);
    auto* weightRow = new QHBoxLayout(weightBox_);
    weightRow->setContentsMargins(0, 0, 0, 0);
    weightRow->setSpacing(4);
    weight_ = new QLabel(weightBox_);
    weight_->setObjectName(QStringLiteral("tileWeight"));
    weight_->setFont(t.font(12, QFont::DemiBold));
    // The line id is read on the click, not when the button is built, so a tile given another line
    // by setItem() acts on that one.
    remove_ = new StepperBtn(StepperBtn::Icono::basura, [this] {
        Haptics::light();
        if (ctx_.cart) ctx_.cart->decByKey(item_.id);
    }, false, true, 28, 14, weightBox_);
    remove_->setObjectName(QStringLiteral("tileRemove"));
    weightRow->addWidget(weight_);
    weightRow->addWidget(remove_);
    weightBox_->hide();
    row_->insertWidget(row_->indexOf(stepper_), weightBox_);
}

// Takes over a newer state of the same line, or a different line when a spare tile is reused. The
// comparisons must run before item_ is overwritten.
void CartItemTile::setItem(const CartItem& item) {
    const bool otroProducto = item.producto.id != item_.producto.id;
    const bool otroNombre = item.producto.nombre != item_.producto.nombre;
    item_ = item;
    // A spare tile taken for another product: its thumbnail's colours follow the product.
    if (otroProducto) miniatura_.gradient = ProductPalette::linearGradientFor(item.producto.id);
    if (otroProducto || otroNombre) {
        miniatura_.name = item.producto.nombre;
        // The thumbnail is not part of Vista, so it asks for its own repaint; render() may return
        // early.
        update(cajaMiniatura_->caja());
    }
    render();
}

void CartItemTile::render() {
    Vista v;
    v.locked = ctx_.cart && CartTexts::bloqueada(*ctx_.cart, item_, ctx_.esMesero());
    v.nombre = item_.producto.nombre;
    v.detalles = CartTexts::detalles(item_);
    v.precio = MoneyText::pesos(item_.precioUnitario(), 0) + QStringLiteral(" c/u");
    v.subtotal = MoneyText::pesos(item_.subtotal(), 0);
    v.conNota = item_.notas && !item_.notas->trimmed().isEmpty();
    v.qty = item_.qty;
    v.peso = item_.pesoGramos;
    // Locked lines, weighed lines and a tile without a cart cannot add units, whatever the stock.
    v.puedeSumar = !v.locked && !v.peso && ctx_.cart && ctx_.cart->canIncrement(item_.id);
    // The first call always gets past this, as mostrada_ is still empty.
    if (mostrada_ && *mostrada_ == v) return;
    // Has to be worked out before mostrada_ is replaced in the next statement.
    const bool notaCambio = !mostrada_ || mostrada_->conNota != v.conNota;
    mostrada_ = v;

    locked_ = v.locked;
    setCursor(locked_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Resets the remembered width so that elideName() runs again. If the name changes while the
    // box stays 120 wide, the old elided text would otherwise remain.
    if (nombre_ != v.nombre) anchoElidido_ = -1;
    nombre_ = v.nombre;
    elideName();
    detalles_ = v.detalles;
    if (!detalles_.isEmpty()) construirDetalles();
    if (details_) {
        details_->setText(detalles_);
        details_->setVisible(!detalles_.isEmpty());
    }
    cambiarTexto(cajaPrecio_, precio_, v.precio, fuentePrecio_, Qt::AlignLeft | Qt::AlignVCenter);
    if (notaCambio && nota_) nota_->setConNota(v.conNota);

    // The lock wins over the weight: a locked line with a weight shows "×N" and neither the weight
    // nor the stepper. Both boxes are built before the lines below use their labels, and exactly
    // one form ends up visible.
    if (locked_) construirBloqueo();
    if (!locked_ && item_.pesoGramos) construirPeso();
    if (lockBox_) lockBox_->setVisible(locked_);
    if (weightBox_) weightBox_->setVisible(!locked_ && item_.pesoGramos.has_value());
    stepper_->setVisible(!locked_ && !item_.pesoGramos.has_value());
    if (locked_) lockQty_->setText(QStringLiteral("×") + QString::number(item_.qty));
    if (item_.pesoGramos && weight_) weight_->setText(CartTexts::peso(*item_.pesoGramos));
    if (!locked_ && !item_.pesoGramos) stepper_->setState(item_.qty, v.puedeSumar);
    cambiarTexto(cajaSubtotal_, subtotal_, v.subtotal, fuenteSubtotal_, Qt::AlignRight | Qt::AlignVCenter);
}

void CartItemTile::elideName() {
    // Before the first layout the name waits for its width: eliding it for a
    // guessed one would shape the text twice.
    const int w = cajaNombre_->caja().width();
    QString mostrado = nombreMostrado_;
    // Elides only when the width differs from the last one used, so repeated calls at 120 pixels
    // do the text work once. The full nombre_ is the source each time, which lets a wider box show
    // more again.
    if (w > 0 && w != anchoElidido_) {
        mostrado = QFontMetrics(fuenteNombre_).elidedText(nombre_, Qt::ElideRight, w);
        anchoElidido_ = w;
    } else if (w <= 0) {
        mostrado = nombre_;
    }
    if (mostrado != nombreMostrado_) {
        nombreMostrado_ = mostrado;
        update(cajaNombre_->caja());
    }
    if (wide_ && details_ && details_->width() > 0)
        details_->setText(QFontMetrics(details_->font()).elidedText(detalles_, Qt::ElideRight, details_->width()));
}

// Draws the card first, then the thumbnail and texts whose boxes touch the area to repaint. The
// child widgets paint themselves on top.
void CartItemTile::paintEvent(QPaintEvent* event) {
    const AppTheme& t = AppTheme::current();
    const QRect zona = event->rect();
    QPainter p(this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tarjeta;
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels. On a 300 wide tile the path runs from 0.5 to 299.5 and the border fills the first
    // and last pixel columns.
    tarjeta.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::kRadius - 0.5,
                           AppTheme::kRadius - 0.5);
    p.fillPath(tarjeta, t.surface);
    p.setPen(QPen(t.border, 1));
    p.drawPath(tarjeta);
    // Drops the antialiasing and border pen so that they do not carry over to the drawing below.
    p.restore();
    if (cajaMiniatura_->caja().intersects(zona)) {
        p.save();
        p.translate(cajaMiniatura_->caja().topLeft());
        GradientThumb::pintar(p, QRectF(QPointF(0, 0), QSizeF(cajaMiniatura_->caja().size())), miniatura_);
        p.restore();
    }
    // The texts as a plain line of text paints them, in the widget's ink unless given one.
    const auto texto = [&](const CajaPintada* caja, const QString& s, const QFont& fuente, Qt::Alignment alineacion,
                           const QBrush& tinta) {
        if (s.isEmpty() || !caja->caja().intersects(zona)) return;
        p.setFont(fuente);
        p.setPen(QPen(tinta, 1));
        p.drawText(caja->caja(), int(alineacion) | Qt::TextForceLeftToRight, s);
    };
    const QBrush tinta = palette().brush(QPalette::WindowText);
    texto(cajaNombre_, nombreMostrado_, fuenteNombre_, Qt::AlignLeft | Qt::AlignVCenter, tinta);
    texto(cajaPrecio_, precio_, fuentePrecio_, Qt::AlignLeft | Qt::AlignVCenter, QBrush(t.mutedText));
    texto(cajaSubtotal_, subtotal_, fuenteSubtotal_, Qt::AlignRight | Qt::AlignVCenter, tinta);
}

bool CartItemTile::event(QEvent* event) {
    // The whole name shows over the name alone.
    if (event->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(event);
        if (cajaNombre_->caja().contains(ayuda->pos())) {
            // Given the name's box as its rectangle, the tooltip hides once the pointer leaves the
            // name.
            QToolTip::showText(ayuda->globalPos(), nombre_, this, cajaNombre_->caja());
            return true;
        }
    }
    return QWidget::event(event);
}

// For the name this costs nothing if the box's move handler has already elided it at this width.
void CartItemTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideName();
}

QAbstractButton* CartItemTile::noteLink() const { return nota_; }

// isVisibleTo() tells whether the label would show along with the tile, so the answer also holds
// before the tile is on screen. The full details are returned, even where the label shows them
// elided.
QString CartItemTile::detailsText() const { return details_ && details_->isVisibleTo(this) ? detalles_ : QString(); }
QString CartItemTile::priceText() const { return precio_; }
QString CartItemTile::subtotalText() const { return subtotal_; }
// Follows the same precedence as render(), which has already built the label each branch reads.
QString CartItemTile::quantityText() const {
    if (locked_) return lockQty_->text();
    if (item_.pesoGramos) return weight_->text();
    return stepper_->qtyText();
}

void CartItemTile::incrementar() {
    Haptics::light();
    if (!ctx_.cart) return;
    // Only a refusal is handled here; an accepted unit reaches the display through setItem().
    if (!ctx_.cart->incrByKey(item_.id))
        FloatingMessages::error(QStringLiteral("Stock máximo alcanzado para este producto."), 1500);
}

void CartItemTile::decrementar() {
    Haptics::light();
    if (ctx_.cart) ctx_.cart->decByKey(item_.id);
}

void CartItemTile::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes this widget receive the release. QWidget would ignore it and pass
    // it on to the parent.
    if (event->button() == Qt::LeftButton) event->accept();
    else QWidget::mousePressEvent(event);
}

void CartItemTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Letting go outside the card cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The returned task can be dropped: a QCoro task starts at once and runs on without an owner.
    reabrir();
}

// Opens the editor that fits the line and writes the result to the cart. Everything used after a
// co_await is a local copy, because by then the tile may show another line or be gone.
QCoro::Task<> CartItemTile::reabrir() {
    if (locked_ || !ctx_.cart) co_return;
    if (!wide_) Haptics::medium();
    QPointer<CartProvider> cart = ctx_.cart;
    QPointer<PreciosProgramadosProvider> precios = ctx_.precios;
    const CartItem linea = item_;
    // Lines sold by "pza" go to the configurator, and any other unit goes to the weighing editor.
    if (linea.producto.unidadMedida == QStringLiteral("pza")) {
        // An editor supplied by the context takes precedence over the built-in one. The local copy
        // keeps the function alive while its dialog is open.
        auto abrir = ctx_.editores.configurar ? ctx_.editores.configurar : configuradorDeLinea(cart, linea.qty);
        CartLineEditors::Configuracion inicial;
        inicial.producto = linea.producto;
        inicial.variante = linea.variante;
        inicial.opciones = linea.opciones;
        inicial.notas = linea.notas;
        const std::optional<CartLineEditors::Configuracion> r = co_await abrir(this, std::move(inicial));
        // A cancelled dialog, a destroyed cart or a line removed in the meantime all end without
        // an edit.
        if (!r || !cart || !cart->item(linea.id)) co_return;
        // Worked out after the dialog, since the chosen variant sets the base price and the active
        // rules may have changed.
        const std::optional<double> ajustado = precioAjustado(precios.data(), r->producto, r->variante);
        cart->editConfiguracion(linea.id, r->producto, r->opciones, r->notas, r->variante, std::nullopt, ajustado);
    } else {
        if (!ctx_.editores.pesar) co_return;
        auto pesar = ctx_.editores.pesar;
        const std::optional<double> gramos = co_await pesar(this, linea.producto, linea.pesoGramos);
        if (!gramos || !cart) co_return;
        // Read again for its current note, which may have been edited while the weighing dialog
        // was open.
        const std::optional<CartItem> actual = cart->item(linea.id);
        if (!actual) co_return;
        const std::optional<double> ajustado = precioAjustado(precios.data(), linea.producto, std::nullopt);
        // A weighed line is saved without options or variant, with the new grams in the weight
        // argument.
        cart->editConfiguracion(linea.id, linea.producto, {}, actual->notas, std::nullopt, *gramos, ajustado);
    }
}

// Asks for a note and saves it on the line that was shown when the link was tapped. The id is
// copied first, because setItem() can give this tile another line while the sheet is open.
QCoro::Task<> CartItemTile::editarNota() {
    QPointer<CartProvider> cart = ctx_.cart;
    const QString id = item_.id;
    const std::optional<QString> nota = item_.notas;
    const std::optional<QString> r = co_await NotaItemSheet::show(this, nota);
    if (!r || !cart) co_return;
    // The line as it is now: only its note changes, its adjusted price included.
    const std::optional<CartItem> actual = cart->item(id);
    if (!actual) co_return;
    // An empty text removes the note, unlike a sheet closed without a result, which returned above
    // and left it as it was.
    const std::optional<QString> nueva = r->isEmpty() ? std::nullopt : std::optional<QString>(*r);
    cart->editConfiguracion(id, actual->producto, actual->opciones, nueva, actual->variante, actual->pesoGramos,
                            actual->precioUnitarioAjustado);
}
