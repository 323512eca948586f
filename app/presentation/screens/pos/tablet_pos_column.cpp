/*
 * Builds the middle column of the point of sale and keeps it in step with the catalogue and the
 * cart. A change in either provider runs render, which redraws the title, editing banner, chips
 * and products from their state. Chips and grid share one scroll controller, so scrolling moves
 * the active chip, while picking a chip sets the filter and sends the grid to its top. Resizing
 * goes through adaptTopBar, which moves the same widgets between three rows instead of building
 * new ones. The sync is a coroutine that may outlive the column, so it checks for that before
 * touching members again.
 */
#include "presentation/screens/pos/tablet_pos_column.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/screens/pos/category_chips.h"
#include "presentation/screens/pos/pos_editing_banner.h"
#include "presentation/screens/pos/pos_productos.h"
#include "presentation/screens/pos/pos_scroll_controller.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/pos/product_grid.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/notification_badge.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"

namespace {

// Chip key for no filter and no section in view. activeChipKey falls back to it, and
// onChipSelected takes it as a request to clear the filter.
const QString kTop = QStringLiteral("__top__");
constexpr int kBarHeight = 50;

// The sync button's icon, turned by the animation while a sync runs.
class SyncIcon : public IconBtn {
public:
    explicit SyncIcon(QWidget* parent) : IconBtn(QString(), QStringLiteral("Sincronizar catálogo"), kBarHeight, parent) {}
    void setAngle(double a) { angle_ = a; update(); }
    void setBusy(bool b) { busy_ = b; update(); }
protected:
    void paintEvent(QPaintEvent* e) override {
        IconBtn::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin goes to the centre before the rotation, so the icon spins about its own
        // middle; turned about the corner it would swing across the button.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(angle_);
        const QColor ink = busy_ ? QColor::fromRgba(AppTheme::kPrimaryBlue) : QColor(AppPalette::kSlate700);
        const QPixmap pm = AppIcons::pixmap(AppIcons::refresh(), ink, 22, devicePixelRatioF());
        // Logical size, not pixels: a 44-pixel pixmap at ratio 2 measures 22 here, so it is drawn
        // from -11 and stays centred on a dense screen.
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(-s.width() / 2, -s.height() / 2), pm);
    }
private:
    double angle_ = 0;
    bool busy_ = false;
};

// The ticket's table as a bare left-aligned title, with a chevron while it opens the picker.
class TituloMesa : public QPushButton {
public:
    explicit TituloMesa(QWidget* parent) : QPushButton(parent) { setFlat(true); }
    void setFlecha(bool flecha) {
        flecha_ = flecha;
        updateGeometry();
        update();
    }
    // Its own font: the style sheet's button font is not the title's.
    void setFuente(const QFont& f) {
        fuente_ = f;
        updateGeometry();
        update();
    }
    QFontMetrics metricas() const { return QFontMetrics(fuente_); }
    QSize sizeHint() const override {
        const QFontMetrics fm(fuente_);
        // The 20 extra pixels are the chevron's share, 4 of gap and 16 of icon, the same figures
        // paintEvent uses. Change them together.
        return {fm.horizontalAdvance(text()) + (flecha_ ? 20 : 0), fm.height() + 2};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor ink = QColor::fromRgba(AppTheme::kPanel);
        p.setFont(fuente_);
        p.setPen(ink);
        const QFontMetrics fm(fuente_);
        // The chevron follows the text and keeps its 20 pixels when the text is long. In a width
        // of 160, a 70-pixel title puts it at 74; a 150-pixel title is held to 140, so the chevron
        // sits at 144 and ends at 160.
        const int ancho = std::min(fm.horizontalAdvance(text()), width() - (flecha_ ? 20 : 0));
        p.drawText(QRect(0, 0, ancho, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (flecha_)
            p.drawPixmap(QRect(ancho + 4, (height() - 16) / 2, 16, 16), AppIcons::pixmap(AppGlyphs::chevronDown(), ink, 16, devicePixelRatioF()));
    }
private:
    bool flecha_ = false;
    QFont fuente_;
};

}  // namespace

TabletPosColumn::TabletPosColumn(Holders h, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), catalogo_(h.catalogo), cart_(h.cart), precios_(h.precios), perfil_(h.perfil),
      modificadores_(h.modificadores), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("TabletPosColumn"));
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    scroll_ = new PosScrollController(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildTopBar());
    col->addWidget(buildBanner());

    // The chips scroll sideways when the column is narrower than they need.
    auto* chipsScroll = new QScrollArea(this);
    chipsScroll->setObjectName(QStringLiteral("tabletChipsScroll"));
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chipsHost = new QWidget(chipsScroll);
    auto* chipsRow = new QHBoxLayout(chipsHost);
    chipsRow->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceS, AppTheme::kSpaceL, AppTheme::kSpaceS);
    chips_ = new CategoryChips(catalogo_, [this](const QString& key) { onChipSelected(key); }, scroll_, chipsHost);
    chipsRow->addWidget(chips_);
    chipsScroll->setWidget(chipsHost);
    // Clear, over the page (setWidget turns the fill on).
    chipsHost->setAutoFillBackground(false);
    chipsScroll->viewport()->setAutoFillBackground(false);
    chipsScroll->setFixedHeight(40 + 2 * AppTheme::kSpaceS);
    col->addWidget(chipsScroll);

    productos_ = new PosProductos({catalogo_, cart_, h.settings, precios_}, this, this);
    grid_ = productos_->grid();
    grid_->setObjectName(QStringLiteral("tabletProductGrid"));
    grid_->setColumns(4);  // density: spacing and aspect of the wide cards
    grid_->setTargetCardWidth(190);
    grid_->setScrollController(scroll_);
    col->addWidget(grid_, 1);
    // Never wider than the layout leaves it: a very narrow column clips.
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // A keyboard-wedge reader adds by code while the column is on screen and on top.
    productos_->escucharLector(this, [this] { return search_; });

    connect(&catalogo_, &CatalogoProvider::changed, this, &TabletPosColumn::render);
    connect(&cart_, &CartProvider::changed, this, &TabletPosColumn::render);
    connect(scroll_, &PosScrollController::activeKeyChanged, this, &TabletPosColumn::renderChips);
    // The first render comes last because it uses the title, banner, chips and products built
    // above.
    render();
}

// Lays out three rows in the order title, buttons, search. The title and search rows start empty,
// matching narrowBar_ and tightBar_ being false: this is the wide arrangement, and adaptTopBar
// later moves widgets from the middle row to the others.
QWidget* TabletPosColumn::buildTopBar() {
    const AppTheme& t = AppTheme::current();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tabletTopBar"));
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceXs);
    rows->setSpacing(8);
    titleRow_ = new QHBoxLayout;
    rows->addLayout(titleRow_);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    rows->addLayout(row);
    // On a narrow column the search field takes a row of its own.
    searchRow_ = new QHBoxLayout;
    rows->addLayout(searchRow_);
    barRow_ = row;

    // Title block: the ticket's table, tappable while the shell offers the table picker.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* small = new QLabel(QStringLiteral("PUNTO DE VENTA"), bar);
    small_ = small;
    UiEstilo::fuente(small, 10, QFont::Bold, 1);
    UiEstilo::colorTexto(small, QColor::fromRgba(AppPalette::kSlate500));
    titles->addWidget(small);
    title_ = new TituloMesa(bar);
    title_->setObjectName(QStringLiteral("tabletMesa"));
    static_cast<TituloMesa*>(title_)->setFuente(t.font(20, QFont::ExtraBold));
    connect(title_, &QPushButton::clicked, this, [this] {
        if (callbacks_.onTable) callbacks_.onTable();
    });
    titles->addWidget(title_);
    auto* titleBox = new QWidget(bar);
    titleBox_ = titleBox;
    titleBox->setLayout(titles);
    titleBox->setMinimumWidth(96);
    // 180 holds the widest text render leaves, 160 pixels, plus the 20 of the chevron. adaptTopBar
    // restores the minimum of 96 by number, so keep the two in line.
    titleBox->setMaximumWidth(180);
    row->addWidget(titleBox, 0);

    search_ = new PosSearchBar(PosProductos::busqueda(catalogo_, QStringLiteral("Buscar producto o código…")), bar);
    row->addWidget(search_, 1);
    // Takes the room the search leaves when it moves to its own row.
    gap_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addItem(gap_);

    auto* sync = new SyncIcon(bar);
    sync_ = sync;
    sync_->setObjectName(QStringLiteral("tabletSync"));
    // The returned task can be dropped: a QCoro task starts when called and runs on without its
    // handle.
    connect(sync_, &IconBtn::clicked, this, [this] { sincronizar(); });
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1000);
    // Loops until stopped. One turn takes a second and 360 looks like 0, so the repeat shows no
    // jump; at 250 ms the angle is 90.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, sync_, [sync](const QVariant& v) { sync->setAngle(v.toDouble()); });
    row->addWidget(sync_);

    auto* scan = new UiBoton(QStringLiteral("Escanear"), UiEstilo::Variante::secondary, bar);
    scan->setIcono(AppGlyphs::barcode());
    scan_ = scan;
    scan_->setObjectName(QStringLiteral("tabletScan"));
    scan_->setFixedHeight(kBarHeight);
    UiEstilo::tamano(scan_, UiEstilo::Tamano::small);
    connect(scan_, &QPushButton::clicked, this, [this] {
        Haptics::light();
        if (callbacks_.onScan) callbacks_.onScan();
    });
    row->addWidget(scan_);

    notif_ = new IconBtn(AppGlyphs::bell(), QStringLiteral("Notificaciones"), kBarHeight, bar);
    notif_->setObjectName(QStringLiteral("tabletNotificaciones"));
    notifBadge_ = new NotificationBadge(0, true, QColor(AppPalette::kRed500), notif_);
    notif_->setBadge(notifBadge_);
    connect(notif_, &IconBtn::clicked, this, [this] {
        if (callbacks_.onNotifs) callbacks_.onNotifs();
    });
    row->addWidget(notif_);
    return bar;
}

QWidget* TabletPosColumn::buildBanner() {
    auto* outer = new QWidget(this);
    banner_ = new PosEditingBanner({.nombre = QStringLiteral("tabletEditingBanner"),
                                    .nombreFolio = QStringLiteral("tabletEditingFolio"),
                                    .nombreCancelar = QStringLiteral("tabletCancelarEdicion"),
                                    .caja = true,
                                    .margenIzquierdo = 14},
                                   this);
    auto* wrap = new QVBoxLayout(outer);
    wrap->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceS, AppTheme::kSpaceL, 0);
    // Adding the banner here makes the host its parent. render hides that host through
    // parentWidget(), which takes the top margin away together with the banner.
    wrap->addWidget(banner_);
    connect(banner_, &PosEditingBanner::cancelar, this, [this] {
        Haptics::light();
        cart_.clear();
    });
    outer->setObjectName(QStringLiteral("tabletEditingBannerHost"));
    return outer;
}

void TabletPosColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    adaptTopBar();
}

// Switches between three arrangements: 640 pixels and up is wide, 300 to 639 narrow, under 300
// tight, which counts as narrow too. Widgets are moved only when a limit is crossed; other resizes
// return at once. So 700 to 500 moves the search field, 500 to 400 does nothing, 400 to 280 moves
// the title.
void TabletPosColumn::adaptTopBar() {
    const bool narrow = width() < kNarrowBar;
    const bool tight = width() < kTightBar;
    if (narrow == narrowBar_ && tight == tightBar_) return;
    if (tight != tightBar_) {
        tightBar_ = tight;
        // Three buttons beside a title do not fit a column this narrow.
        if (tight) {
            barRow_->removeWidget(titleBox_);
            titleRow_->addWidget(titleBox_);
            titleBox_->setMinimumWidth(0);
        } else {
            titleRow_->removeWidget(titleBox_);
            // Index 0 must be filled before the search field is put back at index 1, as happens
            // when the column goes straight from tight to wide.
            barRow_->insertWidget(0, titleBox_, 0);
            titleBox_->setMinimumWidth(96);
        }
    }
    const int button = tight ? 40 : narrow ? 44 : kBarHeight;
    const int side = tight ? AppTheme::kSpaceS : narrow ? AppTheme::kSpaceM : AppTheme::kSpaceL;
    // addLayout made the vertical layout the parent of barRow_, which is how the side margins are
    // reached without a member for it.
    if (auto* rows = qobject_cast<QBoxLayout*>(barRow_->parent()))
        rows->setContentsMargins(side, AppTheme::kSpaceM, side, AppTheme::kSpaceXs);
    barRow_->setSpacing(tight ? 6 : narrow ? 8 : 10);
    for (QWidget* b : {static_cast<QWidget*>(sync_), static_cast<QWidget*>(notif_)}) b->setFixedSize(button, button);
    scan_->setFixedHeight(button);
    if (narrow) scan_->setFixedWidth(button);
    // Only the tight limit was crossed, so the column stays narrow and the search field and scan
    // button are already in place.
    if (narrow == narrowBar_) {
        render();
        return;
    }
    narrowBar_ = narrow;
    // The new font and narrowBar_ are both set before the closing render, which measures and cuts
    // the title with them.
    static_cast<TituloMesa*>(title_)->setFuente(AppTheme::current().font(narrow ? 16 : 20, QFont::ExtraBold));
    UiEstilo::fuente(small_, 10, QFont::Bold, narrow ? 0 : 1);
    if (narrow) {
        barRow_->removeWidget(search_);
        searchRow_->addWidget(search_);
        setGapStretch(1);
        scan_->setText(QString());
        scan_->setToolTip(QStringLiteral("Escanear"));
        UiEstilo::compacto(scan_, true);
    } else {
        searchRow_->removeWidget(search_);
        barRow_->insertWidget(1, search_, 1);
        setGapStretch(0);
        scan_->setText(QStringLiteral("Escanear"));
        scan_->setToolTip(QString());
        UiEstilo::compacto(scan_, false);
        // setFixedWidth pinned both the minimum and the maximum, so both are released for the text
        // to fit.
        scan_->setMinimumWidth(0);
        scan_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    render();
}

// Finds the spacer by identity because its index moves with the arrangement: 2 when wide, 1 when
// narrow, 0 when tight.
void TabletPosColumn::setGapStretch(int stretch) {
    for (int i = 0; i < barRow_->count(); ++i)
        if (barRow_->itemAt(i) == gap_) barRow_->setStretch(i, stretch);
}

void TabletPosColumn::setTableCallback(std::function<void()> onTable) {
    callbacks_.onTable = std::move(onTable);
    render();
}

void TabletPosColumn::setDialogos(AddProductoDialogos dialogos) { productos_->setDialogos(std::move(dialogos)); }
WedgeScanner* TabletPosColumn::wedge() const { return productos_->wedge(); }
ScannerReadHandler* TabletPosColumn::reader() const { return productos_->reader(); }

void TabletPosColumn::setNotificationCount(int count) { notifBadge_->setCount(count); }

QString TabletPosColumn::notificationPillText() const { return notifBadge_->text(); }

QString TabletPosColumn::titleText() const { return titulo_; }

bool TabletPosColumn::titleTappable() const { return title_->isEnabled() && bool(callbacks_.onTable); }

void TabletPosColumn::render() {
    const CartState& c = cart_.state();
    const bool editing = c.editingVentaId.has_value();
    const bool tappable = bool(callbacks_.onTable) && !editing;
    titulo_ = c.mesa.value_or(QStringLiteral("Mostrador"));
    static_cast<TituloMesa*>(title_)->setFlecha(tappable);
    // Cut from titulo_ on each render, so a wider bar brings back letters an earlier cut removed.
    // The tooltip keeps the full name.
    title_->setText(static_cast<TituloMesa*>(title_)->metricas().elidedText(titulo_, Qt::ElideRight, narrowBar_ ? 84 : 160));
    title_->setToolTip(titulo_);
    title_->setEnabled(tappable);
    title_->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    banner_->parentWidget()->setVisible(editing);
    banner_->setFolio(c.editingFolio.value_or(QString()));
    chips_->setCategorias(catalogo_.categorias());
    renderChips();
    productos_->mostrarProductos();
}

QString TabletPosColumn::activeChipKey() const {
    const CatalogoState& s = catalogo_.state();
    if (s.filtroPOS) return *s.filtroPOS;
    if (scroll_->activeKey()) return *scroll_->activeKey();
    return kTop;
}

// Kept apart from render so that scrolling past a section does not reload the categories and
// products.
void TabletPosColumn::renderChips() { chips_->setActiveKey(activeChipKey()); }

// Favourites stay on when picked again, and the grid just returns to its top. Any other chip works
// as a toggle: with the filter at "x", picking "x" clears it, while picking "y" replaces it. The
// top key and an empty key clear it as well.
void TabletPosColumn::onChipSelected(const QString& key) {
    const std::optional<QString> filtro = catalogo_.state().filtroPOS;
    if (key == CatalogoProvider::kFiltroFavoritos) {
        catalogo_.setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
        scroll_->resetToTop(CatalogoProvider::kFiltroFavoritos);
    } else if (!key.isEmpty() && key != kTop && filtro != key) {
        catalogo_.setFiltroPOS(key);
        scroll_->resetToTop(key);
    } else {
        catalogo_.setFiltroPOS(std::nullopt);
        scroll_->resetToTop(kTop);
    }
    renderChips();
}

QCoro::Task<> TabletPosColumn::sincronizar() {
    if (syncBusy_) co_return;
    // Turns null if the column is destroyed during an await; the coroutine frame lives on, but
    // this would dangle.
    QPointer<TabletPosColumn> self(this);
    Haptics::medium();
    // The flag is set before the first suspension, so a second tap in the meantime finds it
    // raised.
    syncBusy_ = true;
    static_cast<SyncIcon*>(sync_)->setBusy(true);
    spin_->start();
    std::optional<QString> id = perfil_.idNegocioActivo();
    // The profile's business is used only when no active one is set. An active id that is present
    // but empty is not replaced, and the sync then ends without loading or a message.
    if (!id && perfil_.profile()) id = perfil_.profile()->idNegocio;
    if (id && !id->isEmpty()) {
        CatalogoProvider& catalogo = catalogo_;
        ModificadoresProvider& modificadores = modificadores_;
        // A copy in the coroutine frame, which stays alive through the await even if the column
        // and its callbacks_ go away.
        const std::function<QCoro::Task<>()> notifs = callbacks_.refrescarNotificaciones;
        // Started together; the first failure is reported once all have finished.
        QCoro::Task<> a = catalogo.sincronizarCatalogo(*id);
        QCoro::Task<> b = modificadores.cargarGrupos(*id);
        // Each await has its own try, so one failure does not keep the others from being waited
        // for. "First" follows the order of the awaits, not the clock: if the catalogue and the
        // modifiers both fail, the catalogue's error is shown.
        std::exception_ptr first;
        try {
            if (notifs) co_await notifs();
        } catch (...) {
            first = std::current_exception();
        }
        try {
            co_await std::move(a);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        try {
            co_await std::move(b);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
        if (self) {
            if (first) FloatingMessages::error(QStringLiteral("Error al sincronizar: ") + errorText(first), 4000);
            else FloatingMessages::success(QStringLiteral("Catálogo y notificaciones sincronizados."), 4000);
        }
    }
    if (!self) co_return;
    syncBusy_ = false;
    spin_->stop();
    // Stopping leaves the icon at whatever angle it had reached, so it is set upright again.
    static_cast<SyncIcon*>(sync_)->setAngle(0);
    static_cast<SyncIcon*>(sync_)->setBusy(false);
}
