/*
 * Joins the header and the body of the phone point of sale to the providers of the container. The
 * constructor fills the header's callbacks, hangs the cart bar over the body and connects the
 * change signals of the providers to refreshHeader(), which gathers one set of values and passes
 * it to the header. Taps go the other way, from the header or the cart bar to sheets, the scanner,
 * the catalogue filter or abrirCarrito(). Header and body never talk to each other: they meet
 * through the shared catalogue and cart.
 */
#include "presentation/screens/pos/pos_phone_page.h"

#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/cart/cart_secciones.h"
#include "presentation/screens/cart/cart_sheet.h"
#include "presentation/screens/pos/acciones_venta_pos.h"
#include "presentation/screens/pos/categorias_sheet.h"
#include "presentation/screens/pos/continuous_scanner_sheet.h"
#include "presentation/screens/pos/modal_granel.h"
#include "presentation/screens/pos/pos_body.h"
#include "presentation/screens/pos/pos_productos.h"
#include "presentation/screens/pos/pos_header.h"
#include "presentation/screens/pos/seleccion_mesa_pos.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/screens/shell/shell_sources.h"

int PosPhonePage::gruposCategoria(const CatalogoProvider& catalogo) {
    int n = 0;
    // Inactive categories are skipped: five categories with two inactive give 3.
    for (const Categoria& c : catalogo.categorias())
        if (c.activo) ++n;
    return n;
}

// Providers are kept as references, so the container must outlive the page. `sources` is held in a
// QPointer, which becomes null if the object is destroyed first.
PosPhonePage::PosPhonePage(AppContainer& container, ShellSources* sources, std::function<void()> openDrawer,
                           QWidget* parent)
    : QWidget(parent), container_(container), sources_(sources), catalogo_(container.get<CatalogoProvider>()),
      cart_(container.get<CartProvider>()), modulos_(container.get<ModulosProvider>()) {
    setObjectName(QStringLiteral("PosPhonePage"));
    setProperty("page", true);
    // A QWidget subclass draws a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    PosHeader::Inputs in;
    in.onMenu = std::move(openDrawer);
    // The inbox is not built yet: its route shows the shell's placeholder.
    in.onMesa = [this] { (void)SeleccionMesaPos::abrirPlano(this, container_); };
    in.onScan = [this] { ContinuousScannerSheet::show(this, catalogo_, cart_); };
    in.busqueda = PosProductos::busqueda(catalogo_, QString());
    in.onPedidosDelDia = [] { ShellRoutes::showSheet(QStringLiteral("PedidosScreen")); };
    in.onCategorias = [this] { CategoriasSheet::show(this, catalogo_); };
    in.onFavoritos = [this] {
        Haptics::selection();
        // The filter is set on the same catalogue object that the body reads, so the page does not
        // have to tell the grid itself.
        catalogo_.setFiltroPOS(CatalogoProvider::kFiltroFavoritos);
    };
    in.onNotificaciones = [] { ShellRoutes::showSheet(QStringLiteral("NotificationsSheet")); };
    header_ = new PosHeader(std::move(in), this);
    col->addWidget(header_);
    body_ = new PosBody(catalogo_, cart_, container.get<SettingsProvider>(), container.get<PreciosProgramadosProvider>(),
                        this);
    col->addWidget(body_, 1);

    // The cart bar over the grid's bottom edge opens the ticket sheet.
    body_->setCartBar(new CartBar(cart_, [this] { abrirCarrito(); }, body_));

    acciones_ = new AccionesVentaPos(container, VariantePos::telefono, this, {}, this);

    // The search bar is handed over as a function, so it is looked up when needed and not stored
    // by the caller here.
    body_->productos()->escucharLector(this, [this] { return header_->searchBar(); });

    connect(&catalogo_, &CatalogoProvider::changed, this, &PosPhonePage::refreshHeader);
    connect(&cart_, &CartProvider::changed, this, &PosPhonePage::refreshHeader);
    connect(&modulos_, &ModulosProvider::changed, this, &PosPhonePage::refreshHeader);
    // Without sources there is nothing to listen to, and the order count stays at zero.
    if (sources_) connect(sources_, &ShellSources::changed, this, &PosPhonePage::refreshHeader);
    connect(&container.get<NotificationsProvider>(), &NotificationsProvider::changed, this,
            &PosPhonePage::refreshHeader);
    // Replaces the header's defaults at once, without waiting for a first change signal.
    refreshHeader();
}

// Builds a new context on each opening, so the sheet gets the preferences and the client of the
// session as it is at that moment.
void PosPhonePage::abrirCarrito() {
    CartContext ctx;
    ctx.cart = &cart_;
    ctx.empleados = &container_.get<ActiveEmpleadoProvider>();
    ctx.perfil = &container_.get<ProfileProvider>();
    ctx.precios = &container_.get<PreciosProgramadosProvider>();
    ctx.editores.pesar = ModalGranel::show;  // a weighed line reopens the bulk dialog
    ctx.prefs = SessionRoutes::session().prefs;
    // Rows of the modality, vehicle badge and scheduling picker over this cart.
    CartSheet::Secciones secciones =
        CartSecciones::secciones(container_, CartSecciones::contexto(container_, ctx, SessionRoutes::session().client));
    CartSheet::show(this, std::move(ctx), acciones_->botones<CartSheet::Acciones>(), std::move(secciones));
}

WedgeScanner* PosPhonePage::wedge() const { return body_->productos()->wedge(); }
ScannerReadHandler* PosPhonePage::reader() const { return body_->productos()->reader(); }

void PosPhonePage::refreshHeader() {
    // Always starts from a fresh set and fills every field, so nothing from the last refresh can
    // linger. The header compares the result with what it shows, which makes it cheap to call on
    // any signal.
    PosHeader::Valores v;
    const CartState& c = cart_.state();
    v.mesaNombre = c.mesa;
    // While a saved sale is being edited its table is fixed: the header then hides the chevron and
    // disables the table button.
    v.mesaEditable = !c.editingVentaId.has_value();
    v.gruposCategoria = gruposCategoria(catalogo_);
    v.moduloMesas = modulos_.config().mesas;
    v.moduloCodigoBarras = modulos_.config().codigoBarras;
    // The pointer is checked on each refresh, since the sources may be absent from the start or
    // destroyed later; the count is then 0.
    v.pedidosDelDia = sources_ ? sources_->snapshot().numeroPedidos : 0;
    v.notificaciones = container_.get<NotificationsProvider>().notificacionesCount();
    header_->setValores(v);
}
