/*
 * Draws the dark navigation rail, with a slim and a wide form of its header, tiles and footer. Its
 * state comes from outside: ShellSources gives the snapshot, setEstado the selection and the pin,
 * and navigation taps go out through callbacks_ to come back as new state. Such a change runs
 * render, which discards the whole content and builds it anew, so pointers to its widgets must not
 * be kept across renders. Width is separate: the content takes its target width at once while an
 * animation opens the rail over it. Each render ends in requestPropinas, which skips a pair it has
 * just asked for.
 */
#include "presentation/screens/pos/tablet_rail.h"

#include <limits>
#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/home/pos_nav_item.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/drawer/drawer_format.h"
#include "presentation/widgets/drawer/opciones_sucursal_sheet.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/ui/ui_etiqueta_caja.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"

namespace {

// 153 of 255 is 60 percent opacity.
const QColor kWhite60(255, 255, 255, 153);

QLabel* label(const QString& text, QWidget* parent, int px, int peso, const QColor& color, const QString& name = {},
              double espacio = 0) {
    auto* l = new QLabel(text, parent);
    UiEstilo::letra(l, px, peso, color, espacio);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A small round fill of one colour (a count, a state dot).
QLabel* disco(const QString& text, const QColor& fondo, QWidget* parent) {
    auto* d = new UiEtiquetaCaja(text, parent);
    d->setColores(fondo, {}, {});
    // The final size is not known here, so the radius is set as large as it goes to round the ends
    // whatever the label's size, from a 7-pixel dot to the 38-pixel avatar.
    d->setRadio(std::numeric_limits<int>::max());
    d->setRelleno(0, 0);
    return d;
}

// A label that cuts its text with an ellipsis to the width it gets.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        // The width hint is ignored, so a long text cannot widen its row; the label takes what the
        // layout leaves and resizeEvent cuts the text to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        QLabel::setText(text);
    }
    QString fullText() const { return full_; }
protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Cut from full_ and not from the text on show, so a label that grows wider gets its
        // letters back.
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }
private:
    QString full_;
};

QString pill(int count) { return badgeText(count); }

QLabel* pillLabel(const QString& text, QWidget* parent) {
    auto* b = disco(text, QColor::fromRgba(AppTheme::kDanger), parent);
    b->setObjectName(QStringLiteral("railTileBadge"));
    UiEstilo::letra(b, 10, QFont::Bold, Qt::white);
    b->setContentsMargins(5, 1, 5, 1);
    b->setMinimumWidth(16);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// A clickable surface that paints its own rounded fill (none unless given), a
// border and a faint light on hover; its children lie on it.
class Tappable : public QPushButton {
public:
    explicit Tappable(QWidget* parent) : QPushButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // paintEvent chooses its colour with underMouse(); this attribute makes Qt repaint on
        // enter and leave, without which the hover colour could come late or stay.
        setAttribute(Qt::WA_Hover);
    }
    // An invalid colour means none: no fill, no outline, or no change on hover. The defaults
    // therefore leave a button that shows only its icon and children.
    void setFondo(const QColor& fondo, const QColor& borde = {}, int radio = 12, const QColor& hover = {}) {
        fondo_ = fondo;
        borde_ = borde;
        radio_ = radio;
        hover_ = hover;
        update();
    }
protected:
    // The base is not called, so neither the style's button face nor the button's text is drawn;
    // whatever must show is an icon or a child widget.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = underMouse() && hover_.isValid() ? hover_ : fondo_;
        p.setPen(borde_.isValid() ? QPen(borde_, 1) : Qt::NoPen);
        p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel pen on pixel centres. For a tile 48 high the
        // outline runs from 0.5 to 47.5, so its stroke fills rows 0 and 47 and is not clipped at
        // the edge.
        if (fill.isValid() || borde_.isValid()) p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radio_, radio_);
        if (!icon().isNull()) {
            const QSize s = iconSize();
            icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
        }
    }
private:
    QColor fondo_, borde_, hover_;
    int radio_ = 12;
};

// A bare icon button on the dark panel (a refresh).
class BotonIcono : public QPushButton {
public:
    BotonIcono(const QString& glifo, QWidget* parent) : QPushButton(parent), glifo_(glifo) {
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 28);
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor c = isEnabled() ? QColor(Qt::white) : kWhite60;
        p.drawPixmap(QRect(5, 5, 18, 18), AppIcons::pixmap(glifo_, c, 18, devicePixelRatioF()));
    }
private:
    QString glifo_;
};

// The business card behind the expanded header: the cover under a dark shade, on the brand gradient.
class Cover : public QWidget {
public:
    Cover(const QString& url, QWidget* parent) : QWidget(parent) {
        // Without an address no image widget is made, and image_ stays null for the checks in
        // resizeEvent; the gradient from paintEvent then fills the card.
        if (!url.isEmpty()) {
            CobaluCachedImage::Options o;
            o.imageUrl = url;
            o.radius = 16;
            o.showNothingOnError = true;
            image_ = new CobaluCachedImage(o, this);
            image_->setAttribute(Qt::WA_TransparentForMouseEvents);
            image_->lower();
        }
        // Made with or without a cover, so the white text has a dark backing over the plain
        // gradient as well.
        shade_ = new UiSuperficie({}, {}, 16, this);
        shade_->setAttribute(Qt::WA_TransparentForMouseEvents);
        shade_->setDegradado(QColor(0, 0, 0, 40), QColor(0, 0, 0, 170));
    }
    void setOnTap(std::function<void()> onTap) {
        onTap_ = std::move(onTap);
        setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
protected:
    void resizeEvent(QResizeEvent*) override {
        if (image_) image_->setGeometry(rect());
        shade_->setGeometry(rect());
        // Cover, then shade, under everything else.
        shade_->lower();
        // lower() sends a widget to the very bottom, so the last call ends deepest: the picture
        // under the shade.
        if (image_) image_->lower();
    }
    // Accepting the press is what makes Qt deliver the matching release here. Without a tap action
    // the event is refused and passes on to the parent.
    void mousePressEvent(QMouseEvent* e) override { e->setAccepted(bool(onTap_)); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (onTap_ && rect().contains(e->position().toPoint())) onTap_();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(AppTheme::kBrightBlue));
        g.setColorAt(1, QColor::fromRgba(AppTheme::kPrimaryBlue));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(rect(), 16, 16);
    }
private:
    QPointer<CobaluCachedImage> image_;
    UiSuperficie* shade_;
    std::function<void()> onTap_;
};

QPushButton* squareButton(const QString& symbol, const QString& name, bool highlighted, QWidget* parent) {
    auto* b = new Tappable(parent);
    b->setObjectName(name);
    b->setFixedSize(32, 32);
    b->setIcon(AppIcons::icon(symbol, Qt::white, 16));
    b->setIconSize(QSize(16, 16));
    b->setFondo(highlighted ? QColor::fromRgba(AppTheme::kPrimaryBlue) : QColor(15, 23, 42, 170), {}, 10);
    b->setProperty("highlighted", highlighted);
    return b;
}

}  // namespace

// A missing role and a role without a case of its own both read as "Empleado", so a new enum value
// shows a usable text without a change here.
QString TabletRail::rolLabel(std::optional<UserRole> role) {
    if (!role) return QStringLiteral("Empleado");
    switch (*role) {
    case UserRole::admin: return QStringLiteral("Admin");
    case UserRole::cajero: return QStringLiteral("Cajero");
    case UserRole::mesero: return QStringLiteral("Mesero");
    case UserRole::cocinero: return QStringLiteral("Cocina");
    case UserRole::superAdmin: return QStringLiteral("Super Admin");
    default: return QStringLiteral("Empleado");
    }
}

TabletRail::TabletRail(ShellSources& sources, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), sources_(sources), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("TabletRail"));
    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor::fromRgba(AppTheme::kPanel));
    setPalette(panel);
    setAutoFillBackground(true);
    setFixedWidth(kCollapsed);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(kAnimationMs);
    anim_->setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step fixes the width anew, and the resize that follows reaches resizeEvent,
    // where the content keeps its target width. The fixed width also stops the surrounding layout
    // from stretching the rail.
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFixedWidth(v.toInt()); });
    connect(&sources_, &ShellSources::changed, this, &TabletRail::render);
    render();
}

// The old expansion is read before estado_ is replaced. Rendering precedes the animation so the
// rail opens over content already built for the new width; a change that leaves expanded() as it
// was redraws without moving.
void TabletRail::setEstado(Estado estado) {
    const bool wasExpanded = expanded();
    estado_ = std::move(estado);
    render();
    if (wasExpanded != expanded()) animateWidth();
}

void TabletRail::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (hovered_) return;
    const bool was = expanded();
    hovered_ = true;
    // Only a change in expanded() rebuilds the content. If the rail was already open, entering
    // just records the hover and leaves the tiles under the pointer alone.
    if (was != expanded()) {
        render();
        animateWidth();
    }
}

void TabletRail::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!hovered_) return;
    const bool was = expanded();
    hovered_ = false;
    if (was != expanded()) {
        render();
        animateWidth();
    }
}

void TabletRail::animateWidth() {
    // start() does nothing on a running animation, so it is stopped first. Starting from the
    // present width lets a reversal continue smoothly: leaving when the rail has reached 150
    // closes it from 150, with no jump.
    anim_->stop();
    anim_->setStartValue(width());
    anim_->setEndValue(targetWidth());
    anim_->start();
}

void TabletRail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Laid out at the target width at once, anchored top-left; the rail clips it.
    if (content_) content_->setGeometry(0, 0, targetWidth(), height());
}

// Worked out by buildTiles on each render. Empty while a side panel is open or when no tile has
// the selected key.
QString TabletRail::selectedKey() const { return selected_; }

void TabletRail::render() {
    if (content_) {
        // Deleted later: the tap that led here may come from inside.
        content_->hide();
        // Detached at once, because deletion waits for the event loop; otherwise the rail would
        // hold two children named railContent until then.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("railContent"));
    auto* col = new QVBoxLayout(content_);
    col->setContentsMargins(expanded() ? 12 : 8, 12, expanded() ? 12 : 8, 10);
    col->setSpacing(8);
    col->addWidget(buildHeader(content_));
    if (expanded() && callbacks_.semaforo) {
        // The callback may return null, which leaves no gap. It is asked again on each wide
        // render, because a light added to the column belongs to the content and goes with it.
        if (QWidget* light = callbacks_.semaforo(content_)) col->addWidget(light);
    }
    col->addWidget(buildTiles(content_), 1);
    col->addWidget(buildFooter(content_));
    // The content is in no layout and the rail may not change size now, so resizeEvent cannot be
    // relied on to place it.
    content_->setGeometry(0, 0, targetWidth(), height());
    // A child made after its parent is on screen stays hidden until shown.
    content_->show();
    // Last, with the new content complete, since a load may announce a change that leads back into
    // render.
    requestPropinas();
}

// Builds one of two shapes: slim, a logo with the pin below it; wide, a cover card with pin, name
// and open state. The profile opens for an admin only, from the logo, the edit button or the card
// itself.
QWidget* TabletRail::buildHeader(QWidget* parent) {
    const ShellSnapshot& s = sources_.snapshot();
    const bool admin = s.isAdmin();
    const QString nombre = s.negocioLoaded && !s.negocioNombre.isEmpty() ? s.negocioNombre : QStringLiteral("Cobalu");
    // Asks for the opposite of the present pin and changes nothing itself; the icon turns when the
    // shell passes the new value through setEstado.
    auto togglePin = [this] {
        Haptics::selection();
        if (callbacks_.setPinned) callbacks_.setPinned(!estado_.pinned);
    };
    auto openPerfil = [this] {
        if (callbacks_.openPerfil) callbacks_.openPerfil();
    };
    const QString pinSymbol = estado_.pinned ? AppGlyphs::circleDot() : AppGlyphs::circle();

    if (!expanded()) {
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("railHeader"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* logo = new Tappable(box);
        logo->setObjectName(QStringLiteral("railLogo"));
        logo->setFixedSize(46, 46);
        GradientThumb::Options o;
        o.name = nombre;
        o.size = 46;
        o.radius = 14;
        o.imageUrl = s.urlLogo;
        auto* thumb = new GradientThumb(o, logo);
        // The thumbnail covers the button entirely; letting the mouse through keeps clicks and
        // hover with the button.
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (admin) {
            connect(logo, &QPushButton::clicked, this, [openPerfil] {
                Haptics::selection();
                openPerfil();
            });
        } else {
            logo->setCursor(Qt::ArrowCursor);
        }
        col->addWidget(logo, 0, Qt::AlignHCenter);
        auto* pin = squareButton(pinSymbol, QStringLiteral("railPin"), estado_.pinned, box);
        pin->setToolTip(estado_.pinned ? QStringLiteral("Desfijar menú") : QStringLiteral("Fijar menú"));
        connect(pin, &QPushButton::clicked, this, togglePin);
        col->addWidget(pin, 0, Qt::AlignHCenter);
        return box;
    }

    auto* card = new Cover(s.urlPortada, parent);
    card->setObjectName(QStringLiteral("railHeader"));
    card->setFixedHeight(104);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(10, 8, 8, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* pin = squareButton(pinSymbol, QStringLiteral("railPin"), estado_.pinned, card);
    pin->setToolTip(estado_.pinned ? QStringLiteral("Desfijar menú") : QStringLiteral("Fijar menú"));
    connect(pin, &QPushButton::clicked, this, togglePin);
    top->addWidget(pin);
    if (admin) {
        auto* edit = squareButton(AppIcons::edit(), QStringLiteral("railEdit"), false, card);
        edit->setToolTip(QStringLiteral("Editar perfil del negocio"));
        connect(edit, &QPushButton::clicked, this, [openPerfil] {
            Haptics::light();
            openPerfil();
        });
        top->addWidget(edit);
    }
    col->addLayout(top);
    col->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    GradientThumb::Options o;
    o.name = nombre;
    o.size = 40;
    o.radius = 12;
    o.imageUrl = s.urlLogo;
    bottom->addWidget(new GradientThumb(o, card));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* title = new ElidedLabel(nombre, card);
    title->setObjectName(QStringLiteral("railBusinessName"));
    UiEstilo::letra(title, 14, QFont::Bold, Qt::white);
    names->addWidget(title);
    auto* estado = new QHBoxLayout;
    estado->setSpacing(5);
    auto* punto = disco(QString(), QColor::fromRgba(s.estaAbierto ? AppTheme::kSuccess : AppPalette::kRed400), card);
    punto->setFixedSize(7, 7);
    estado->addWidget(punto, 0, Qt::AlignVCenter);
    auto* status = label(s.estaAbierto ? QStringLiteral("Abierto en app") : QStringLiteral("Cerrado en app"), card, 11,
                         QFont::Normal, QColor(255, 255, 255, 220), QStringLiteral("railBusinessStatus"));
    estado->addWidget(status, 1);
    names->addLayout(estado);
    bottom->addLayout(names, 1);
    col->addLayout(bottom);
    if (admin) {
        // The whole card opens the profile; the buttons keep their own taps.
        card->setOnTap([openPerfil] {
            Haptics::selection();
            openPerfil();
        });
    }
    return card;
}

QWidget* TabletRail::buildTiles(QWidget* parent) {
    const ShellSnapshot& s = sources_.snapshot();
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // The tiles depend on the role and on serviciosAgenda, so the list can differ from one render
    // to the next. keys_ and selected_ are refilled with it and describe the tiles now on screen.
    keys_.clear();
    selected_.clear();
    const QColor blue = QColor::fromRgba(AppTheme::kBrightBlue);
    for (const PosNavItem& item : buildPosNavItems(s.isAdmin(), s.actingRole, s.serviciosAgenda)) {
        keys_.append(item.key);
        // With a side panel open no tile is marked, even if its key matches the selection.
        const bool selected = !estado_.panelLateral && item.key == estado_.seleccion;
        if (selected && selected_.isEmpty()) selected_ = item.key;
        const int count = item.badge == PosNavBadge::pedidos ? s.numeroPedidos : 0;
        auto* tile = new Tappable(list);
        tile->setObjectName(QStringLiteral("railTile_") + item.key);
        tile->setAccessibleName(item.label);
        tile->setToolTip(expanded() ? QString() : item.label);
        tile->setFixedHeight(48);
        tile->setMinimumWidth(0);
        // Ignoring the width hint keeps a long label from making the tile wider than the scroll
        // area, whose horizontal bar is off.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        tile->setProperty("selected", selected);
        // A selected tile has a tinted fill and outline and no hover colour, so it looks the same
        // under the pointer. Others are clear until hovered, when white at 18 of 255 gives about 7
        // percent of light.
        if (selected)
            tile->setFondo(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.18), AppTheme::withAlpha(AppTheme::kBrightBlue, 0.55), 12);
        else
            tile->setFondo({}, {}, 12, QColor(255, 255, 255, 18));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(expanded() ? 12 : 0, 0, expanded() ? 10 : 0, 0);
        row->setSpacing(10);
        auto* iconBox = new QWidget(tile);
        iconBox->setFixedSize(expanded() ? 24 : 40, 34);
        iconBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* icon = new QLabel(iconBox);
        icon->setPixmap(AppIcons::pixmap(item.icon, selected ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor(255, 255, 255, 170),
                                         20, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        icon->setGeometry(0, 0, iconBox->width(), 34);
        if (!expanded() && count >= 1) {
            auto* b = pillLabel(pill(count), iconBox);
            // No layout sizes this pill, so it must be sized before its width is read. One 16 wide
            // then sits at 24 in the 40-pixel box, flush with the right edge.
            b->adjustSize();
            b->move(iconBox->width() - b->width(), 0);
        }
        if (!expanded()) {
            row->addStretch();
            row->addWidget(iconBox);
            row->addStretch();
        } else {
            row->addWidget(iconBox);
            auto* name = new ElidedLabel(item.label, tile);
            name->setObjectName(QStringLiteral("railTileLabel"));
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            UiEstilo::letra(name, 14, selected ? QFont::DemiBold : QFont::Normal, selected ? QColor(Qt::white) : kWhite60);
            row->addWidget(name, 1);
            // The count comes before the admin tag: an admin-only item with a count shows just the
            // number.
            if (count >= 1) {
                QLabel* b = pillLabel(pill(count), tile);
                b->setFixedHeight(18);
                row->addWidget(b, 0, Qt::AlignVCenter);
            } else if (item.adminOnly) {
                auto* tag = new UiSuperficie({}, AppTheme::withAlpha(AppTheme::kBrightBlue, 0.4), 6, tile);
                tag->setObjectName(QStringLiteral("railTileAdmin"));
                auto* tl = new QHBoxLayout(tag);
                tl->setContentsMargins(5, 0, 5, 0);
                tl->addWidget(label(QStringLiteral("Admin"), tag, 10, QFont::Bold, blue));
                tag->setAttribute(Qt::WA_TransparentForMouseEvents);
                tag->setFixedHeight(18);
                row->addWidget(tag, 0, Qt::AlignVCenter);
            }
        }
        // The key is copied, since item is gone once the loop moves on. The tap only reports it;
        // the mark moves when setEstado brings the new selection.
        const QString key = item.key;
        connect(tile, &QPushButton::clicked, this, [this, key] {
            Haptics::selection();
            if (callbacks_.onSelect) callbacks_.onSelect(key);
        });
        col->addWidget(tile);
    }
    col->addStretch();
    scroll->setWidget(list);
    // Clear, over the dark panel (setWidget turns the fill on).
    list->setAutoFillBackground(false);
    return scroll;
}

QWidget* TabletRail::buildFooter(QWidget* parent) {
    const ShellSnapshot& s = sources_.snapshot();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("railFooter"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const bool admin = s.isAdmin();
    const bool mesaOCaja = s.actingRole && (*s.actingRole == UserRole::mesero || *s.actingRole == UserRole::cajero);
    // The summary needs the wide rail and an admin, and it wins when the acting role would give
    // tips as well. The tips block has a slim form of its own, so it also appears collapsed.
    if (expanded() && admin) {
        auto* card = new UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 14, box);
        card->setObjectName(QStringLiteral("railResumen"));
        auto* cc = new QVBoxLayout(card);
        cc->setContentsMargins(12, 8, 8, 10);
        cc->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->addWidget(label(QStringLiteral("RESUMEN DEL TURNO"), card, 10, QFont::Bold, kWhite60, {}, 1), 1);
        auto* refresh = new BotonIcono(s.dashboardLoading ? AppGlyphs::hourglass() : AppGlyphs::refresh(), card);
        refresh->setObjectName(QStringLiteral("railRefrescarResumen"));
        refresh->setToolTip(QStringLiteral("Refrescar"));
        connect(refresh, &QPushButton::clicked, this, [this] {
            if (callbacks_.refrescarResumen) callbacks_.refrescarResumen();
        });
        head->addWidget(refresh);
        cc->addLayout(head);
        auto* figures = new QHBoxLayout;
        auto* ventas = new QVBoxLayout;
        ventas->setSpacing(0);
        ventas->addWidget(label(MoneyText::railTotal(s.totalVentas), card, 18, QFont::Bold, Qt::white, QStringLiteral("railVentasHoy")));
        ventas->addWidget(label(QStringLiteral("Ventas hoy"), card, 11, QFont::Normal, kWhite60));
        auto* pedidos = new QVBoxLayout;
        pedidos->setSpacing(0);
        pedidos->addWidget(label(QString::number(s.numeroPedidos), card, 18, QFont::Bold, Qt::white, QStringLiteral("railPedidos")));
        pedidos->addWidget(label(QStringLiteral("Pedidos"), card, 11, QFont::Normal, kWhite60));
        figures->addLayout(ventas, 1);
        figures->addLayout(pedidos, 1);
        cc->addLayout(figures);
        col->addWidget(card);
    } else if (mesaOCaja) {
        col->addWidget(buildPropinas(box, s.deudaPropina));
    }

    // User row.
    const QString display = s.actingName.isEmpty() ? QStringLiteral("Usuario") : s.actingName;
    // In fleet mode the fleet's name is used, with a set text when there is none; otherwise the
    // business name counts once loaded and not empty. For a cashier the subtitle reads "Cajero · "
    // and then this.
    const QString place = s.fleetMode() ? s.nombreFlotilla.value_or(QStringLiteral("Mi Flotilla"))
                          : (s.negocioLoaded && !s.negocioNombre.isEmpty()) ? s.negocioNombre
                                                                            : QStringLiteral("Cobalu");
    auto* user = new Tappable(box);
    user->setObjectName(QStringLiteral("railUserRow"));
    user->setFixedHeight(52);
    user->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    user->setFondo(expanded() ? QColor::fromRgba(AppTheme::kPanelRaised) : QColor(), {}, 14);
    auto* row = new QHBoxLayout(user);
    row->setContentsMargins(expanded() ? 8 : 0, 0, expanded() ? 8 : 0, 0);
    row->setSpacing(8);
    auto* avatar = disco(GradientThumb::initials(display), QColor::fromRgba(AppTheme::kBrightBlue), user);
    avatar->setObjectName(QStringLiteral("railAvatar"));
    avatar->setFixedSize(38, 38);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    UiEstilo::letra(avatar, 13, QFont::Bold, Qt::white);
    if (!expanded()) row->addStretch();
    row->addWidget(avatar);
    if (expanded()) {
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* n = new ElidedLabel(display, user);
        n->setObjectName(QStringLiteral("railUserName"));
        n->setAttribute(Qt::WA_TransparentForMouseEvents);
        UiEstilo::letra(n, 13, QFont::Bold, Qt::white);
        names->addWidget(n);
        auto* sub = new ElidedLabel(rolLabel(s.actingRole) + QStringLiteral(" · ") + place, user);
        sub->setObjectName(QStringLiteral("railUserSubtitle"));
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        UiEstilo::letra(sub, 11, QFont::Normal, kWhite60);
        names->addWidget(sub);
        row->addLayout(names, 1);
        auto* chevron = new QLabel(user);
        chevron->setPixmap(AppIcons::pixmap(AppGlyphs::chevronRight(), kWhite60, 18, devicePixelRatioF()));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
    } else {
        row->addStretch();
    }
    connect(user, &QPushButton::clicked, this, [this] {
        Haptics::light();
        // The sheet is given the rail and not the tapped row, which the next render would throw
        // away.
        OpcionesSucursalSheet::mostrar(sources_, this);
    });
    col->addWidget(user);
    return box;
}

// Builds the tips entry in two shapes that share one tap action and one amount text: a button with
// the amount in its tooltip when slim, a titled block with a card when wide.
QWidget* TabletRail::buildPropinas(QWidget* parent, double amount) {
    const ShellSnapshot& s = sources_.snapshot();
    auto open = [this] {
        Haptics::light();
        if (callbacks_.abrirHistorialPropinas) callbacks_.abrirHistorialPropinas();
    };
    const QString dos = MoneyText::pesos(amount, 2);
    if (!expanded()) {
        auto* b = new Tappable(parent);
        b->setObjectName(QStringLiteral("railPropinas"));
        b->setFixedSize(44, 44);
        b->setToolTip(QStringLiteral("Mis Propinas: ") + dos);
        b->setIcon(AppIcons::icon(AppGlyphs::handCoins(), QColor(255, 255, 255, 200), 18));
        b->setIconSize(QSize(18, 18));
        b->setFondo(QColor::fromRgba(AppTheme::kPanelRaised), {}, 12);
        // The dot stands for an amount above zero, so at 0 it is left out. Placed by hand at 30,
        // its 10 pixels end at 40, 4 short of the button's right edge and 4 below its top.
        if (amount > 0) {
            auto* dot = disco(QString(), QColor::fromRgba(AppTheme::kSuccess), b);
            dot->setObjectName(QStringLiteral("railPropinasDot"));
            dot->setFixedSize(10, 10);
            dot->move(30, 4);
        }
        connect(b, &QPushButton::clicked, this, open);
        auto* wrap = new QWidget(parent);
        auto* l = new QHBoxLayout(wrap);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(b, 0, Qt::AlignHCenter);
        return wrap;
    }
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("railPropinasBlock"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("MIS PROPINAS"), box, 10, QFont::Bold, kWhite60, {}, 1), 1);
    auto* refresh = new BotonIcono(s.cargandoDeudaPropina ? AppGlyphs::hourglass() : AppGlyphs::refresh(), box);
    refresh->setObjectName(QStringLiteral("railRefrescarPropinas"));
    refresh->setToolTip(QStringLiteral("Refrescar"));
    // Off while a load runs, so taps cannot pile up requests.
    refresh->setEnabled(!s.cargandoDeudaPropina);
    connect(refresh, &QPushButton::clicked, this, [this] {
        // Forgetting the pair makes requestPropinas treat it as new; otherwise its duplicate check
        // would turn the refresh down.
        propinasPara_.clear();
        requestPropinas();
    });
    head->addWidget(refresh);
    col->addLayout(head);
    auto* card = new Tappable(box);
    card->setObjectName(QStringLiteral("railPropinas"));
    card->setFixedHeight(58);
    card->setFondo(QColor::fromRgba(AppTheme::kPanelRaised), {}, 14);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 10, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* amountLabel = label(dos, card, 18, QFont::Bold, Qt::white, QStringLiteral("railPropinasMonto"));
    amountLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(amountLabel);
    auto* line = label(QStringLiteral("Por cobrar · Historial"), card, 11, QFont::Normal, kWhite60);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(card);
    chevron->setPixmap(AppIcons::pixmap(AppGlyphs::chevronRight(), kWhite60, 18, devicePixelRatioF()));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    connect(card, &QPushButton::clicked, this, open);
    col->addWidget(card);
    return box;
}

// Called at the end of every render, so it has to settle. Only the last pair is remembered: going
// from one user to another and back loads three times, while repeated renders for one user load
// once.
void TabletRail::requestPropinas() {
    const ShellSnapshot& s = sources_.snapshot();
    const bool mesaOCaja = s.actingRole && (*s.actingRole == UserRole::mesero || *s.actingRole == UserRole::cajero);
    if (!mesaOCaja || !callbacks_.cargarPropinas) return;
    const QString idNegocio = estado_.idNegocioPerfil;
    const QString idUsuario = s.actingId;
    // Either id can still be empty; nothing is recorded then, so a later render tries again.
    if (idNegocio.isEmpty() || idUsuario.isEmpty()) return;
    // The bar keeps pairs apart: business 1 with user 23 gives "1|23" and business 12 with user 3
    // gives "12|3", where plain joining would make both 123.
    const QString pair = idNegocio + QLatin1Char('|') + idUsuario;
    if (pair == propinasPara_) return;
    // Recorded before the call. If the load announces a change at once, the render it causes comes
    // back here and must find the pair already taken, or it would load again without end.
    propinasPara_ = pair;
    callbacks_.cargarPropinas(idNegocio, idUsuario);
}
