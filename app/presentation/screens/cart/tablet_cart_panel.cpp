/*
 * Builds the fixed-width ticket column: a header, a stack that holds either the empty state or the
 * scrolling lines, and a footer with modality, adjustments, totals and action buttons. Cart,
 * employee and profile changes all lead to render, which reads the cart state and passes the
 * refresh on to each part. The panel keeps no copy of the ticket. Footer actions go the other way,
 * through run, where one shared flag lets a single action run at a time.
 */
#include "presentation/screens/cart/tablet_cart_panel.h"

#include <QtGui/QPainter>

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/cart/boton_ajustes.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_totals_card.h"
#include "presentation/screens/cart/tablet_cart_item_row.h"
#include "presentation/screens/cart/tablet_modalidad_grid.h"
#include "presentation/screens/cart/cart_lineas_columna.h"
#include "presentation/screens/cart/cart_secciones_modalidad.h"
#include "presentation/utils/money_text.h"

// Every widget that render touches must exist before the connections and the first render at the
// end, so new parts belong above them.
TabletCartPanel::TabletCartPanel(CartContext ctx, Acciones acciones, Secciones secciones, QWidget* parent)
    : QFrame(parent), ctx_(std::move(ctx)), acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("TabletCartPanel"));
    setFixedWidth(kWidth);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());

    body_ = new QStackedWidget(this);
    empty_ = buildEmpty();
    body_->addWidget(empty_);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("tabletCartScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("tabletCartContent"));
    // Rows stay where they are when the list grows or shrinks below them: only
    // what is newly exposed repaints, and the column grows before it is laid
    // out (a new row is never squeezed into the old height).
    content->setAttribute(Qt::WA_StaticContents);
    auto* list = new QVBoxLayout(content);
    list->setSizeConstraint(QLayout::SetMinimumSize);
    list->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, 12);
    list->setSpacing(0);
    // Rows get a layout of their own inside the list, which keeps the stretch added below as the
    // last item and the rows packed at the top.
    auto* rowsCol = new QVBoxLayout;
    rowsCol->setSpacing(AppTheme::kSpaceS);
    list->addLayout(rowsCol);
    // The column object receives a way to make a row and a way to read the lines. The second looks
    // at the cart on each call, and a missing cart counts as an empty ticket.
    lineas_ = std::make_unique<CartLineasColumna<TabletCartItemRow>>(
        this, content, rowsCol,
        [this](const CartItem& item, QWidget* parent) { return new TabletCartItemRow(ctx_, item, parent); },
        [this] { return ctx_.cart ? ctx_.cart->values() : QList<CartItem>(); });
    list->addStretch(1);
    scroll_->setWidget(content);
    body_->addWidget(scroll_);
    col->addWidget(body_, 1);

    // Footer.
    col->addWidget(UiEstilo::divisor(this));
    auto* footer = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), {}, 0, this);
    footer->setObjectName(QStringLiteral("tabletCartFooter"));
    auto* fc = new QVBoxLayout(footer);
    fc->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    fc->setSpacing(AppTheme::kSpaceS);
    grid_ = new TabletModalidadGrid(ctx_, footer);
    fc->addWidget(grid_);
    // This layout reserves the place between the grid and the adjustments button, so sections that
    // appear later do not land at the end of the footer.
    auto* seccionesCol = new QVBoxLayout;
    seccionesCol->setSpacing(AppTheme::kSpaceS);
    fc->addLayout(seccionesCol);
    secciones_ = std::make_unique<CartSeccionesModalidad>(seccionesCol, footer, secciones.filasModalidad,
                                                          secciones.agendar);
    ajustes_ = BotonAjustes::crear(footer, QStringLiteral("tabletCartAjustes"), 40, ctx_, this, true);
    fc->addWidget(ajustes_);
    totals_ = new CartTotalsCard(ctx_, true, footer);
    fc->addWidget(totals_);
    CartCtaFooter::Acciones fa;
    // The footer gets wrappers instead of the actions themselves, so charging, sending and saving
    // an edit share running_ and cannot overlap. The returned task is dropped: QCoro tasks start
    // at once, and nothing here waits for the result.
    fa.cobrar = [this] { run(acciones_.cobrar); };
    fa.enviar = [this] { run(acciones_.enviar); };
    fa.guardarEdicion = [this] { run(acciones_.guardarEdicion); };
    footer_ = new CartCtaFooter(ctx_, std::move(fa), true, footer);
    fc->addWidget(footer_);
    col->addWidget(footer);

    // Each source is optional. One that is absent is skipped, and its changes then do not trigger
    // a redraw.
    if (ctx_.cart) connect(ctx_.cart, &CartProvider::changed, this, &TabletCartPanel::render);
    if (ctx_.empleados) connect(ctx_.empleados, &ActiveEmpleadoProvider::changed, this, &TabletCartPanel::render);
    if (ctx_.perfil) connect(ctx_.perfil, &ProfileProvider::changed, this, &TabletCartPanel::render);
    // No signal is needed for the first picture: the panel may be created over a ticket that
    // already has lines.
    render();
}

void TabletCartPanel::paintEvent(QPaintEvent*) {
    // White, with a hairline along its left edge.
    QPainter p(this);
    // The background goes first, as it covers the whole rectangle and would erase the hairline.
    // QFrame's own painting is not called, so a frame style set on the panel would not be drawn.
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, 1, height()), QColor::fromRgba(AppPalette::kSlate200));
}

// Besides returning the header, this sets mesa_ and clear_, which render uses without a null
// check.
QWidget* TabletCartPanel::buildHeader() {
    const AppTheme& t = AppTheme::current();
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("tabletCartHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceS);
    row->setSpacing(10);
    auto* icon = new UiIcono(AppGlyphs::receipt(), 20, header);
    icon->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    icon->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08), 40);
    row->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(new UiTexto(QStringLiteral("TICKET EN CURSO"), UiEstilo::Rol::overline, header));
    mesa_ = new QLabel(header);
    mesa_->setObjectName(QStringLiteral("tabletCartMesa"));
    mesa_->setFont(t.font(17, QFont::ExtraBold));
    // With its width hint ignored, a long table name is cut to the space left instead of pushing
    // the clear button out of the fixed-width panel.
    mesa_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(mesa_);
    row->addLayout(titles, 1);
    clear_ = new QPushButton(AppIcons::icon(AppGlyphs::trash(), QColor::fromRgba(AppTheme::kDanger), 16), QString(), header);
    clear_->setObjectName(QStringLiteral("tabletCartVaciar"));
    clear_->setToolTip(QStringLiteral("Vaciar ticket"));
    clear_->setFixedSize(40, 40);
    clear_->setCursor(Qt::PointingHandCursor);
    UiEstilo::colorRelleno(clear_, QColor::fromRgba(AppPalette::kRed50));
    UiEstilo::compacto(clear_);
    // Nothing is redrawn from here; the rows and the empty state follow when the cart emits
    // changed.
    connect(clear_, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        if (ctx_.cart) ctx_.cart->clearItemsOnly();
    });
    row->addWidget(clear_);
    return header;
}

// The page is static, so render only has to switch to it. The stretches above and below keep the
// block centred vertically.
QWidget* TabletCartPanel::buildEmpty() {
    const AppTheme& t = AppTheme::current();
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("tabletCartEmpty"));
    auto* col = new QVBoxLayout(empty);
    col->addStretch(1);
    auto* circle = new UiIcono(AppGlyphs::receipt(), 36, empty);
    circle->setColor(QColor(AppPalette::kSlate400));
    circle->setDisco(QColor::fromRgba(AppPalette::kSlate100), 88);
    col->addWidget(circle, 0, Qt::AlignHCenter);
    col->addSpacing(AppTokens::kSpaceM);
    auto* title = new QLabel(QStringLiteral("Ticket vacío"), empty);
    title->setFont(t.font(17, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(title, QColor::fromRgba(AppPalette::kSlate700));
    col->addWidget(title);
    auto* hint = new UiTexto(QStringLiteral("Toca productos del catálogo\npara agregarlos a la venta."), UiEstilo::Rol::muted, empty);
    hint->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(hint, AppTokens::kTextLabel);
    col->addWidget(hint);
    col->addStretch(1);
    return empty;
}

// Runs one action to its end and drops requests made meanwhile; they are not queued. The action is
// taken by value so that it lives in the coroutine's frame: a reference to the caller's function
// could dangle once the coroutine suspends.
QCoro::Task<> TabletCartPanel::run(std::function<QCoro::Task<>(QWidget*)> action) {
    if (!action || running_) co_return;
    // The panel may be destroyed while the action is suspended, for instance if its screen closes.
    // After the await, members are touched only if this pointer is still set.
    QPointer<TabletCartPanel> self(this);
    // Set before the await, because a second tap can arrive as soon as control returns to the
    // event loop.
    running_ = true;
    try {
        co_await action(this);
    } catch (...) {
        // The flag is released on failure too; otherwise one failed action would make the panel
        // ignore all later ones. The exception then continues to whoever awaits the task.
        if (self) self->running_ = false;
        throw;
    }
    if (self) running_ = false;
}

QString TabletCartPanel::titleText() const { return mesa_->text(); }
// Answers from the page actually shown, so a ticket being edited with no lines counts as not empty
// here.
bool TabletCartPanel::showsEmptyState() const { return body_->currentWidget() == empty_; }

QList<TabletCartItemRow*> TabletCartPanel::rows() const { return lineas_->enOrden(); }

TabletCartItemRow* TabletCartPanel::rowFor(const QString& lineId) const { return lineas_->de(lineId); }

// Without a cart nothing is updated and the widgets keep what they last showed. The same pass
// serves all three sources, so it must give the same result when run twice on one state.
void TabletCartPanel::render() {
    if (!ctx_.cart) return;
    const CartState& s = ctx_.cart->state();
    // A ticket with no table is labelled as a counter sale.
    mesa_->setText(s.mesa.value_or(QStringLiteral("Mostrador")));
    // Clearing needs at least one line and a user who is not a waiter. That second condition is
    // one reason to redraw when the employee or the profile changes.
    clear_->setVisible(!s.items.isEmpty() && !ctx_.esMesero());
    // Rows first: while the list is still covered by the empty state its new
    // rows are laid out once when it shows, not once per row.
    lineas_->sincronizar();
    // A saved sale under edit keeps the list page even after its last line is removed; a new
    // ticket with no lines goes back to the empty state.
    body_->setCurrentWidget(s.items.isEmpty() && !s.editingVentaId ? empty_ : static_cast<QWidget*>(scroll_));
    grid_->refresh();
    // The sections depend on the modality alone, so switching it on the ticket is enough to swap
    // them.
    secciones_->mostrar(s.modality);
    BotonAjustes::pintar(ajustes_, ctx_, 13);
    totals_->refresh();
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TabletCartPanel::~TabletCartPanel() = default;
