/*
 * Draws the shell's side panel from the snapshot in ShellSources and rebuilds it whole on each
 * change signal. render() discards the old widgets and stacks header, employee row, demand widget,
 * entries and footer, which differ by role and by fleet or business mode. An entry click goes to
 * handleNav(), which asks for the drawer to close and then navigates. For waiters and cashiers the
 * footer sets conPropinas_, and the tips are then loaded once per opening. That load causes
 * another render, so propinasCargadas_ is needed to stop the two from feeding each other.
 */
#include "presentation/widgets/drawer/cobalu_drawer.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/home/pos_nav_item.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/drawer/drawer_format.h"
#include "presentation/widgets/drawer/opciones_sucursal_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/semaforo_demanda_widget.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_recortado.h"

namespace {

QLabel* text(const QString& t, QWidget* parent, UiEstilo::Rol rol) { return new UiTexto(t, rol, parent); }

// A button whose content is a layout of its own: it paints its fill (none when
// invalid) and a light tint under the pointer, in place of the button style.
class BotonPanel : public QPushButton {
public:
    explicit BotonPanel(QWidget* parent, QColor fondo = {}) : QPushButton(parent), fondo_(fondo) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint when the pointer enters or leaves; paintEvent() reads underMouse() and
        // would otherwise show a stale tint.
        setAttribute(Qt::WA_Hover);
    }
protected:
    // The base class is not called, so no style draws a button frame; the child widgets are
    // painted afterwards, on top of fill and tint.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r = QRectF(rect());
        if (fondo_.isValid()) {
            p.setBrush(fondo_);
            p.drawRoundedRect(r, AppTokens::kRadiusM, AppTokens::kRadiusM);
        }
        // A disabled button gets no tint; a pressed one gets a stronger tint than one that is only
        // hovered.
        if (isEnabled() && (underMouse() || isDown())) {
            p.setBrush(AppTheme::withAlpha(AppPalette::kWhite, isDown() ? 0.12 : 0.08));
            p.drawRoundedRect(r, AppTokens::kRadiusM, AppTokens::kRadiusM);
        }
    }
private:
    QColor fondo_;
};

// A clickable row of the drawer.
class Tile : public BotonPanel {
public:
    Tile(const PosNavItem& item, int badge, QWidget* parent) : BotonPanel(parent) {
        setObjectName(QStringLiteral("drawerTile_") + item.key);
        setAccessibleName(item.label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        auto* icon = new UiIcono(item.icon, 20, this);
        icon->setColor(QColor::fromRgba(AppPalette::kSlate300));
        row->addWidget(icon);
        // One line, cut with an ellipsis when the drawer is narrower than it.
        auto* label = new UiTextoRecortado(item.label, UiEstilo::Rol::body, this);
        label->setObjectName(QStringLiteral("drawerTileLabel"));
        row->addWidget(label, 1);
        // The count matters only to the entry marked with the orders badge; an empty text from
        // badgeText() means no pill.
        const QString pill = item.badge == PosNavBadge::pedidos ? badgeText(badge) : QString();
        if (!pill.isEmpty()) {
            // White and bold on a red pill.
            auto* fondo = new UiSuperficie(QColor::fromRgba(AppTheme::kDanger), {}, 9, this);
            auto* dentro = new QHBoxLayout(fondo);
            dentro->setContentsMargins(7, 1, 7, 1);
            auto* b = new QLabel(pill, fondo);
            b->setObjectName(QStringLiteral("drawerTileBadge"));
            UiEstilo::fuente(b, AppTokens::kTextCaption, QFont::Bold);
            dentro->addWidget(b);
            row->addWidget(fondo, 0, Qt::AlignVCenter);
        } else if (item.adminOnly) {
            auto* tag = new UiChip(QStringLiteral("ADMIN"), UiEstilo::Tono::primary, this);
            tag->setObjectName(QStringLiteral("drawerTileAdmin"));
            row->addWidget(tag, 0, Qt::AlignVCenter);
        }
        setMinimumHeight(44);
        // QPushButton's horizontal policy is Minimum, which would not let the tile get narrower
        // than its size hint.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    }
    // The drawer's width less the list's 12 px margins on both sides. The override below goes to
    // QWidget because QPushButton reports its size hint as its minimum, which would keep the tile
    // at full width.
    QSize sizeHint() const override { return {CobaluDrawer::kWidth - 24, 44}; }
    // As narrow as its contents allow: the list beside the drawer's scroll bar is narrower.
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint(); }
};

// The blue banner behind the header, with the cover image when there is one.
class Banner : public QWidget {
public:
    Banner(const QString& cover, QWidget* parent) : QWidget(parent) {
        setFixedHeight(84);
        if (!cover.isEmpty()) {
            CobaluCachedImage::Options o;
            o.imageUrl = cover;
            // A cover that fails to load leaves the painted gradient in view.
            o.showNothingOnError = true;
            image_ = new CobaluCachedImage(o, this);
            // Keeps the image under whatever else is placed on the banner, such as the edit
            // button.
            image_->lower();
        }
    }
protected:
    void resizeEvent(QResizeEvent*) override {
        // The image is in no layout, so it must follow the banner's size by hand.
        if (image_) image_->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(AppTheme::kPrimaryBlue));
        g.setColorAt(1, QColor::fromRgba(AppTheme::kBrightBlue));
        p.fillRect(rect(), g);
    }
private:
    QPointer<CobaluCachedImage> image_;
};

}  // namespace

// The sources are kept by reference and must outlive the drawer.
CobaluDrawer::CobaluDrawer(ShellSources& sources, QWidget* parent) : QFrame(parent), sources_(sources) {
    setObjectName(QStringLiteral("CobaluDrawer"));
    setFixedWidth(kWidth);
    // The dark panel: the page of the dark theme, whatever the application's.
    UiEstilo::temaOscuro(this);
    UiEstilo::pagina(this);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&sources_, &ShellSources::changed, this, &CobaluDrawer::render);
    // Draws what the snapshot already holds instead of waiting for the first change; column_ must
    // exist by now.
    render();
}

// Rebuilds everything instead of updating widgets in place, so nothing in the panel, the scroll
// position included, carries over from one change to the next.
void CobaluDrawer::render() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (item->widget()) {
            // Deleted later: the click that led here may come from one of them.
            item->widget()->hide();
            // The old widgets live on until the event loop runs; without their names, a search by
            // object name finds the new ones only.
            item->widget()->setObjectName(QString());
            for (QWidget* w : item->widget()->findChildren<QWidget*>()) w->setObjectName(QString());
            item->widget()->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete its widget.
        delete item;
    }
    const ShellSnapshot& s = sources_.snapshot();
    column_->addWidget(buildHeader());
    column_->addWidget(buildEmployeeRow());
    // The demand widget needs both a container to get its provider from and a loaded business;
    // otherwise the row is left out.
    if (AppContainer* c = ShellRoutes::container(); c && s.negocioLoaded) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("drawerSemaforo"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 6, 12, 2);
        row->addWidget(new SemaforoDemandaWidget(c->get<NegocioProvider>(), box));
        column_->addWidget(box);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setObjectName(QStringLiteral("drawerEntries"));
    // Nothing scrolls sideways, which is why the tiles must be able to shrink beside the vertical
    // bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* list = new QWidget;
    auto* tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(12, 8, 12, 8);
    tiles->setSpacing(2);
    // keys_ is refilled together with the tiles, so it lists the entries now shown, in their
    // order.
    keys_.clear();
    for (const PosNavItem& item : buildPosNavItems(s.isAdmin(), s.actingRole, s.serviciosAgenda)) {
        keys_.append(item.key);
        auto* tile = new Tile(item, s.numeroPedidos, list);
        // The click comes long after the loop's item is gone, so the lambda needs its own copy of
        // the key.
        const QString key = item.key;
        connect(tile, &QPushButton::clicked, this, [this, key] { handleNav(key); });
        tiles->addWidget(tile);
    }
    // Takes up the spare height, so a short list stays at the top.
    tiles->addStretch();
    // The scroll area becomes the owner of the list, which was created without a parent.
    scroll->setWidget(list);
    column_->addWidget(scroll, 1);
    // Cleared before the footer is built because the role may have changed; only the waiter and
    // cashier branch sets it again.
    conPropinas_ = false;
    if (QWidget* footer = buildFooter()) column_->addWidget(footer);
    // Covers a drawer that is already open when the footer with tips first appears; showEvent()
    // covers the opening itself.
    cargarPropinasAlAbrir();
}

void CobaluDrawer::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The constructor's render ran while the drawer was still hidden, so the load it skipped
    // happens here.
    cargarPropinasAlAbrir();
}

void CobaluDrawer::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Makes the next opening load the tips afresh.
    propinasCargadas_ = false;
}

void CobaluDrawer::cargarPropinasAlAbrir() {
    // Three conditions: a footer with tips, no load yet in this opening, and a visible drawer.
    if (!conPropinas_ || propinasCargadas_ || !isVisible()) return;
    // Set before the load is even queued. The load leads to render(), which comes back here and
    // must find the flag set, or each load would start another.
    propinasCargadas_ = true;
    // After the summary is drawn: the load notifies, which draws the drawer again.
    QTimer::singleShot(0, this, [this] { cargarPropinas(); });
}

// Starts the dashboard refresh without waiting for it, then awaits the catalogue and after it the
// groups. An action that is not set is skipped.
QCoro::Task<> CobaluDrawer::refrescarResumen() {
    QPointer<CobaluDrawer> self(this);
    if (sources_.actions.refreshDashboard) sources_.actions.refreshDashboard();
    // A copy, since the snapshot can change while the coroutine is suspended.
    const QString idNegocio = sources_.snapshot().idNegocioPerfil;
    if (idNegocio.isEmpty()) co_return;
    if (sources_.actions.sincronizarCatalogo) co_await sources_.actions.sincronizarCatalogo(idNegocio);
    // The drawer may have been destroyed or closed during the wait. self has to be tested first,
    // because isVisible() and sources_ belong to this object; the groups are then not loaded.
    if (!self || !isVisible()) co_return;
    if (sources_.actions.cargarGrupos) co_await sources_.actions.cargarGrupos(idNegocio);
}

void CobaluDrawer::cargarPropinas() {
    const ShellSnapshot& s = sources_.snapshot();
    // Without a business, an acting employee or an action to call, there is nothing to load and
    // the request is dropped silently.
    if (s.idNegocioPerfil.isEmpty() || s.actingId.isEmpty() || !sources_.actions.cargarDeudaPropina) return;
    sources_.actions.cargarDeudaPropina(s.idNegocioPerfil, s.actingId);
}

// Two variants: a fleet shows its own name, a letter and a fixed status; a business shows cover,
// logo, name and whether it is open.
QWidget* CobaluDrawer::buildHeader() {
    const ShellSnapshot& s = sources_.snapshot();
    const bool fleet = s.fleetMode();
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("drawerHeader"));
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* banner = new Banner(fleet ? QString() : s.urlPortada, header);
    stack->addWidget(banner);
    if (s.isAdmin()) {
        auto* edit = new UiBotonRedondo(AppGlyphs::edit(), QStringLiteral("Editar perfil del negocio"), 32, banner);
        edit->setObjectName(QStringLiteral("drawerEditBusiness"));
        edit->setToolTip(QStringLiteral("Editar perfil del negocio"));
        // Placed by hand in the top right corner, as the banner has no layout; the drawer's fixed
        // width keeps the position right.
        edit->move(kWidth - 32 - AppTokens::kSpaceS, AppTokens::kSpaceS);
        connect(edit, &QPushButton::clicked, this, [this] {
            // The drawer is asked to close before the new screen is pushed.
            emit closeRequested();
            Navigator::navigatorKey()->push(ShellRoutes::create(QStringLiteral("PerfilNegocioScreen")));
        });
    }
    // Falls back to "Mi Flotilla" for a fleet without a name and to "Cobalu" until the business is
    // loaded.
    const QString title = fleet ? s.nombreFlotilla.value_or(QStringLiteral("Mi Flotilla"))
                                : (s.negocioLoaded ? s.negocioNombre : QStringLiteral("Cobalu"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 12);
    GradientThumb::Options o;
    // The spacing of -28 further down lifts the row by half of this size.
    o.size = 56;
    o.radius = 16;
    if (fleet) {
        const QString name = s.nombreFlotilla.value_or(QString()).trimmed();
        // Trimmed first: " norte" gives "N", and a name of blanks only gives "F".
        o.name = name.isEmpty() ? QStringLiteral("F") : name.left(1).toUpper();
    } else {
        // A loaded business passes its full name; before that only the first letter of the
        // fallback title is passed.
        o.name = s.negocioLoaded ? s.negocioNombre : title.left(1);
        o.imageUrl = s.urlLogo;
    }
    auto* thumb = new GradientThumb(o, header);
    row->addWidget(thumb);
    auto* names = new QVBoxLayout;
    auto* t = text(title, header, UiEstilo::Rol::title);
    t->setObjectName(QStringLiteral("drawerBusinessTitle"));
    names->addWidget(t);
    QString status;
    UiEstilo::Tono tono = UiEstilo::Tono::success;
    if (fleet) {
        // The open or closed state is not consulted for a fleet, so it keeps the success tone and
        // has no dot.
        status = QStringLiteral("Flotilla Activa");
    } else {
        status = s.estaAbierto ? QStringLiteral("Abierto en app") : QStringLiteral("Cerrado en app");
        if (!s.estaAbierto) tono = UiEstilo::Tono::danger;
    }
    auto* estado = new QHBoxLayout;
    estado->setSpacing(AppTokens::kSpaceXs + 2);
    if (!fleet) {
        // The dot in the status colour before the text.
        auto* punto = new UiIcono(QString(), 8, header);
        punto->setObjectName(QStringLiteral("drawerBusinessStatusDot"));
        punto->setDisco(QColor::fromRgba(s.estaAbierto ? AppTheme::kSuccess : AppTheme::kDanger), 8);
        estado->addWidget(punto, 0, Qt::AlignVCenter);
    }
    auto* st = new UiTexto(status, UiEstilo::Rol::label, tono, header);
    st->setObjectName(QStringLiteral("drawerBusinessStatus"));
    estado->addWidget(st, 1);
    names->addLayout(estado);
    row->addLayout(names, 1);
    // The thumbnail overlaps the banner's lower edge.
    stack->addSpacing(-28);
    stack->addLayout(row);
    return header;
}

QWidget* CobaluDrawer::buildEmployeeRow() {
    const ShellSnapshot& s = sources_.snapshot();
    // A plain frame that holds the margins; the button paints its fill over its whole rectangle,
    // so the gap has to lie outside it.
    auto* marco = new QWidget(this);
    auto* margen = new QVBoxLayout(marco);
    margen->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceXs, AppTokens::kSpaceM, AppTokens::kSpaceXs);
    auto* button = new BotonPanel(marco, QColor::fromRgba(AppTheme::kPanelRaised));
    button->setObjectName(QStringLiteral("drawerEmployeeRow"));
    button->setMinimumHeight(56);
    margen->addWidget(button);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceS, AppTokens::kSpaceM, AppTokens::kSpaceS);
    const QString name = s.actingName.isEmpty() ? QStringLiteral("Usuario") : s.actingName;
    GradientThumb::Options o;
    // The thumbnail gets the name as it is, possibly empty; the "Usuario" fallback is for the
    // label alone.
    o.name = s.actingName;
    o.size = 32;
    o.radius = 16;
    row->addWidget(new GradientThumb(o, button));
    auto* names = new QVBoxLayout;
    auto* n = text(name, button, UiEstilo::Rol::subtitle);
    n->setObjectName(QStringLiteral("drawerActingName"));
    names->addWidget(n);
    // A fleet name wins over the business name, and "Cobalu" stands in when the business is not
    // loaded or has no name.
    const QString where = s.nombreFlotilla ? *s.nombreFlotilla
                          : (s.negocioLoaded && !s.negocioNombre.isEmpty()) ? s.negocioNombre
                                                                            : QStringLiteral("Cobalu");
    auto* r = text(DrawerFormat::roleLabel(s.actingRole) + QStringLiteral(" · ") + where, button, UiEstilo::Rol::caption);
    r->setObjectName(QStringLiteral("drawerActingRole"));
    names->addWidget(r);
    row->addLayout(names, 1);
    auto* abrir = new UiIcono(AppGlyphs::chevronDown(), 16, button);
    abrir->setColor(AppTheme::withAlpha(AppPalette::kWhite, 0.6));
    row->addWidget(abrir);
    // Clicks on the texts go through to the button. This must come after the labels are created,
    // since it covers only the children that exist by now.
    for (QLabel* l : button->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this] { mostrarOpcionesSucursal(); });
    return marco;
}

// Returns null for a role with no footer, and render() then adds nothing.
QWidget* CobaluDrawer::buildFooter() {
    const ShellSnapshot& s = sources_.snapshot();
    // actingRole is optional, so it is tested before it is read; without a role this is false.
    const bool waiterOrCashier = s.actingRole && (*s.actingRole == UserRole::mesero || *s.actingRole == UserRole::cajero);
    if (!s.isAdmin() && !waiterOrCashier) return nullptr;
    auto* marco = new QWidget(this);
    auto* margen = new QVBoxLayout(marco);
    margen->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceS, AppTokens::kSpaceM, AppTokens::kSpaceM);
    auto* box = new UiTarjeta(marco);
    box->setObjectName(QStringLiteral("drawerFooter"));
    margen->addWidget(box);
    auto* col = box->contenido();
    const UiEstilo::Rol small = UiEstilo::Rol::overline;
    const UiEstilo::Rol big = UiEstilo::Rol::headline;
    auto* head = new QHBoxLayout;
    // The buttons show only an icon, so the same help text serves as tooltip and as accessible
    // name.
    auto boton = [box](const QString& glifo, const QString& nombre, const QString& ayuda) {
        auto* b = new UiBoton(QString(), UiEstilo::Variante::text, box);
        b->setIcono(glifo);
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        UiEstilo::tamano(b, UiEstilo::Tamano::small);
        return b;
    };
    // Created before the branches because both use it; each one places it and connects it to its
    // own load.
    UiBoton* refresh = boton(AppGlyphs::refresh(), QStringLiteral("drawerRefresh"), QStringLiteral("Refrescar"));
    if (s.isAdmin()) {
        head->addWidget(text(QStringLiteral("RESUMEN DEL TURNO"), box, small), 1);
        head->addWidget(refresh);
        // A render during a load builds a new button, so the busy state must be set again from the
        // snapshot.
        if (s.dashboardLoading) refresh->setOcupado(true);
        UiBoton* change = boton(AppGlyphs::user(), QStringLiteral("drawerChangeEmployee"), QStringLiteral("Cambiar de Empleado"));
        head->addWidget(change);
        col->addLayout(head);
        auto* figures = new QHBoxLayout;
        auto* ventas = new QVBoxLayout;
        auto* total = text(DrawerFormat::money(s.totalVentas), box, big);
        total->setObjectName(QStringLiteral("drawerVentasHoy"));
        ventas->addWidget(total);
        ventas->addWidget(text(QStringLiteral("Ventas hoy"), box, small));
        auto* pedidos = new QVBoxLayout;
        auto* count = text(QString::number(s.numeroPedidos), box, big);
        count->setObjectName(QStringLiteral("drawerPedidos"));
        pedidos->addWidget(count);
        pedidos->addWidget(text(QStringLiteral("Pedidos"), box, small));
        figures->addLayout(ventas, 1);
        figures->addLayout(pedidos, 1);
        col->addLayout(figures);
        connect(refresh, &QPushButton::clicked, this, &CobaluDrawer::refrescarResumen);
        connect(change, &QPushButton::clicked, this, [this] {
            // The action is optional; if it is not set, the click does nothing.
            if (sources_.actions.logoutEmpleado) sources_.actions.logoutEmpleado(std::nullopt);
        });
    } else {
        // Tells render() and showEvent() that there are tips to load for this role.
        conPropinas_ = true;
        head->addWidget(text(QStringLiteral("MIS PROPINAS"), box, small), 1);
        // Replaces the name given above, so the tips button can be told apart from the
        // administrators' refresh.
        refresh->setObjectName(QStringLiteral("drawerRefrescarPropinas"));
        head->addWidget(refresh);
        if (s.cargandoDeudaPropina) refresh->setOcupado(true);
        col->addLayout(head);
        // The card opens the tip history.
        auto* card = new BotonPanel(box);
        card->setObjectName(QStringLiteral("drawerPropinasCard"));
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(0, 0, 0, 0);
        auto* amount = text(Formato::dineroSinSeparador(s.deudaPropina), card, big);
        amount->setObjectName(QStringLiteral("drawerPropinas"));
        // Lets the click reach the card underneath, which is the part connected to the history.
        amount->setAttribute(Qt::WA_TransparentForMouseEvents);
        cardCol->addWidget(amount);
        auto* caption = text(QStringLiteral("Por cobrar · Toca para historial"), card, small);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        cardCol->addWidget(caption);
        card->setMinimumHeight(52);
        col->addWidget(card);
        // Does not look at propinasCargadas_, so the tips can be reloaded by hand as often as
        // wanted within one opening.
        connect(refresh, &QPushButton::clicked, this, [this] { cargarPropinas(); });
        connect(card, &QPushButton::clicked, this, [this] {
            // Read at the moment of the click, so the history opens with the current employee and
            // amount.
            const ShellSnapshot& now = sources_.snapshot();
            // The history hangs on the parent because the drawer itself is about to close. The
            // guarded pointer turns null if handling the close signal destroys that parent.
            QPointer<QWidget> host = parentWidget() ? parentWidget() : this;
            emit closeRequested();
            ShellRoutes::mostrarHistorialPropinas(host, now.idNegocioPerfil, now.actingId,
                                                  now.actingName.isEmpty() ? QStringLiteral("Empleado") : now.actingName,
                                                  now.deudaPropina);
        });
    }
    return marco;
}

// The key is taken by value, so it stays valid even if a render replaces the tile that sent it.
QCoro::Task<> CobaluDrawer::handleNav(QString key) {
    emit closeRequested();
    // A full copy, so every role check below works on the same state even if the sources change
    // meanwhile.
    const ShellSnapshot s = sources_.snapshot();
    const bool admin = s.isAdmin();
    const bool cajero = s.actingRole && *s.actingRole == UserRole::cajero;
    const bool mesero = s.actingRole && *s.actingRole == UserRole::mesero;
    Navigator* nav = Navigator::navigatorKey();
    // Built once, on the first call. These keys lead straight to a screen whatever the role; the
    // conditions by role are in the chain below.
    static const QHash<QString, QString> plain{
        {QStringLiteral("orders"), QStringLiteral("PedidosScreen")},
        {QStringLiteral("catalog"), QStringLiteral("CatalogoListaScreen")},
        {QStringLiteral("precios_programados"), QStringLiteral("PreciosProgramadosScreen")},
        {QStringLiteral("marketing"), QStringLiteral("MarketingScreen")},
        {QStringLiteral("visibilidad_b2c"), QStringLiteral("VisibilidadB2cScreen")},
        {QStringLiteral("reports"), QStringLiteral("ReportesScreen")},
        {QStringLiteral("deuda_cobalu"), QStringLiteral("DeudaCobaluScreen")},
        {QStringLiteral("schedules"), QStringLiteral("HorariosScreen")},
        {QStringLiteral("staff"), QStringLiteral("EmpleadosScreen")},
        {QStringLiteral("settings"), QStringLiteral("AjustesScreen")},
        {QStringLiteral("repartidores_estatus"), QStringLiteral("EstatusRepartidoresScreen")},
        {QStringLiteral("mandados"), QStringLiteral("FormularioMandadoScreen")},
        {QStringLiteral("flotilla_finanzas"), QStringLiteral("FlotillaFinanzasScreen")},
    };
    if (key == u"pos") {
        // The point of sale is the first route, so going there unwinds the stack instead of
        // pushing another screen.
        nav->popToFirst();
    } else if (plain.contains(key)) {
        nav->push(ShellRoutes::create(plain.value(key)));
    } else if (key == u"kds") {
        // Closed to waiters only: an employee without a role passes here, but not in the branches
        // that ask for an administrator or cashier.
        if (!mesero) nav->push(ShellRoutes::create(QStringLiteral("KdsScreen")));
    } else if (key == u"cash") {
        if (admin || cajero) nav->push(ShellRoutes::create(QStringLiteral("CorteCajaScreen")));
    } else if (key == u"cuentas_por_cobrar") {
        if (admin || cajero) nav->push(ShellRoutes::create(QStringLiteral("CuentasPorCobrarScreen")));
    } else if (key == u"vinculaciones") {
        // Opens a sheet over the current screen rather than a new route, and its result is not
        // used.
        if (admin) (void)ShellRoutes::showSheet(QStringLiteral("VinculacionesSheet"));
    } else if (key == u"activity_log") {
        if (admin) nav->push(ShellRoutes::create(QStringLiteral("RegistroActividadScreen")));
    } else if (key == u"agenda") {
        if (!mesero) nav->push(ShellRoutes::create(QStringLiteral("AgendaScreen")));
    }
    // A key that matches no branch, or a role that is refused, ends here with the drawer asked to
    // close and no navigation. Nothing is awaited, so the work is done before the caller goes on.
    co_return;
}

QCoro::Task<> CobaluDrawer::mostrarOpcionesSucursal() { co_await OpcionesSucursalSheet::mostrar(sources_, this); }
