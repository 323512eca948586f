/*
 * Builds the configurator for narrow windows once and from then on only refreshes it. The
 * constructor lays out a fixed header, a scrolling body and a fixed footer, with a block for each
 * group of the product whether or not it applies yet. Edits reach the shared state_ through what
 * ModificadoresView provides, and render() copies that state back into the widgets: chosen chip,
 * visible groups, error, quantity, stock and confirm button. A new control should therefore take
 * its value from state_ in render() and not keep a second copy.
 */
#include "presentation/screens/pos/modificadores_sheet.h"

#include <QtCore/QSet>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/brand_shadows.h"
#include "presentation/screens/pos/grupo_interactivo.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/screens/pos/seccion_label.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/utils/money_text.h"
#include "presentation/utils/product_palette.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {

const QColor kAzulHoja = QColor::fromRgba(AppTheme::kPrimaryBlue);
// Both the trimmer and the counter under the note use this limit, so the two cannot drift apart.
constexpr int kMaxNotaHoja = 120;

UiPildora* pastillaHoja(const QString& text, const QColor& color, double opacidad, QWidget* parent) {
    auto* l = new UiPildora(text, color, parent);
    l->setTamanoTexto(AppTokens::kTextCaption);
    l->setOpacidadFondo(opacidad);
    // The Maximum width policy keeps the pill at its text's width when the layout has space to
    // spare.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

// Keeps a plain text field to `max` characters.
void limitar(QPlainTextEdit* edit, int max) {
    // The field is also the context object, so the connection ends with it. Text over the limit is
    // replaced whole, which would send the cursor to the start; the position is read first and put
    // back, cut to the limit. Pasting up to 130 characters with a limit of 120 leaves 120, with
    // the cursor at 120.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, max] {
        const QString t = edit->toPlainText();
        if (t.size() <= max) return;
        QTextCursor c = edit->textCursor();
        const int pos = std::min(c.position(), max);
        // Without the blocker, replacing the text would call this same handler again from inside
        // itself.
        QSignalBlocker b(edit);
        edit->setPlainText(t.left(max));
        c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
        emit edit->textChanged();
    });
}

}  // namespace

ModificadoresSheet::ModificadoresSheet(ConfiguradorState::Entrada entrada, CartProvider* cart, QWidget* parent)
    : ModificadoresView(std::move(entrada), cart, ModificadoresLayout::sheet, parent) {
    setObjectName(u"modificadoresSheet"_s);
    // A reference into state_, not a copy: the group blocks below depend on the addresses inside
    // this product.
    const Producto& p = state_.producto();
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* cabeza = new QHBoxLayout;
    cabeza->setContentsMargins(16, 0, 12, 8);
    cabeza->addWidget(pastillaHoja(u"PERSONALIZAR"_s, kAzulHoja, 0.14, this));
    cabeza->addStretch(1);
    auto* cerrar = new QToolButton(this);
    cerrar->setObjectName(u"cerrarConfigurador"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 16));
    cerrar->setIconSize(QSize(16, 16));
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAutoRaise(true);
    cerrar->setFocusPolicy(Qt::NoFocus);
    connect(cerrar, &QToolButton::clicked, this, &ModificadoresSheet::cerrar);
    cabeza->addWidget(cerrar);
    col->addLayout(cabeza);
    col->addWidget(UiEstilo::divisor(this));

    scroll_ = new QScrollArea(this);
    // With the horizontal bar off, the body has to follow the viewport's width; otherwise wide
    // content would be cut with no way to reach it.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll_);
    // eventFilter() recognises the body and the footer by their object names, so a rename must be
    // made there too.
    cuerpo->setObjectName(u"cuerpoConfigurador"_s);
    auto* body = new QVBoxLayout(cuerpo);
    body->setContentsMargins(16, 14, 16, 16);
    body->setSpacing(12);

    // Product header.
    auto* prod = new QHBoxLayout;
    prod->setSpacing(12);
    GradientThumb::Options to;
    to.name = p.nombre;
    to.size = 96;
    to.radius = 18;
    to.gradient = ProductPalette::linearGradientFor(p.id);
    to.imageUrl = p.imagenUrl.value_or(QString());
    prod->addWidget(new GradientThumb(to, cuerpo), 0, Qt::AlignTop);
    auto* ptxt = new QVBoxLayout;
    ptxt->setSpacing(4);
    auto* nombre = new QLabel(p.nombre, cuerpo);
    nombre->setWordWrap(true);
    UiEstilo::letra(nombre, AppTokens::kTextTitle, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    ptxt->addWidget(nombre);
    const QString desc = p.descripcion.value_or(QString()).trimmed();
    if (!desc.isEmpty()) {
        auto* d = new QLabel(desc, cuerpo);
        d->setWordWrap(true);
        UiEstilo::letra(d, AppTokens::kTextLabel, QFont::Normal, QColor::fromRgba(AppTheme::kMuted));
        ptxt->addWidget(d);
    }
    // Shows the base price and is set once: choosing a variant or options changes the price on the
    // confirm button, not this one.
    auto* desde = pastillaHoja(u"Desde "_s + MoneyText::pesos(p.precioBase, 0), kAzulHoja, 0.08, cuerpo);
    desde->setObjectName(u"desdePrecio"_s);
    ptxt->addWidget(desde, 0, Qt::AlignLeft);
    ptxt->addStretch(1);
    prod->addLayout(ptxt, 1);
    body->addLayout(prod);

    // Variants.
    agregarVariantes(body, cuerpo, true);

    // Groups: one block each, shown while the group is visible.
    for (const GrupoPersonalizacion& g : p.gruposPersonalizacion) {
        auto* bloque = new GrupoInteractivo(g, accionesDe(g), cuerpo);
        // Starts hidden so that render() alone decides which blocks appear.
        bloque->setVisible(false);
        body->addWidget(bloque);
        grupos_.append(bloque);
    }

    // Note.
    body->addWidget(new SeccionLabel(u"NOTAS"_s, false, cuerpo));
    nota_ = new QPlainTextEdit(cuerpo);
    nota_->setObjectName(u"notaConfigurador"_s);
    nota_->setPlaceholderText(u"Escribe aquí las notas o indicaciones para el negocio…"_s);
    // Set before the listeners are connected, so loading a saved note does not count as an edit.
    nota_->setPlainText(state_.nota());
    nota_->setTabChangesFocus(true);
    const int linea = nota_->fontMetrics().lineSpacing();
    // Keeps the field between two and three lines high: with a line spacing of 16 the limits are
    // 50 and 66 pixels.
    nota_->setMinimumHeight(linea * 2 + 18);
    nota_->setMaximumHeight(linea * 3 + 18);
    limitar(nota_, kMaxNotaHoja);
    body->addWidget(nota_);
    contador_ = new QLabel(cuerpo);
    contador_->setAlignment(Qt::AlignRight);
    UiEstilo::letra(contador_, AppTokens::kTextCaption, QFont::Normal, QColor::fromRgba(AppTheme::kHint));
    body->addWidget(contador_);
    // Connected after limitar(). Slots run in connection order, so this one reads the text already
    // cut to the limit.
    connect(nota_, &QPlainTextEdit::textChanged, this, [this] {
        setNota(nota_->toPlainText());
        contador_->setText(QString::number(nota_->toPlainText().size()) + u"/"_s + QString::number(kMaxNotaHoja));
    });
    // The first count is written by hand, since the initial text was set before the listener
    // existed.
    contador_->setText(QString::number(state_.nota().size()) + u"/"_s + QString::number(kMaxNotaHoja));
    body->addStretch(1);
    scroll_->setWidget(cuerpo);
    col->addWidget(scroll_, 1);
    col->addWidget(UiEstilo::divisor(this));

    // Footer.
    auto* pie = new QWidget(this);
    pie->setObjectName(u"pieConfigurador"_s);
    auto* pc = new QVBoxLayout(pie);
    pc->setContentsMargins(16, 10, 16, 14);
    pc->setSpacing(10);
    error_ = new QLabel(pie);
    error_->setObjectName(u"errorConfigurador"_s);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    UiEstilo::letra(error_, AppTokens::kTextLabel, QFont::DemiBold, QColor::fromRgba(AppPalette::kRed500));
    pc->addWidget(error_);

    qtyRow_ = new QWidget(pie);
    auto* qr = new QHBoxLayout(qtyRow_);
    qr->setContentsMargins(0, 0, 0, 0);
    auto* qt = new QVBoxLayout;
    qt->setSpacing(0);
    auto* cant = new QLabel(u"Cantidad"_s, qtyRow_);
    UiEstilo::letra(cant, 15, QFont::Bold, QColor::fromRgba(AppTheme::kInk));
    qt->addWidget(cant);
    qtyStock_ = new QLabel(qtyRow_);
    qt->addWidget(qtyStock_);
    qr->addLayout(qt, 1);
    menos_ = new MiniStepBtn(u"-"_s, kAzulHoja, qtyRow_);
    menos_->setFixedSize(40, 40);
    qty_ = new QLabel(qtyRow_);
    qty_->setObjectName(u"cantidadConfigurador"_s);
    qty_->setMinimumWidth(44);
    qty_->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(qty_, AppTokens::kTextHeadline, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    mas_ = new MiniStepBtn(u"+"_s, kAzulHoja, qtyRow_);
    mas_->setFixedSize(40, 40);
    qr->addWidget(menos_);
    qr->addWidget(qty_);
    qr->addWidget(mas_);
    // An edited line and a service have no quantity to choose here. Neither condition depends on
    // the user's choices, so render() leaves the row's visibility alone.
    qtyRow_->setVisible(!state_.esEdicion() && !p.esServicio());
    pc->addWidget(qtyRow_);

    confirmar_ = new UiBoton(QString(), UiEstilo::Variante::primary, pie);
    UiEstilo::tamano(confirmar_, UiEstilo::Tamano::large);
    confirmar_->setObjectName(u"confirmarConfigurador"_s);
    confirmar_->setFixedHeight(56);
    // Taking no focus of its own, the button leaves the note focused when it is tapped.
    confirmar_->setFocusPolicy(Qt::NoFocus);
    confirmar_->setCursor(Qt::PointingHandCursor);
    // The button is disabled while invalid, but the state is asked again in case the cart's stock
    // changed after the last render.
    connect(confirmar_, &QPushButton::clicked, this, [this] {
        if (state_.esValido()) intentarConfirmar();
    });
    pc->addWidget(confirmar_);
    col->addWidget(pie);

    // A tap on an empty place takes the focus from the note.
    cuerpo->installEventFilter(this);
    pie->installEventFilter(this);
    // Must come last, because render() uses the widgets made above, down to the confirm button.
    render();
}

// The type is tested before the cast because watched may be any QObject. A press counts only in
// this window and while the note has the focus. The event then goes on to the base class, so
// clearing the focus does not itself consume the press.
bool ModificadoresSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched != qApp && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window() && nota_->hasFocus() &&
        (watched->objectName() == u"cuerpoConfigurador" || watched->objectName() == u"pieConfigurador"))
        nota_->clearFocus();
    return ModificadoresView::eventFilter(watched, event);
}

// Editing shows the price of one unit, even for a line of several, and so does a service. For a
// new article the total appears from two units on: at 45.50 each, one unit gives 45.50 and three
// give 136.50. A quantity of 0 reads the same as 1.
QString ModificadoresSheet::confirmLabel() const {
    const Producto& p = state_.producto();
    const double unit = state_.precioUnitario();
    const QString sep = u"  ·  "_s;
    if (state_.esEdicion())
        return (p.esServicio() ? u"Actualizar servicio"_s : u"Actualizar artículo"_s) + sep + MoneyText::pesos(unit, 2);
    if (p.esServicio()) return u"Agregar servicio"_s + sep + MoneyText::pesos(unit, 2);
    const int q = state_.cantidad();
    if (q < 2) return u"Agregar al carrito"_s + sep + MoneyText::pesos(unit, 2);
    return u"Agregar "_s + QString::number(q) + u" al carrito"_s + sep + MoneyText::pesos(unit * q, 2);
}

// isVisible() needs every parent to be shown too, so the result is empty until the sheet is on
// screen, even with an error set.
QString ModificadoresSheet::errorShown() const { return error_->isVisible() ? error_->text() : QString(); }

// Also empty while the quantity row is hidden, because the label sits inside it.
QString ModificadoresSheet::stockLine() const { return qtyStock_->isVisible() ? qtyStock_->text() : QString(); }

void ModificadoresSheet::render() {
    const Producto& p = state_.producto();
    for (VarianteChip* c : chips_)
        c->setElegida(state_.variante() && state_.variante()->idVariante == c->variante().idVariante);

    // Groups are matched by address. A block built on a copy of its group would never be found in
    // these sets and would stay hidden.
    QSet<const GrupoPersonalizacion*> invalidos;
    for (const GrupoPersonalizacion* g : state_.gruposInvalidos()) invalidos.insert(g);
    QSet<const GrupoPersonalizacion*> visibles;
    for (const GrupoPersonalizacion* g : state_.gruposVisibles()) visibles.insert(g);
    for (GrupoInteractivo* b : grupos_) {
        const bool visible = visibles.contains(&b->grupo());
        // Refreshed before being shown, so a returning block does not appear with old contents.
        // Hidden blocks are left as they were, since they pass through here before coming back.
        if (visible) b->actualizar(state_, invalidos.contains(&b->grupo()));
        b->setVisible(visible);
    }

    const std::optional<QString> error = state_.errorText(ModificadoresLayout::sheet);
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());

    const int cap = state_.maxStockPermitido();
    qty_->setText(QString::number(state_.cantidad()));
    // At 1 or less the button is disabled and given an empty function, so no earlier callback
    // stays attached to it.
    menos_->setEstado(state_.cantidad() > 1, state_.cantidad() > 1 ? [this] { decQty(); } : std::function<void()>());
    const bool sube = state_.cantidad() < cap;
    mas_->setEstado(sube, sube ? [this] { incQty(); } : std::function<void()>());
    qtyStock_->setVisible(p.controlarStock);
    if (p.controlarStock) {
        qtyStock_->setText(cap > 0 ? QString::number(cap) + u" disp."_s : u"Sin stock disponible"_s);
        // The text turns red from 5 down: a cap of 6 is still muted, while 5 and 0 are red.
        UiEstilo::letra(qtyStock_, 12, QFont::Normal, QColor::fromRgba(cap > 5 ? AppTheme::kMuted : AppPalette::kRed500));
    }

    const bool valido = state_.esValido();
    confirmar_->setText(confirmLabel());
    confirmar_->setEnabled(valido);
    // The glow is touched only when validity flips. On the first call the property is not set yet,
    // so isValid() is false and the look is applied whatever the result. Text and enabled state
    // are set before this return because the price can change while validity does not.
    if (confirmar_->property("valido").isValid() && confirmar_->property("valido").toBool() == valido) return;
    confirmar_->setProperty("valido", valido);
    // Disabled, the kit's grey look; enabled, the primary fill with a blue glow.
    if (valido) {
        if (!confirmar_->graphicsEffect()) BrandShadows::apply(confirmar_, BrandShadows::glowPrimary(0.35));
    } else {
        // Setting a null effect also deletes the old one, which the widget owns.
        confirmar_->setGraphicsEffect(nullptr);
    }
}

void ModificadoresSheet::confirmacionInvalida() {
    // errorText() has words only for stock and missing options, while esValido() also refuses a
    // quantity of 0, so a general text covers that case.
    FloatingMessages::error(state_.errorText(ModificadoresLayout::sheet).value_or(u"Completa las opciones requeridas"_s),
                            1500);
}
