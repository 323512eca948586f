/*
 * Builds the console's side menu over a screen, with a dimming veil behind it, and carries out the
 * entry that is tapped. The constructor reads profile, balances and badge counts once, so an open
 * drawer does not follow later changes. Each way out goes through cerrar() before it touches the
 * navigator or the session. Deletion is deferred there, which lets the calling method finish its
 * work on a closed drawer.
 */
#include "presentation/screens/erp/widgets/erp_drawer.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "domain/entities/grupo_negocio.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/gradient_thumb.h"

#include <QtGui/QPainter>

#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Compared as text with class and object names in pantallaDe(), so it must change together with
// the dashboard's own name.
const QString kDashboard = u"ErpDashboardScreen"_s;

// Dims the screen under the drawer; a tap closes it.
class Velo : public QWidget {
public:
    Velo(QWidget* parent, std::function<void()> alTocar) : QWidget(parent), alTocar_(std::move(alTocar)) {
        setObjectName(u"veloErp"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::kPanel, 0.6));
    }
    // The base handler, which would ignore the event, is not called. The press therefore stays
    // accepted and does not also reach the screen underneath.
    void mousePressEvent(QMouseEvent*) override {
        if (alTocar_) alTocar_();
    }

private:
    std::function<void()> alTocar_;
};

// A count below 1 draws no badge, so the two entries at the bottom pass 0 and their badge colour
// is not used. As the button has no text, it needs the accessible name and a fixed minimum height.
QPushButton* fila(char32_t icono, const QString& texto, int cuenta, QRgb colorCuenta, QRgb colorTexto, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(u"entradaErp"_s);
    b->setAccessibleName(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(44);
    UiEstilo::variante(b, UiEstilo::Variante::text);
    UiEstilo::compacto(b);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceM, 0);
    h->setSpacing(AppTheme::kSpaceM);
    h->addWidget(
        new UiTextoColor(ErpIcono{icono}.texto(), QColor::fromRgba(AppPalette::kSlate300), AppGlyphs::font(20), b));
    h->addWidget(new UiTextoColor(texto, QColor::fromRgba(colorTexto), 14, QFont::DemiBold, b), 1);
    if (cuenta >= 1) {
        auto* badge = new UiTextoColor(QString::number(cuenta), QColor::fromRgba(colorCuenta), b);
        UiEstilo::fuente(badge, 12, QFont::Bold);
        badge->setFondo(0.18, 9);
        badge->setObjectName(u"badgeErp"_s);
        h->addWidget(badge);
    }
    return b;
}

}  // namespace

// One set of callbacks shared by all drawers and returned by reference so that other code can fill
// it in. A drawer reads it while it is being built.
ErpDrawer::Contadores& ErpDrawer::contadores() {
    static Contadores c;
    return c;
}

// List order is display order, and an empty route marks the home entry. Each route is both passed
// to ShellRoutes::create() and compared with screen names, and the constructor looks for two of
// them to place badges, so a renamed route must change in all these places.
const QList<ErpDrawer::Entrada>& ErpDrawer::entradas() {
    static const QList<Entrada> lista{
        {u"Inicio"_s, ErpIconHelper::kInicio, QString()},
        {u"Cuentas (Grupos)"_s, ErpIconHelper::kGrupos, u"GruposScreen"_s},
        {u"Gráficos"_s, ErpIconHelper::kGraficos, u"ErpGraficosScreen"_s},
        {u"Categorías"_s, ErpIconHelper::kCategorias, u"ErpCategoriasScreen"_s},
        {u"Proveedores"_s, ErpIconHelper::kProveedores, u"ErpProveedoresScreen"_s},
        {u"Mermas y Pérdidas"_s, ErpIconHelper::kMermas, u"ErpMermasScreen"_s},
        {u"Cartera y Créditos"_s, ErpIconHelper::kCreditos, u"ErpCreditosScreen"_s},
        {u"Personal y Nóminas"_s, ErpIconHelper::kPersonal, u"ErpPersonalScreen"_s},
        {u"Pagos habituales"_s, ErpIconHelper::kPagosHabituales, u"ErpPagosHabitualesScreen"_s},
        {u"Recordatorios"_s, ErpIconHelper::kRecordatorios, u"ErpRecordatoriosScreen"_s},
        {u"Ajustes"_s, ErpIconHelper::kAjustes, u"ErpAjustesScreen"_s},
    };
    return lista;
}

// Walks from the widget itself up through its parents and returns the nearest one whose class or
// object name matches. A null widget gives null, which navegarA() relies on when the screen is
// already gone.
QWidget* ErpDrawer::pantallaDe(QWidget* w, const QString& ruta) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (QString::fromLatin1(p->metaObject()->className()) == ruta || p->objectName() == ruta) return p;
    return nullptr;
}

// An empty callback means there is no menu to open, so the button goes back instead. The lambda
// copies the callback, because the reference may no longer be valid by the time of the click.
QPushButton* ErpDrawer::botonMenuOVolver(const std::function<void()>& abrirMenu, QWidget* parent) {
    const AppTheme oscuro = AppTheme::dark();
    if (abrirMenu) {
        auto* b = new UiBotonIcono(AppGlyphs::menu(), u"Menú ERP"_s, oscuro.text, parent);
        QObject::connect(b, &QPushButton::clicked, parent, [abrirMenu] { abrirMenu(); });
        return b;
    }
    auto* b = new UiBotonIcono(AppGlyphs::back(), u"Volver"_s, oscuro.text, parent);
    QObject::connect(b, &QPushButton::clicked, parent, [] { Navigator::navigatorKey()->pop(); });
    return b;
}

// The screen serves as both the place to navigate from and the parent. The drawer deletes itself
// on closing, so a caller should not keep the plain pointer beyond that.
ErpDrawer* ErpDrawer::abrir(AppContainer& c, QWidget* pantalla) { return new ErpDrawer(c, pantalla, pantalla); }

ErpDrawer::ErpDrawer(AppContainer& c, QWidget* pantalla, QWidget* parent) : QWidget(parent), c_(c), pantalla_(pantalla) {
    setObjectName(u"ErpDrawer"_s);
    UiEstilo::pagina(this);
    UiEstilo::temaOscuro(this);
    UiEstilo::elevar(this, 3);
    // A child of the screen and not of the drawer, so it can cover the whole screen; cerrar()
    // therefore has to dispose of it separately. It is created before the drawer is raised, which
    // keeps it underneath.
    velo_ = new Velo(parent, [this] { cerrar(); });
    velo_->setGeometry(parent->rect());
    velo_->show();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceXl, AppTheme::kSpaceM, AppTheme::kSpaceL);
    col->setSpacing(2);

    // Header: who and the sum of every group's balance, whatever the group context.
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    // A missing profile or a name made only of spaces falls back to the generic title. Trimming is
    // used for the test, not for the text shown.
    const QString nombre = perfil && !perfil->nombre.trimmed().isEmpty() ? perfil->nombre : u"Administrador"_s;
    const double total = GrupoNegocio::sumaBalances(c_.get<ErpProvider>().grupos());
    auto* cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(AppTheme::kSpaceS, 0, 0, AppTheme::kSpaceL);
    cabecera->setSpacing(AppTheme::kSpaceM);
    cabecera->addWidget(new GradientThumb({.name = nombre, .size = 46, .radius = 23}, this));
    auto* quien = new QVBoxLayout;
    quien->setSpacing(2);
    auto* nombreL = new UiTextoColor(nombre, QColor::fromRgba(AppPalette::kSlate50), 15, QFont::Bold, this);
    nombreL->setObjectName(u"nombreErp"_s);
    quien->addWidget(nombreL);
    auto* balance = new UiTextoColor(u"Balance: "_s + Formato::dinero(total), QColor::fromRgba(AppPalette::kEmerald500),
                                     13, QFont::DemiBold, this);
    balance->setObjectName(u"balanceErp"_s);
    quien->addWidget(balance);
    cabecera->addLayout(quien, 1);
    col->addLayout(cabecera);

    const Contadores& cuentas = contadores();
    for (const Entrada& e : entradas()) {
        int cuenta = 0;
        QRgb color = AppTheme::kBrightBlue;
        // The counters are optional callbacks; an unset one leaves the count at 0 and the entry
        // without a badge.
        if (e.ruta == u"ErpPagosHabitualesScreen"_s && cuentas.pagosVencidos) {
            cuenta = cuentas.pagosVencidos();
            color = AppPalette::kRed500;
        } else if (e.ruta == u"ErpRecordatoriosScreen"_s && cuentas.recordatoriosPendientes) {
            cuenta = cuentas.recordatoriosPendientes();
            // Overdue reminders change the colour, not the number: 4 pending with 1 of them
            // overdue shows a red 4.
            if (cuentas.recordatoriosVencidos && cuentas.recordatoriosVencidos() >= 1) color = AppPalette::kRed500;
        }
        QPushButton* b = fila(e.icono, e.texto, cuenta, color, AppPalette::kSlate100, this);
        const QString ruta = e.ruta;
        // The route is captured by value, and an empty one is what tells navegarA() to go home.
        connect(b, &QPushButton::clicked, this, [this, ruta] { navegarA(ruta, ruta.isEmpty()); });
        col->addWidget(b);
    }
    col->addStretch();
    col->addWidget(UiEstilo::divisor(this));
    QPushButton* volver = fila(ErpIconHelper::kVolverPos, u"Volver al Punto de Venta"_s, 0, 0, AppPalette::kSlate100, this);
    connect(volver, &QPushButton::clicked, this, &ErpDrawer::volverAlPuntoDeVenta);
    col->addWidget(volver);
    QPushButton* salir = fila(ErpIconHelper::kCerrarSesion, u"Cerrar sesión (Bloquear)"_s, 0, 0, AppPalette::kRed400, this);
    connect(salir, &QPushButton::clicked, this, &ErpDrawer::cerrarSesion);
    col->addWidget(salir);

    // Placed by hand, because no layout of the parent manages the drawer. raise() then puts it
    // above the veil and the screen's other children.
    setGeometry(0, 0, kWidth, parent->height());
    show();
    raise();
}

void ErpDrawer::cerrar() {
    // Hidden now: the veil is deleted on the next turn of the loop.
    if (velo_) {
        velo_->hide();
        velo_->deleteLater();
    }
    // Cleared so that a second call before the deferred deletion does not touch the veil again.
    velo_ = nullptr;
    hide();
    emit cerrado();
    // Deferred, since the call usually comes from a click on one of the drawer's own buttons.
    // Until control returns to the event loop, c_ and the route captured by that button's handler
    // stay valid for the callers.
    deleteLater();
}

// From the dashboard, "Categorías" is pushed on top. From "Proveedores" that screen is popped
// first, so the stack does not get deeper, and "Inicio" from there is just the pop.
void ErpDrawer::navegarA(const QString& ruta, bool esInicio) {
    // Guarded because slots connected to cerrado() run inside cerrar() and could destroy the
    // screen.
    QPointer<QWidget> pantalla(pantalla_);
    cerrar();
    Navigator* nav = Navigator::navigatorKey();
    // Worked out before any pop, which may remove the very screen it looks at.
    const bool enDashboard = pantallaDe(pantalla, kDashboard) != nullptr;
    if (esInicio) {
        if (!enDashboard && nav->canPop()) nav->pop();
        return;
    }
    // Choosing the entry of the screen already open just closes the drawer.
    if (ruta.isEmpty() || pantallaDe(pantalla, ruta)) return;
    // From the dashboard a screen goes on top; from any other console screen it replaces it.
    if (!enDashboard && nav->canPop()) nav->pop();
    nav->push(ShellRoutes::create(ruta));
}

// The provider is still reachable after cerrar() because the drawer's deletion is deferred. ERP
// mode is switched off before the stack unwinds to its first page.
void ErpDrawer::volverAlPuntoDeVenta() {
    cerrar();
    c_.get<ActiveEmpleadoProvider>().setModoErp(false);
    Navigator::navigatorKey()->popToFirst();
}

// Unlike the other exits, this one leaves the navigator alone; it closes the drawer and asks the
// employee provider to log out.
void ErpDrawer::cerrarSesion() {
    cerrar();
    (void)c_.get<ActiveEmpleadoProvider>().logoutEmpleado();
}
