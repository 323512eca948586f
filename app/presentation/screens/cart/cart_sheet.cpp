/*
 * Shows the ticket as a bottom sheet: `show` puts the widget inside a draggable sheet, and the
 * constructor builds the header, the scrolling middle and the pinned footer once. From then on
 * `render` carries the state of the cart into those widgets, first at the end of construction and
 * then on each change signal of the cart, the employee or the profile provider. Sale actions go
 * the other way, from the footer through `run` to the host's coroutines.
 */
#include "presentation/screens/cart/cart_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cart/boton_ajustes.h"
#include "presentation/screens/cart/cart_cta_footer.h"
#include "presentation/screens/cart/cart_item_tile.h"
#include "presentation/screens/cart/cart_texts.h"
#include "presentation/screens/cart/cart_totals_card.h"
#include "presentation/screens/cart/modal_ajustes_ticket.h"
#include "presentation/screens/cart/modalidad_selector_grid.h"
#include "presentation/screens/cart/cart_lineas_columna.h"
#include "presentation/screens/cart/cart_secciones_modalidad.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/icon_btn.h"

namespace {

// Shares of the window's height: opens, lowest, highest.
constexpr double kAltura = 0.88;
// In a window 800 pixels high the sheet opens at 704 and stays between 400 and 760.
constexpr double kAlturaMin = 0.5;
constexpr double kAlturaMax = 0.95;

}  // namespace

QCoro::Task<> CartSheet::show(QWidget* context, CartContext ctx, Acciones acciones, Secciones secciones) {
    Q_UNUSED(context);
    auto* body = new CartSheet(std::move(ctx), std::move(acciones), std::move(secciones));
    auto* sheet = new DraggableSheet(body);
    sheet->setHeights(kAltura, kAlturaMin, kAlturaMax);
    // The body knows nothing of the sheet around it, so its signal is turned into `done(0)` here.
    // Naming `sheet` as the context object drops the connection when the sheet is destroyed.
    connect(body, &CartSheet::closeRequested, sheet, [sheet] { sheet->done(0); });
    co_await Navigator::navigatorKey()->showSheet(sheet);
}

CartSheet::CartSheet(CartContext ctx, Acciones acciones, Secciones secciones, QWidget* parent)
    : QWidget(parent), ctx_(std::move(ctx)), acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("CartSheet"));
    // Without an opener of the host the adjustments open over this cart, as a
    // sheet here (a dialog when compact), with the shell's holders.
    if (!ctx_.abrirAjustes) {
        // This must be in place before the children below are built: the totals card keeps its own
        // copy of `ctx_`, taken at that moment, and its shortcut rows would otherwise stay without
        // an opener.
        ctx_.abrirAjustes = [cart = ctx_.cart](QWidget* context, bool compact) {
            AppContainer* c = ShellRoutes::container();
            if (!cart || !c) return;
            if (compact) ModalAjustesTicket::showDialog(context, *cart, ModalAjustesTicket::serviciosDe(*c));
            else ModalAjustesTicket::showModal(context, *cart, ModalAjustesTicket::serviciosDe(*c));
        };
    }
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    auto* hr = new QHBoxLayout(header);
    hr->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceM, AppTheme::kSpaceS);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("PEDIDO EN CURSO"), header);
    UiEstilo::rol(caption, UiEstilo::Rol::overline);
    count_ = new QLabel(header);
    count_->setObjectName(QStringLiteral("cartSheetCount"));
    count_->setFont(t.font(20, QFont::ExtraBold));
    titles->addWidget(caption);
    titles->addWidget(count_);
    hr->addLayout(titles, 1);
    auto* close = new IconBtn(AppIcons::close(), QStringLiteral("Cerrar"), 40, header);
    close->setObjectName(QStringLiteral("cartSheetClose"));
    connect(close, &QAbstractButton::clicked, this, &CartSheet::cerrar);
    hr->addWidget(close, 0, Qt::AlignTop);
    col->addWidget(header);

    // Scrolling list.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("cartSheetScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setObjectName(QStringLiteral("cartSheetContent"));
    // Rows stay where they are when the list grows or shrinks below them: only
    // what is newly exposed repaints, and the column grows before it is laid
    // out (a new row is never squeezed into the old height).
    content->setAttribute(Qt::WA_StaticContents);
    auto* list = new QVBoxLayout(content);
    list->setSizeConstraint(QLayout::SetMinimumSize);
    list->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceM, AppTheme::kSpaceL);
    list->setSpacing(AppTheme::kSpaceM);
    // The tiles get a nested layout, so lines can come and go without shifting the position of the
    // blocks that follow in `list`.
    auto* tilesCol = new QVBoxLayout;
    tilesCol->setSpacing(AppTheme::kSpaceS);
    list->addLayout(tilesCol);
    // The first callback builds the tile of a line, the second reads the current lines; with no
    // cart it returns an empty list.
    lineas_ = std::make_unique<CartLineasColumna<CartItemTile>>(
        this, content, tilesCol,
        [this](const CartItem& item, QWidget* parent) { return new CartItemTile(ctx_, item, parent); },
        [this] { return ctx_.cart ? ctx_.cart->values() : QList<CartItem>(); });
    auto* section = new QLabel(QStringLiteral("Modalidad del pedido").toUpper(), content);
    section->setObjectName(QStringLiteral("cartSectionTitle"));
    UiEstilo::rol(section, UiEstilo::Rol::overline);
    section->setContentsMargins(0, 4, 0, 0);
    list->addWidget(section);
    grid_ = new ModalidadSelectorGrid(ctx_, content);
    list->addWidget(grid_);
    // Also a layout of its own, because the modality's rows are inserted at index 0; in `list`
    // that index would put them above the tiles.
    auto* seccionesCol = new QVBoxLayout;
    seccionesCol->setSpacing(AppTheme::kSpaceS);
    list->addLayout(seccionesCol);
    // The two modality factories are passed on to be called again later, while the vehicle badge
    // is built once, here. Without a factory for it, null is passed and its place is left out.
    secciones_ = std::make_unique<CartSeccionesModalidad>(seccionesCol, content, secciones.filasModalidad,
                                                          secciones.agendar,
                                                          secciones.vehiculo ? secciones.vehiculo(content) : nullptr);

    ajustes_ = BotonAjustes::crear(content, QStringLiteral("cartAjustes"), 46, ctx_, this, false);
    list->addWidget(ajustes_);
    totals_ = new CartTotalsCard(ctx_, false, content);
    list->addWidget(totals_);
    list->addStretch(1);
    scroll_->setWidget(content);
    // The stretch factor gives the scroll area the height that header and footer leave, which
    // keeps the footer at the bottom however long the ticket is.
    col->addWidget(scroll_, 1);

    // Footer, pinned.
    CartCtaFooter::Acciones fa;
    // Each lambda looks up its action when the footer calls it, and `run` ignores one the host
    // left empty.
    fa.cobrar = [this] { run(acciones_.cobrar); };
    fa.enviar = [this] { run(acciones_.enviar); };
    fa.guardarEdicion = [this] { run(acciones_.guardarEdicion); };
    footer_ = new CartCtaFooter(ctx_, std::move(fa), false, this);
    col->addWidget(footer_);

    // Each provider may be missing from the context, so each is tested first. The direct `render`
    // call below is still needed, since the signals report only later changes.
    if (ctx_.cart) connect(ctx_.cart, &CartProvider::changed, this, &CartSheet::render);
    if (ctx_.empleados) connect(ctx_.empleados, &ActiveEmpleadoProvider::changed, this, &CartSheet::render);
    if (ctx_.perfil) connect(ctx_.perfil, &ProfileProvider::changed, this, &CartSheet::render);
    render();
}

void CartSheet::cerrar() { emit closeRequested(); }

// A QCoro coroutine starts running when called, so the call is enough. The returned task is not
// awaited: control comes back at its first suspension, and nothing here learns when the action
// ends.
void CartSheet::run(const std::function<QCoro::Task<>(QWidget*)>& action) {
    if (action) action(this);
}

QString CartSheet::countText() const { return count_->text(); }

QList<CartItemTile*> CartSheet::tiles() const { return lineas_->enOrden(); }

CartItemTile* CartSheet::tileFor(const QString& lineId) const { return lineas_->de(lineId); }

// Needs the tile column, the sections, the button and the totals card to exist, which is why the
// constructor calls it last. Without a cart it leaves the widgets as they are.
void CartSheet::render() {
    if (!ctx_.cart) return;
    count_->setText(CartTexts::articulos(ctx_.cart->count()));
    lineas_->sincronizar();
    // Cheap to call on each change: while the modality stays the same the existing rows are kept,
    // so changing a quantity does not rebuild them.
    secciones_->mostrar(ctx_.cart->state().modality);
    BotonAjustes::pintar(ajustes_, ctx_, 14);
    totals_->refresh();
}

// Defined here because the `unique_ptr` members point to types the header only declares; their
// deletion needs the complete types.
CartSheet::~CartSheet() = default;
