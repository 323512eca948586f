#include "presentation/screens/pos/tablet_rail.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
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

namespace {

const QString kWhite60 = QStringLiteral("rgba(255,255,255,153)");

QLabel* label(const QString& text, QWidget* parent, const QString& style, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A label that cuts its text with an ellipsis to the width it gets.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
        QLabel::setText(text);
    }
    QString fullText() const { return full_; }
protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
    }
private:
    QString full_;
};

QString pill(int count) { return badgeText(count); }

QLabel* pillLabel(const QString& text, QWidget* parent) {
    auto* b = label(text, parent,
                    QStringLiteral("background: %1; color: white; font-weight: bold; font-size: 10px;"
                                   " border-radius: 8px; padding: 1px 5px;")
                        .arg(AppTheme::css(QColor::fromRgba(AppTheme::kDanger))),
                    QStringLiteral("railTileBadge"));
    b->setAlignment(Qt::AlignCenter);
    return b;
}

// A clickable surface with no look of its own.
class Tappable : public QPushButton {
public:
    explicit Tappable(QWidget* parent) : QPushButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }
};

// The business card behind the expanded header: the cover under a dark shade, on the brand gradient.
class Cover : public QWidget {
public:
    Cover(const QString& url, QWidget* parent) : QWidget(parent) {
        if (!url.isEmpty()) {
            CobaluCachedImage::Options o;
            o.imageUrl = url;
            o.radius = 16;
            o.showNothingOnError = true;
            image_ = new CobaluCachedImage(o, this);
            image_->setAttribute(Qt::WA_TransparentForMouseEvents);
            image_->lower();
        }
        shade_ = new QWidget(this);
        shade_->setAttribute(Qt::WA_TransparentForMouseEvents);
        shade_->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(0,0,0,40),"
                                             " stop:1 rgba(0,0,0,170)); border-radius: 16px;"));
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
        if (image_) image_->lower();
    }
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
    QWidget* shade_;
    std::function<void()> onTap_;
};

QPushButton* squareButton(const QString& symbol, const QString& name, bool highlighted, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(32, 32);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(AppIcons::icon(symbol, Qt::white, 16));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; }")
                         .arg(highlighted ? AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue))
                                          : QStringLiteral("rgba(15,23,42,170)")));
    b->setProperty("highlighted", highlighted);
    return b;
}

}  // namespace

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
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#TabletRail { background: %1; }").arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanel))));
    setFixedWidth(kCollapsed);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(kAnimationMs);
    anim_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFixedWidth(v.toInt()); });
    connect(&sources_, &ShellSources::changed, this, &TabletRail::render);
    render();
}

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

QString TabletRail::selectedKey() const { return selected_; }

void TabletRail::render() {
    if (content_) {
        // Deleted later: the tap that led here may come from inside.
        content_->hide();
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
        if (QWidget* light = callbacks_.semaforo(content_)) col->addWidget(light);
    }
    col->addWidget(buildTiles(content_), 1);
    col->addWidget(buildFooter(content_));
    content_->setGeometry(0, 0, targetWidth(), height());
    content_->show();
    requestPropinas();
}

QWidget* TabletRail::buildHeader(QWidget* parent) {
    const ShellSnapshot& s = sources_.snapshot();
    const bool admin = s.isAdmin();
    const QString nombre = s.negocioLoaded && !s.negocioNombre.isEmpty() ? s.negocioNombre : QStringLiteral("Cobalu");
    auto togglePin = [this] {
        Haptics::selection();
        if (callbacks_.setPinned) callbacks_.setPinned(!estado_.pinned);
    };
    auto openPerfil = [this] {
        if (callbacks_.openPerfil) callbacks_.openPerfil();
    };
    const QString pinSymbol = estado_.pinned ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB");

    if (!expanded()) {
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("railHeader"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* logo = new Tappable(box);
        logo->setObjectName(QStringLiteral("railLogo"));
        logo->setFixedSize(46, 46);
        logo->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        GradientThumb::Options o;
        o.name = nombre;
        o.size = 46;
        o.radius = 14;
        o.imageUrl = s.urlLogo;
        auto* thumb = new GradientThumb(o, logo);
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
    title->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: bold; background: transparent;"));
    names->addWidget(title);
    const QString dot = AppTheme::css(QColor::fromRgba(s.estaAbierto ? AppTheme::kSuccess : AppPalette::kRed400));
    auto* status = label(QStringLiteral("<span style='color:%1'>\u25CF</span> %2")
                             .arg(dot, s.estaAbierto ? QStringLiteral("Abierto en app") : QStringLiteral("Cerrado en app")),
                         card, QStringLiteral("color: rgba(255,255,255,220); font-size: 11px; background: transparent;"),
                         QStringLiteral("railBusinessStatus"));
    names->addWidget(status);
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
    scroll->setStyleSheet(DrawerFormat::darkListScrollStyle());
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    keys_.clear();
    selected_.clear();
    const QString blue = AppTheme::css(QColor::fromRgba(AppTheme::kBrightBlue));
    for (const PosNavItem& item : buildPosNavItems(s.isAdmin(), s.actingRole, s.serviciosAgenda)) {
        keys_.append(item.key);
        const bool selected = !estado_.panelLateral && item.key == estado_.seleccion;
        if (selected && selected_.isEmpty()) selected_ = item.key;
        const int count = item.badge == PosNavBadge::pedidos ? s.numeroPedidos : 0;
        auto* tile = new Tappable(list);
        tile->setObjectName(QStringLiteral("railTile_") + item.key);
        tile->setAccessibleName(item.label);
        tile->setToolTip(expanded() ? QString() : item.label);
        tile->setFixedHeight(48);
        tile->setMinimumWidth(0);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        tile->setProperty("selected", selected);
        tile->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                           .arg(AppTheme::css(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.18)),
                                                AppTheme::css(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.55)))
                                     : QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 12px; }"
                                                      " QPushButton:hover { background: rgba(255,255,255,18); }"));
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
            name->setStyleSheet(selected ? QStringLiteral("color: white; font-size: 14px; font-weight: 600; background: transparent;")
                                         : QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(kWhite60));
            row->addWidget(name, 1);
            if (count >= 1) {
                QLabel* b = pillLabel(pill(count), tile);
                b->setFixedHeight(18);
                row->addWidget(b, 0, Qt::AlignVCenter);
            } else if (item.adminOnly) {
                auto* tag = label(QStringLiteral("Admin"), tile,
                                  QStringLiteral("color: %1; font-size: 10px; font-weight: bold; background: transparent;"
                                                 " border: 1px solid %2; border-radius: 6px; padding: 1px 5px;")
                                      .arg(blue, AppTheme::css(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.4))),
                                  QStringLiteral("railTileAdmin"));
                tag->setAttribute(Qt::WA_TransparentForMouseEvents);
                tag->setFixedHeight(18);
                row->addWidget(tag, 0, Qt::AlignVCenter);
            }
        }
        const QString key = item.key;
        connect(tile, &QPushButton::clicked, this, [this, key] {
            Haptics::selection();
            if (callbacks_.onSelect) callbacks_.onSelect(key);
        });
        col->addWidget(tile);
    }
    col->addStretch();
    scroll->setWidget(list);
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
    const QString small = QStringLiteral("color: %1; font-size: 10px; font-weight: bold; letter-spacing: 1px;"
                                         " background: transparent;").arg(kWhite60);
    if (expanded() && admin) {
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("railResumen"));
        card->setStyleSheet(QStringLiteral("#railResumen { background: %1; border-radius: 14px; }")
                                .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised))));
        auto* cc = new QVBoxLayout(card);
        cc->setContentsMargins(12, 8, 8, 10);
        cc->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->addWidget(label(QStringLiteral("RESUMEN DEL TURNO"), card, small), 1);
        auto* refresh = new QPushButton(s.dashboardLoading ? QStringLiteral("\u231B") : AppIcons::refresh(), card);
        refresh->setObjectName(QStringLiteral("railRefrescarResumen"));
        refresh->setToolTip(QStringLiteral("Refrescar"));
        refresh->setCursor(Qt::PointingHandCursor);
        refresh->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: white; font-size: 15px; }"));
        connect(refresh, &QPushButton::clicked, this, [this] {
            if (callbacks_.refrescarResumen) callbacks_.refrescarResumen();
        });
        head->addWidget(refresh);
        cc->addLayout(head);
        auto* figures = new QHBoxLayout;
        auto* ventas = new QVBoxLayout;
        ventas->setSpacing(0);
        ventas->addWidget(label(MoneyText::railTotal(s.totalVentas), card,
                                QStringLiteral("color: white; font-size: 18px; font-weight: bold; background: transparent;"),
                                QStringLiteral("railVentasHoy")));
        ventas->addWidget(label(QStringLiteral("Ventas hoy"), card, QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(kWhite60)));
        auto* pedidos = new QVBoxLayout;
        pedidos->setSpacing(0);
        pedidos->addWidget(label(QString::number(s.numeroPedidos), card,
                                 QStringLiteral("color: white; font-size: 18px; font-weight: bold; background: transparent;"),
                                 QStringLiteral("railPedidos")));
        pedidos->addWidget(label(QStringLiteral("Pedidos"), card, QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(kWhite60)));
        figures->addLayout(ventas, 1);
        figures->addLayout(pedidos, 1);
        cc->addLayout(figures);
        col->addWidget(card);
    } else if (mesaOCaja) {
        col->addWidget(buildPropinas(box, s.deudaPropina));
    }

    // User row.
    const QString display = s.actingName.isEmpty() ? QStringLiteral("Usuario") : s.actingName;
    const QString place = s.fleetMode() ? s.nombreFlotilla.value_or(QStringLiteral("Mi Flotilla"))
                          : (s.negocioLoaded && !s.negocioNombre.isEmpty()) ? s.negocioNombre
                                                                            : QStringLiteral("Cobalu");
    auto* user = new Tappable(box);
    user->setObjectName(QStringLiteral("railUserRow"));
    user->setFixedHeight(52);
    user->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    user->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 14px; }")
                            .arg(expanded() ? AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised)) : QStringLiteral("transparent")));
    auto* row = new QHBoxLayout(user);
    row->setContentsMargins(expanded() ? 8 : 0, 0, expanded() ? 8 : 0, 0);
    row->setSpacing(8);
    auto* avatar = new QLabel(GradientThumb::initials(display), user);
    avatar->setObjectName(QStringLiteral("railAvatar"));
    avatar->setFixedSize(38, 38);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 19px; font-weight: bold; font-size: 13px;")
                              .arg(AppTheme::css(QColor::fromRgba(AppTheme::kBrightBlue))));
    if (!expanded()) row->addStretch();
    row->addWidget(avatar);
    if (expanded()) {
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* n = new ElidedLabel(display, user);
        n->setObjectName(QStringLiteral("railUserName"));
        n->setAttribute(Qt::WA_TransparentForMouseEvents);
        n->setStyleSheet(QStringLiteral("color: white; font-size: 13px; font-weight: bold; background: transparent;"));
        names->addWidget(n);
        auto* sub = new ElidedLabel(rolLabel(s.actingRole) + QStringLiteral(" · ") + place, user);
        sub->setObjectName(QStringLiteral("railUserSubtitle"));
        sub->setAttribute(Qt::WA_TransparentForMouseEvents);
        sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(kWhite60));
        names->addWidget(sub);
        row->addLayout(names, 1);
        auto* chevron = label(QStringLiteral("\u203A"), user, QStringLiteral("color: %1; font-size: 18px; background: transparent;").arg(kWhite60));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
    } else {
        row->addStretch();
    }
    connect(user, &QPushButton::clicked, this, [this] {
        Haptics::light();
        OpcionesSucursalSheet::mostrar(sources_, this);
    });
    col->addWidget(user);
    return box;
}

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
        b->setIcon(AppIcons::icon(QStringLiteral("\u2665"), QColor(255, 255, 255, 200), 18));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; }")
                             .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised))));
        if (amount > 0) {
            auto* dot = new QLabel(b);
            dot->setObjectName(QStringLiteral("railPropinasDot"));
            dot->setFixedSize(10, 10);
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(AppTheme::css(QColor::fromRgba(AppTheme::kSuccess))));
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
    head->addWidget(label(QStringLiteral("MIS PROPINAS"), box,
                          QStringLiteral("color: %1; font-size: 10px; font-weight: bold; letter-spacing: 1px; background: transparent;").arg(kWhite60)),
                    1);
    auto* refresh = new QPushButton(s.cargandoDeudaPropina ? QStringLiteral("\u231B") : AppIcons::refresh(), box);
    refresh->setObjectName(QStringLiteral("railRefrescarPropinas"));
    refresh->setToolTip(QStringLiteral("Refrescar"));
    refresh->setEnabled(!s.cargandoDeudaPropina);
    refresh->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: white; font-size: 15px; }"));
    connect(refresh, &QPushButton::clicked, this, [this] {
        propinasPara_.clear();
        requestPropinas();
    });
    head->addWidget(refresh);
    col->addLayout(head);
    auto* card = new Tappable(box);
    card->setObjectName(QStringLiteral("railPropinas"));
    card->setFixedHeight(58);
    card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 14px; }")
                            .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised))));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 10, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* amountLabel = label(dos, card, QStringLiteral("color: white; font-size: 18px; font-weight: bold; background: transparent;"),
                              QStringLiteral("railPropinasMonto"));
    amountLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(amountLabel);
    auto* line = label(QStringLiteral("Por cobrar · Historial"), card,
                       QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(kWhite60));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    auto* chevron = label(QStringLiteral("\u203A"), card, QStringLiteral("color: %1; font-size: 18px; background: transparent;").arg(kWhite60));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    connect(card, &QPushButton::clicked, this, open);
    col->addWidget(card);
    return box;
}

void TabletRail::requestPropinas() {
    const ShellSnapshot& s = sources_.snapshot();
    const bool mesaOCaja = s.actingRole && (*s.actingRole == UserRole::mesero || *s.actingRole == UserRole::cajero);
    if (!mesaOCaja || !callbacks_.cargarPropinas) return;
    const QString idNegocio = estado_.idNegocioPerfil;
    const QString idUsuario = s.actingId;
    if (idNegocio.isEmpty() || idUsuario.isEmpty()) return;
    const QString pair = idNegocio + QLatin1Char('|') + idUsuario;
    if (pair == propinasPara_) return;
    propinasPara_ = pair;
    callbacks_.cargarPropinas(idNegocio, idUsuario);
}
