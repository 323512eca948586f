/*
 * Builds the three header rows and turns clicks into the callbacks given in Inputs. Data comes in
 * the other way: setValores() stores a new set of values and render() writes them into the
 * existing labels, badges and buttons, so no widget is rebuilt. The constructor creates everything
 * once and ends with render(), which shows the default values until the first update. Whether the
 * table can be tapped is decided in mesaTappable() alone, and both the drawing and the click
 * handler ask it.
 */
#include "presentation/screens/pos/pos_header.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/brand_shadows.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/notification_badge.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace {

// A clickable area whose look comes from its children.
class Tappable : public QAbstractButton {
public:
    explicit Tappable(QWidget* parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }
    // The size follows the layout, so the area grows with the table's name. Without a layout the
    // invalid size means no preference.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // QAbstractButton leaves painting pure virtual, so an empty body is needed; the child widgets
    // draw themselves on top.
    void paintEvent(QPaintEvent*) override {}
};

// The blue scan tile with the primary glow.
class ScanButton : public QAbstractButton {
public:
    explicit ScanButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("posScanButton"));
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Escanear"));
        BrandShadows::apply(this, BrandShadows::glowPrimary(0.45));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // No pen for the tile, so that it gets no outline; the white pen is set afterwards for the
        // symbol.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppTheme::kPrimaryBlue));
        p.drawRoundedRect(rect(), 14, 14);
        // Corner brackets and a scan line.
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // On the 48 by 48 tile this leaves a square from 14 to 34. The bracket arms are 6 long,
        // and the scan line runs from x 17 to 31 at y 24.
        const QRectF r = QRectF(rect()).adjusted(14, 14, -14, -14);
        const double k = 6;
        // Each corner is an open polyline through three points. The blue brush is still set, but
        // polylines are not filled, so only the white stroke appears.
        p.drawPolyline(QPolygonF{{r.left(), r.top() + k}, r.topLeft(), {r.left() + k, r.top()}});
        p.drawPolyline(QPolygonF{{r.right() - k, r.top()}, r.topRight(), {r.right(), r.top() + k}});
        p.drawPolyline(QPolygonF{{r.left(), r.bottom() - k}, r.bottomLeft(), {r.left() + k, r.bottom()}});
        p.drawPolyline(QPolygonF{{r.right() - k, r.bottom()}, r.bottomRight(), {r.right(), r.bottom() - k}});
        p.drawLine(QPointF(r.left() + 3, r.center().y()), QPointF(r.right() - 3, r.center().y()));
    }
};

// Returns the card and hands its second label back through `subtitulo`, left empty for the caller
// to fill. The card is parented to `parent`, and the labels to the card, so the returned pointers
// are not owned by the caller.
QAbstractButton* shortcutCard(const QString& icono, const QString& titulo, QLabel*& subtitulo, QWidget* parent) {
    auto* card = new UiBotonSuperficie(Qt::white, QColor::fromRgba(AppPalette::kSlate200), 16, parent);
    card->setAnchoBorde(1);
    // The object name is made from the visible title, for example "posShortcut_Favoritos", so
    // changing the title also changes the name by which the card is found.
    card->setObjectName(QStringLiteral("posShortcut_") + titulo);
    card->setText(titulo);
    card->setMinimumHeight(58);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue50), {}, 10, card);
    caja->setFixedSize(36, 36);
    auto* cl = new QHBoxLayout(caja);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* ic = new UiIcono(icono, 18, caja);
    ic->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    cl->addWidget(ic, 0, Qt::AlignCenter);
    row->addWidget(caja);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    auto* t = new QLabel(titulo, card);
    UiEstilo::letra(t, 14, QFont::Bold, QColor::fromRgba(AppTheme::kPanel));
    // The texts give way before the two cards push a phone wider.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(t);
    subtitulo = new QLabel(card);
    UiEstilo::letra(subtitulo, 12, QFont::Normal, QColor::fromRgba(AppPalette::kSlate500));
    subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(subtitulo);
    row->addLayout(col, 1);
    auto* chev = new UiIcono(AppGlyphs::chevronRight(), 16, card);
    chev->setColor(QColor::fromRgba(AppPalette::kSlate400));
    row->addWidget(chev);
    // Clicks on the icon or the texts must reach the card, which is the button. The search goes
    // through nested children too, and it has to come after the last one is created, since later
    // children would not be covered.
    for (QWidget* w : card->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

}  // namespace

QString PosHeader::subtituloGrupos(int count) {
    return count == 0 ? QStringLiteral("Sin grupos") : QString::number(count) + QStringLiteral(" grupos");
}

// Callbacks may be left empty: each handler checks its own before calling it. The handlers read
// inputs_ at click time, so the moved-in copy has to live as long as the header, which it does as
// a member.
PosHeader::PosHeader(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("PosHeader"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceS);
    col->setSpacing(10);

    // Title row.
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* menu = new IconBtn(AppIcons::menu(), QStringLiteral("Menú"), 44, this);
    menu->setObjectName(QStringLiteral("homeMenuButton"));
    connect(menu, &IconBtn::clicked, this, [this] {
        Haptics::light();
        if (inputs_.onMenu) inputs_.onMenu();
    });
    titleRow->addWidget(menu);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(0);
    auto* small = new QLabel(QStringLiteral("PUNTO DE VENTA"), this);
    UiEstilo::letra(small, 10, QFont::Bold, QColor::fromRgba(AppPalette::kSlate500), 1);
    titleBlock->addWidget(small);
    mesa_ = new Tappable(this);
    mesa_->setObjectName(QStringLiteral("posMesa"));
    auto* mesaRow = new QHBoxLayout(mesa_);
    mesaRow->setContentsMargins(0, 0, 0, 0);
    mesaRow->setSpacing(4);
    mesaNombre_ = new QLabel(mesa_);
    mesaNombre_->setObjectName(QStringLiteral("posMesaNombre"));
    UiEstilo::letra(mesaNombre_, AppTokens::kTextTitle, QFont::Bold, QColor::fromRgba(AppTheme::kPanel));
    // The name and the chevron lie over the button and would otherwise take the clicks meant for
    // it.
    mesaNombre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mesaRow->addWidget(mesaNombre_);
    auto* chevron = new UiIcono(AppGlyphs::chevronDown(), 14, mesa_);
    chevron->setColor(QColor::fromRgba(AppPalette::kSlate500));
    chevron_ = chevron;
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mesaRow->addWidget(chevron_);
    mesaRow->addStretch();
    connect(mesa_, &QAbstractButton::clicked, this, [this] {
        // Checked again at click time, so the action depends on the current values and not just on
        // the enabled state set by the last render().
        if (mesaTappable() && inputs_.onMesa) inputs_.onMesa();
    });
    titleBlock->addWidget(mesa_);
    titleRow->addLayout(titleBlock, 1);
    pedidos_ = new IconBtn(AppGlyphs::receipt(), QStringLiteral("Pedidos del día"), 44, this);
    pedidos_->setObjectName(QStringLiteral("posPedidosDelDia"));
    // Both badges start at zero and get their counts from render().
    pedidosBadge_ = new NotificationBadge(0, true, QColor(AppPalette::kRed500), pedidos_);
    pedidos_->setBadge(pedidosBadge_);
    connect(pedidos_, &IconBtn::clicked, this, [this] {
        Haptics::light();
        if (inputs_.onPedidosDelDia) inputs_.onPedidosDelDia();
    });
    titleRow->addWidget(pedidos_);
    notif_ = new IconBtn(AppGlyphs::bell(), QStringLiteral("Notificaciones"), 44, this);
    notif_->setObjectName(QStringLiteral("posNotificaciones"));
    notifBadge_ = new NotificationBadge(0, true, QColor(AppPalette::kRed500), notif_);
    notif_->setBadge(notifBadge_);
    connect(notif_, &IconBtn::clicked, this, [this] {
        Haptics::light();
        if (inputs_.onNotificaciones) inputs_.onNotificaciones();
    });
    titleRow->addWidget(notif_);
    col->addLayout(titleRow);

    // Search row.
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    // The search settings are copied so that the header's hint can replace the one handed in
    // without changing inputs_.
    PosSearchBar::Inputs si = inputs_.busqueda;
    si.hint = QStringLiteral("Buscar producto…");
    search_ = new PosSearchBar(std::move(si), this);
    searchRow->addWidget(search_, 1);
    auto* scan = new ScanButton(this);
    scan_ = scan;
    connect(scan, &QAbstractButton::clicked, this, [this] {
        Haptics::medium();
        if (inputs_.onScan) inputs_.onScan();
    });
    searchRow->addWidget(scan);
    col->addLayout(searchRow);

    // Shortcuts.
    auto* shortcuts = new QHBoxLayout;
    shortcuts->setSpacing(10);
    // The favourites subtitle is set once and never updated, so a local pointer is enough. The
    // categories one is kept in categoriasSub_ because render() rewrites it.
    QLabel* favSub = nullptr;
    auto* categorias = shortcutCard(AppGlyphs::grid(), QStringLiteral("Categorías"), categoriasSub_, this);
    auto* favoritos = shortcutCard(AppGlyphs::star(), QStringLiteral("Favoritos"), favSub, this);
    favSub->setText(QStringLiteral("Top vendidos"));
    connect(categorias, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        if (inputs_.onCategorias) inputs_.onCategorias();
    });
    connect(favoritos, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        if (inputs_.onFavoritos) inputs_.onFavoritos();
    });
    shortcuts->addWidget(categorias, 1);
    shortcuts->addWidget(favoritos, 1);
    col->addLayout(shortcuts);
    // Must stay last, because render() uses widgets from all three rows without null checks.
    render();
}

void PosHeader::setValores(const Valores& valores) {
    // The owner may call this on every change it hears of; equal values stop here and touch no
    // widget. Skipping is also right for a first call with the defaults, which the constructor has
    // already drawn.
    if (valores == valores_) return;
    valores_ = valores;
    render();
}

// Only a missing name gives "Sin mesa"; a name that is present but empty is shown as it is.
QString PosHeader::mesaTexto() const { return valores_.mesaNombre.value_or(QStringLiteral("Sin mesa")); }

bool PosHeader::mesaTappable() const {
    // All three are needed: the tables module on, the table editable and an action to run. With
    // the module on but an order being edited, the result is false.
    return valores_.moduloMesas && valores_.mesaEditable && inputs_.onMesa != nullptr;
}

QString PosHeader::categoriasSubtitulo() const { return categoriasSub_->text(); }

void PosHeader::render() {
    mesaNombre_->setText(mesaTexto());
    chevron_->setVisible(mesaTappable());
    // Chevron, enabled state and cursor change together, so a table that cannot be changed does
    // not look tappable.
    mesa_->setEnabled(mesaTappable());
    mesa_->setCursor(mesaTappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    pedidosBadge_->setCount(valores_.pedidosDelDia);
    notifBadge_->setCount(valores_.notificaciones);
    // When the button is hidden, the row's layout gives its width to the search bar.
    scan_->setVisible(valores_.moduloCodigoBarras);
    categoriasSub_->setText(subtituloGrupos(valores_.gruposCategoria));
}
