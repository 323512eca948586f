#include "presentation/widgets/drawer/cobalu_drawer.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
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

namespace {

const QString kWhite = QStringLiteral("white");

QLabel* text(const QString& t, QWidget* parent, const QString& style) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(style);
    return l;
}

// A clickable row of the drawer.
class Tile : public QPushButton {
public:
    Tile(const PosNavItem& item, int badge, QWidget* parent) : QPushButton(parent) {
        setObjectName(QStringLiteral("drawerTile_") + item.key);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(item.label);
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; border-radius: 12px; padding: 10px 12px;"
                                     " text-align: left; } QPushButton:hover { background: rgba(255,255,255,20); }"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        auto* icon = new QLabel(this);
        icon->setPixmap(AppIcons::pixmap(item.icon, QColor(AppPalette::kSlate300), 20, devicePixelRatioF()));
        row->addWidget(icon);
        auto* label = new QLabel(item.label, this);
        label->setObjectName(QStringLiteral("drawerTileLabel"));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppTheme::css(AppTheme::withAlpha(AppPalette::kWhite, 0.9))));
        row->addWidget(label, 1);
        const QString pill = item.badge == PosNavBadge::pedidos ? badgeText(badge) : QString();
        if (!pill.isEmpty()) {
            auto* b = new QLabel(pill, this);
            b->setObjectName(QStringLiteral("drawerTileBadge"));
            b->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; font-size: 11px;"
                                            " border-radius: 9px; padding: 1px 7px;")
                                 .arg(AppTheme::css(QColor::fromRgba(AppTheme::kDanger))));
            row->addWidget(b);
        } else if (item.adminOnly) {
            auto* tag = new QLabel(QStringLiteral("ADMIN"), this);
            tag->setObjectName(QStringLiteral("drawerTileAdmin"));
            tag->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: bold;"
                                              " border: 1px solid %2; border-radius: 6px; padding: 1px 5px;")
                                   .arg(AppTheme::css(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.75)),
                                        AppTheme::css(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.35))));
            row->addWidget(tag);
        }
        setMinimumHeight(44);
    }
    QSize sizeHint() const override { return {CobaluDrawer::kWidth - 24, 44}; }
};

// The blue banner behind the header, with the cover image when there is one.
class Banner : public QWidget {
public:
    Banner(const QString& cover, QWidget* parent) : QWidget(parent) {
        setFixedHeight(84);
        if (!cover.isEmpty()) {
            CobaluCachedImage::Options o;
            o.imageUrl = cover;
            o.showNothingOnError = true;
            image_ = new CobaluCachedImage(o, this);
            image_->lower();
        }
    }
protected:
    void resizeEvent(QResizeEvent*) override {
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

CobaluDrawer::CobaluDrawer(ShellSources& sources, QWidget* parent) : QFrame(parent), sources_(sources) {
    setObjectName(QStringLiteral("CobaluDrawer"));
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#CobaluDrawer { background: %1; }").arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanel))));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&sources_, &ShellSources::changed, this, &CobaluDrawer::render);
    render();
}

void CobaluDrawer::render() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (item->widget()) {
            // Deleted later: the click that led here may come from one of them.
            item->widget()->hide();
            item->widget()->setObjectName(QString());
            item->widget()->deleteLater();
        }
        delete item;
    }
    const ShellSnapshot& s = sources_.snapshot();
    column_->addWidget(buildHeader());
    column_->addWidget(buildEmployeeRow());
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
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(DrawerFormat::darkListScrollStyle());
    auto* list = new QWidget;
    auto* tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(12, 8, 12, 8);
    tiles->setSpacing(2);
    keys_.clear();
    for (const PosNavItem& item : buildPosNavItems(s.isAdmin(), s.actingRole, s.serviciosAgenda)) {
        keys_.append(item.key);
        auto* tile = new Tile(item, s.numeroPedidos, list);
        const QString key = item.key;
        connect(tile, &QPushButton::clicked, this, [this, key] { handleNav(key); });
        tiles->addWidget(tile);
    }
    tiles->addStretch();
    scroll->setWidget(list);
    column_->addWidget(scroll, 1);
    conPropinas_ = false;
    if (QWidget* footer = buildFooter()) column_->addWidget(footer);
    cargarPropinasAlAbrir();
}

void CobaluDrawer::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    cargarPropinasAlAbrir();
}

void CobaluDrawer::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    propinasCargadas_ = false;
}

void CobaluDrawer::cargarPropinasAlAbrir() {
    if (!conPropinas_ || propinasCargadas_ || !isVisible()) return;
    propinasCargadas_ = true;
    // After the summary is drawn: the load notifies, which draws the drawer again.
    QTimer::singleShot(0, this, [this] { cargarPropinas(); });
}

QCoro::Task<> CobaluDrawer::refrescarResumen() {
    QPointer<CobaluDrawer> self(this);
    if (sources_.actions.refreshDashboard) sources_.actions.refreshDashboard();
    const QString idNegocio = sources_.snapshot().idNegocioPerfil;
    if (idNegocio.isEmpty()) co_return;
    if (sources_.actions.sincronizarCatalogo) co_await sources_.actions.sincronizarCatalogo(idNegocio);
    if (!self || !isVisible()) co_return;
    if (sources_.actions.cargarGrupos) co_await sources_.actions.cargarGrupos(idNegocio);
}

void CobaluDrawer::cargarPropinas() {
    const ShellSnapshot& s = sources_.snapshot();
    if (s.idNegocioPerfil.isEmpty() || s.actingId.isEmpty() || !sources_.actions.cargarDeudaPropina) return;
    sources_.actions.cargarDeudaPropina(s.idNegocioPerfil, s.actingId);
}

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
        auto* edit = new QPushButton(AppIcons::edit(), banner);
        edit->setObjectName(QStringLiteral("drawerEditBusiness"));
        edit->setToolTip(QStringLiteral("Editar perfil del negocio"));
        edit->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,50); color: white; border-radius: 14px;"
                                           " padding: 4px 8px; font-size: 14px; }"));
        edit->move(kWidth - 44, 8);
        connect(edit, &QPushButton::clicked, this, [this] {
            emit closeRequested();
            Navigator::navigatorKey()->push(ShellRoutes::create(QStringLiteral("PerfilNegocioScreen")));
        });
    }
    const QString title = fleet ? s.nombreFlotilla.value_or(QStringLiteral("Mi Flotilla"))
                                : (s.negocioLoaded ? s.negocioNombre : QStringLiteral("Cobalu"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 12);
    GradientThumb::Options o;
    o.size = 56;
    o.radius = 16;
    if (fleet) {
        const QString name = s.nombreFlotilla.value_or(QString()).trimmed();
        o.name = name.isEmpty() ? QStringLiteral("F") : name.left(1).toUpper();
    } else {
        o.name = s.negocioLoaded ? s.negocioNombre : title.left(1);
        o.imageUrl = s.urlLogo;
    }
    auto* thumb = new GradientThumb(o, header);
    row->addWidget(thumb);
    auto* names = new QVBoxLayout;
    auto* t = text(title, header, QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    t->setObjectName(QStringLiteral("drawerBusinessTitle"));
    names->addWidget(t);
    QString status;
    QString colour;
    if (fleet) {
        status = QStringLiteral("Flotilla Activa");
        colour = AppTheme::css(QColor::fromRgba(AppTheme::kSuccess));
    } else {
        status = (s.estaAbierto ? QStringLiteral("\u25CF Abierto en app") : QStringLiteral("\u25CF Cerrado en app"));
        colour = AppTheme::css(QColor::fromRgba(s.estaAbierto ? AppTheme::kSuccess : AppTheme::kDanger));
    }
    auto* st = text(status, header, QStringLiteral("color: %1; font-size: 12px;").arg(colour));
    st->setObjectName(QStringLiteral("drawerBusinessStatus"));
    names->addWidget(st);
    row->addLayout(names, 1);
    // The thumbnail overlaps the banner's lower edge.
    stack->addSpacing(-28);
    stack->addLayout(row);
    return header;
}

QWidget* CobaluDrawer::buildEmployeeRow() {
    const ShellSnapshot& s = sources_.snapshot();
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("drawerEmployeeRow"));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 14px; margin: 4px 12px; padding: 0; }")
                              .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised))));
    button->setMinimumHeight(56);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(24, 8, 24, 8);
    const QString name = s.actingName.isEmpty() ? QStringLiteral("Usuario") : s.actingName;
    GradientThumb::Options o;
    o.name = s.actingName;
    o.size = 32;
    o.radius = 16;
    row->addWidget(new GradientThumb(o, button));
    auto* names = new QVBoxLayout;
    auto* n = text(name, button, QStringLiteral("color: white; font-weight: bold; font-size: 14px;"));
    n->setObjectName(QStringLiteral("drawerActingName"));
    names->addWidget(n);
    const QString where = s.nombreFlotilla ? *s.nombreFlotilla
                          : (s.negocioLoaded && !s.negocioNombre.isEmpty()) ? s.negocioNombre
                                                                            : QStringLiteral("Cobalu");
    auto* r = text(DrawerFormat::roleLabel(s.actingRole) + QStringLiteral(" · ") + where, button,
                   QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(AppTheme::withAlpha(AppPalette::kWhite, 0.6))));
    r->setObjectName(QStringLiteral("drawerActingRole"));
    names->addWidget(r);
    row->addLayout(names, 1);
    row->addWidget(text(QStringLiteral("\u25BE"), button, QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::withAlpha(AppPalette::kWhite, 0.6)))));
    connect(button, &QPushButton::clicked, this, [this] { mostrarOpcionesSucursal(); });
    return button;
}

QWidget* CobaluDrawer::buildFooter() {
    const ShellSnapshot& s = sources_.snapshot();
    const bool waiterOrCashier = s.actingRole && (*s.actingRole == UserRole::mesero || *s.actingRole == UserRole::cajero);
    if (!s.isAdmin() && !waiterOrCashier) return nullptr;
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("drawerFooter"));
    box->setStyleSheet(QStringLiteral("#drawerFooter { background: %1; border-radius: 14px; margin: 8px 12px 12px 12px; }")
                           .arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanelRaised))));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(24, 16, 24, 16);
    const QString small = QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(AppTheme::css(AppTheme::withAlpha(AppPalette::kWhite, 0.6)));
    const QString big = QStringLiteral("color: white; font-size: 20px; font-weight: bold;");
    auto* head = new QHBoxLayout;
    auto* refresh = new QPushButton(AppIcons::refresh(), box);
    refresh->setObjectName(QStringLiteral("drawerRefresh"));
    refresh->setToolTip(QStringLiteral("Refrescar"));
    refresh->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; padding: 2px 6px; }").arg(AppTheme::css(AppTheme::withAlpha(AppPalette::kWhite, 0.8))));
    if (s.isAdmin()) {
        head->addWidget(text(QStringLiteral("RESUMEN DEL TURNO"), box, small), 1);
        if (s.dashboardLoading) refresh->setText(QStringLiteral("\u231B"));
        head->addWidget(refresh);
        auto* change = new QPushButton(AppIcons::user(), box);
        change->setObjectName(QStringLiteral("drawerChangeEmployee"));
        change->setToolTip(QStringLiteral("Cambiar de Empleado"));
        change->setStyleSheet(refresh->styleSheet());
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
            if (sources_.actions.logoutEmpleado) sources_.actions.logoutEmpleado(std::nullopt);
        });
    } else {
        conPropinas_ = true;
        head->addWidget(text(QStringLiteral("MIS PROPINAS"), box, small), 1);
        refresh->setObjectName(QStringLiteral("drawerRefrescarPropinas"));
        refresh->setEnabled(!s.cargandoDeudaPropina);
        if (s.cargandoDeudaPropina) refresh->setText(QStringLiteral("\u231B"));
        head->addWidget(refresh);
        col->addLayout(head);
        // The card opens the tip history.
        auto* card = new QPushButton(box);
        card->setObjectName(QStringLiteral("drawerPropinasCard"));
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; }"));
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(0, 0, 0, 0);
        auto* amount = text(QStringLiteral("$") + QString::number(s.deudaPropina, 'f', 2), card, big);
        amount->setObjectName(QStringLiteral("drawerPropinas"));
        amount->setAttribute(Qt::WA_TransparentForMouseEvents);
        cardCol->addWidget(amount);
        auto* caption = text(QStringLiteral("Por cobrar · Toca para historial"), card, small);
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        cardCol->addWidget(caption);
        card->setMinimumHeight(52);
        col->addWidget(card);
        connect(refresh, &QPushButton::clicked, this, [this] { cargarPropinas(); });
        connect(card, &QPushButton::clicked, this, [this] {
            const ShellSnapshot& now = sources_.snapshot();
            QPointer<QWidget> host = parentWidget() ? parentWidget() : this;
            emit closeRequested();
            ShellRoutes::mostrarHistorialPropinas(host, now.idNegocioPerfil, now.actingId,
                                                  now.actingName.isEmpty() ? QStringLiteral("Empleado") : now.actingName,
                                                  now.deudaPropina);
        });
    }
    return box;
}

QCoro::Task<> CobaluDrawer::handleNav(QString key) {
    emit closeRequested();
    const ShellSnapshot s = sources_.snapshot();
    const bool admin = s.isAdmin();
    const bool cajero = s.actingRole && *s.actingRole == UserRole::cajero;
    const bool mesero = s.actingRole && *s.actingRole == UserRole::mesero;
    Navigator* nav = Navigator::navigatorKey();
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
        nav->popToFirst();
    } else if (plain.contains(key)) {
        nav->push(ShellRoutes::create(plain.value(key)));
    } else if (key == u"kds") {
        if (!mesero) nav->push(ShellRoutes::create(QStringLiteral("KdsScreen")));
    } else if (key == u"cash") {
        if (admin || cajero) nav->push(ShellRoutes::create(QStringLiteral("CorteCajaScreen")));
    } else if (key == u"cuentas_por_cobrar") {
        if (admin || cajero) nav->push(ShellRoutes::create(QStringLiteral("CuentasPorCobrarScreen")));
    } else if (key == u"vinculaciones") {
        if (admin) (void)ShellRoutes::showSheet(QStringLiteral("VinculacionesSheet"));
    } else if (key == u"activity_log") {
        if (admin) nav->push(ShellRoutes::create(QStringLiteral("RegistroActividadScreen")));
    } else if (key == u"agenda") {
        if (!mesero) nav->push(ShellRoutes::create(QStringLiteral("AgendaScreen")));
    }
    co_return;
}

QCoro::Task<> CobaluDrawer::mostrarOpcionesSucursal() { co_await OpcionesSucursalSheet::mostrar(sources_, this); }
