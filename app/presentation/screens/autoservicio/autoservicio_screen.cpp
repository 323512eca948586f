/*
 * Runs the self-service page: a header, a strip for the table's open account, a search field, the
 * menu or its search results, and a floating cart bar. The providers hold the state; their changed
 * signals call renderHeader and renderBody, which rebuild what is shown from the current values.
 * Taps go to the cart, and typed text goes to the catalogue's query, except for six digits, which
 * are tried as the exit PIN. The open account can be loaded back into the cart to add more to it.
 * Functions that wait for an answer check that the screen still exists before touching it again.
 */
#include "presentation/screens/autoservicio/autoservicio_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/search_utils.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/autoservicio/autoservicio_catalog.h"
#include "presentation/screens/autoservicio/autoservicio_catalog_layout.h"
#include "presentation/screens/autoservicio/autoservicio_menu_view.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"
#include "presentation/screens/cart/cart_bar.h"
#include "presentation/screens/pos/pos_search_bar.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {
// Columns of the search results; the view would otherwise use its default of 3.
constexpr int kColumnasBusqueda = 2;
}

// The values are matched to the struct by position, so a service added to one has to take the same
// place in the other.
AutoservicioScreen::Servicios AutoservicioScreen::serviciosDe(AppContainer& c) {
    return Servicios{c.get<CatalogoProvider>(),  c.get<NegocioProvider>(),         c.get<CartProvider>(),
                     c.get<PedidosProvider>(),   c.get<SettingsProvider>(),        c.get<PreciosProgramadosProvider>(),
                     c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>(),    c.get<VentasRepository>(),
                     c.get<VentasProvider>(),    c.get<PrintersProvider>()};
}

// Builds the widgets once, connects them and draws the first state. Later changes alter texts,
// visibility and the current page, but create no new parts here.
AutoservicioScreen::AutoservicioScreen(Servicios s, QWidget* parent) : QWidget(parent), s_(s) {
    setObjectName(u"AutoservicioScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    auto* header = new QWidget(this);
    header->setObjectName(u"autoservicioHeader"_s);
    auto* hr = new QHBoxLayout(header);
    hr->setContentsMargins(18, 16, 18, 10);
    hr->setSpacing(12);
    // These options are placeholders for the logo, since renderHeader sets the name and image
    // before the constructor ends.
    GradientThumb::Options o;
    o.name = u"Cobalu"_s;
    o.size = 44;
    o.radius = 14;
    logo_ = new GradientThumb(o, header);
    hr->addWidget(logo_);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    caption_ = new QLabel(header);
    caption_->setObjectName(u"autoservicioCaption"_s);
    UiEstilo::colorTexto(caption_, AppTheme::current().primary);
    UiEstilo::fuente(caption_, AppTokens::kTextCaption, QFont::ExtraBold, 1);
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long table name never widens the page
    textos->addWidget(caption_);
    title_ = new QLabel(header);
    title_->setObjectName(u"autoservicioTitulo"_s);
    UiEstilo::colorTexto(title_, AppTheme::current().text);
    UiEstilo::fuente(title_, 20, QFont::ExtraBold);
    title_->setMinimumWidth(40);
    // As with the caption, the title's text does not drive the layout's width. renderHeader and
    // resizeEvent cut it to whatever width it is given.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(title_);
    hr->addLayout(textos, 1);
    pill_ = new UiChip(QString(), UiEstilo::Tono::primary, header);
    pill_->setObjectName(u"autoservicioPill"_s);
    hr->addWidget(pill_);
    col->addWidget(header);

    // Open account of the table.
    strip_ = new UiSuperficie(QColor::fromRgba(AppPalette::kEmerald50), QColor::fromRgba(AppPalette::kEmerald200), AppTokens::kRadius, this);
    strip_->setObjectName(u"autoservicioCuenta"_s);
    auto* sr = new QHBoxLayout(strip_);
    sr->setContentsMargins(14, 10, 10, 10);
    auto* sicon = new UiIcono(AppGlyphs::receipt(), 22, strip_);
    sicon->setColor(QColor::fromRgba(AppPalette::kEmerald700));
    sr->addWidget(sicon);
    auto* st = new QVBoxLayout;
    st->setSpacing(0);
    stripFolio_ = new QLabel(strip_);
    stripFolio_->setObjectName(u"autoservicioCuentaFolio"_s);
    UiEstilo::colorTexto(stripFolio_, QColor::fromRgba(AppPalette::kEmerald800));
    UiEstilo::fuente(stripFolio_, AppTokens::kTextBody, QFont::ExtraBold);
    st->addWidget(stripFolio_);
    stripTotal_ = new QLabel(strip_);
    stripTotal_->setObjectName(u"autoservicioCuentaTotal"_s);
    UiEstilo::colorTexto(stripTotal_, QColor::fromRgba(AppPalette::kEmerald700));
    UiEstilo::fuente(stripTotal_, AppTokens::kTextLabel);
    st->addWidget(stripTotal_);
    sr->addLayout(st, 1);
    auto* pedirMas = new UiBoton(u"Pedir algo más"_s, UiEstilo::Variante::success, strip_);
    pedirMas->setIcono(AppGlyphs::plus());
    pedirMas->setTamano(UiEstilo::Tamano::small);
    UiEstilo::colorRelleno(pedirMas, QColor::fromRgba(AppPalette::kEmerald600));
    stripButton_ = pedirMas;
    stripButton_->setObjectName(u"autoservicioPedirMas"_s);
    stripButton_->setMinimumHeight(44);
    // The account is looked up again at the click, because the orders or the table may have
    // changed since the strip was drawn.
    connect(stripButton_, &QPushButton::clicked, this, [this] {
        if (const std::optional<Venta> v = cuentaActiva()) pedirAlgoMas(*v);
    });
    sr->addWidget(stripButton_);
    auto* stripWrap = new QWidget(this);
    auto* sw = new QVBoxLayout(stripWrap);
    sw->setContentsMargins(18, 0, 18, 10);
    sw->addWidget(strip_);
    col->addWidget(stripWrap);
    // renderHeader reads this property to hide the wrapper instead of the strip. Hiding the strip
    // alone would leave the wrapper's 10 px bottom margin as a gap.
    strip_->setProperty("wrap", QVariant::fromValue<QObject*>(stripWrap));

    // Search.
    PosSearchBar::Inputs in;
    in.hint = u"Buscar en el menú…"_s;
    // The field starts with the query the catalogue already holds, so that the text and the
    // results agree from the start.
    in.text = s_.catalogo.state().queryBusqueda;
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on without
    // being awaited.
    in.onChanged = [this](const QString& t) { onSearchChanged(t); };
    in.onClear = [this] { s_.catalogo.clearQueryBusqueda(); };
    search_ = new PosSearchBar(std::move(in), this);
    auto* searchWrap = new QWidget(this);
    auto* sc = new QVBoxLayout(searchWrap);
    sc->setContentsMargins(18, 0, 18, 10);
    sc->addWidget(search_);
    col->addWidget(searchWrap);

    // Body.
    bodyHost_ = new QWidget(this);
    // One page shows at a time: spinner, error, menu or results. The results page holds a second
    // stack that chooses between the cards and the no-results text.
    body_ = new QStackedLayout(bodyHost_);
    spinner_ = new QWidget(bodyHost_);
    auto* spc = new QVBoxLayout(spinner_);
    auto* bar = new QProgressBar(spinner_);
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setFixedWidth(120);
    spc->addWidget(bar, 0, Qt::AlignCenter);
    body_->addWidget(spinner_);
    error_ = new QLabel(bodyHost_);
    error_->setObjectName(u"autoservicioError"_s);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->setContentsMargins(24, 24, 24, 24);
    UiEstilo::tono(error_, UiEstilo::Tono::danger);
    body_->addWidget(error_);
    catalog_ = new AutoservicioCatalog(s_.catalogo, s_.cart, s_.settings, s_.precios, bodyHost_);
    catalog_->setOnTap([this](const Producto& p) { onTap(p); });
    body_->addWidget(catalog_);
    resultsHost_ = new QWidget(bodyHost_);
    resultsStack_ = new QStackedLayout(resultsHost_);
    sinResultados_ = new QLabel(u"Sin resultados"_s, resultsHost_);
    sinResultados_->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(sinResultados_, UiEstilo::Rol::subtitle);
    UiEstilo::tono(sinResultados_, UiEstilo::Tono::muted);
    resultsStack_->addWidget(sinResultados_);
    results_ = new AutoservicioMenuView(s_.cart, s_.precios, resultsHost_);
    results_->setObjectName(u"autoservicioResultados"_s);
    results_->setColumnas(kColumnasBusqueda);
    results_->setOnTap([this](const Producto& p) { onTap(p); });
    resultsStack_->addWidget(results_);
    body_->addWidget(resultsHost_);
    col->addWidget(bodyHost_, 1);

    // The bar is not added to the column layout. It floats over the body, and placeCartBar has to
    // position it on every resize.
    cartBar_ = new CartBar(s_.cart, [this] { abrirCarrito(); }, this);
    cartBar_->show();

    // The header depends on several sources: the business gives the name and logo, the cart gives
    // the table and the count, and the orders give the open account.
    connect(&s_.catalogo, &CatalogoProvider::changed, this, &AutoservicioScreen::renderBody);
    connect(&s_.catalogo, &CatalogoProvider::changed, this, &AutoservicioScreen::renderHeader);
    connect(&s_.cart, &CartProvider::changed, this, &AutoservicioScreen::renderHeader);
    connect(&s_.negocio, &NegocioProvider::changed, this, &AutoservicioScreen::renderHeader);
    connect(&s_.pedidos, &PedidosProvider::changed, this, &AutoservicioScreen::renderHeader);
    // The signals report later changes, so the state that already exists is drawn here by hand.
    renderHeader();
    renderBody();
    // The table is bound once, after the first frame.
    QTimer::singleShot(0, this, &AutoservicioScreen::bindMesa);
}

// Gives the cart the table assigned to the active employee. The flag is set before the other
// checks, so a second call does nothing, even if the first found no employee or no table.
void AutoservicioScreen::bindMesa() {
    if (mesaVinculada_) return;
    mesaVinculada_ = true;
    const std::optional<Empleado>& e = s_.empleados.empleadoActivo();
    if (!e) return;
    const std::optional<QString> id = e->mesaId();
    const std::optional<QString> nombre = e->mesaNombre();
    // Both parts are required, so the cart never gets from here a table id without a name or the
    // reverse. setMesa takes the name first and the id second.
    if (id && nombre) s_.cart.setMesa(nombre, id);
}

// Uses the cart's table, so it gives none while the cart has no table id.
std::optional<Venta> AutoservicioScreen::cuentaActiva() const {
    return AutoservicioReglas::cuentaActiva(s_.pedidos.ventas(), s_.cart.state().mesaId);
}

// Redraws the whole header from the providers, whichever of them changed. Full texts are kept in
// captionFull_ and titleFull_, because the labels may hold a shortened version that can't be
// widened again.
void AutoservicioScreen::renderHeader() {
    const std::optional<Negocio>& negocio = s_.negocio.negocio();
    const QString nombre = negocio ? negocio->nombre : u"Cobalu"_s;
    logo_->setName(nombre);
    logo_->setImageUrl(negocio ? negocio->urlLogo.value_or(QString()) : QString());
    const CartState& c = s_.cart.state();
    // A table named "Terraza 2" gives "AUTOSERVICIO · MESA TERRAZA 2"; an unset or empty name
    // leaves the first word alone.
    captionFull_ = c.mesa && !c.mesa->isEmpty() ? u"AUTOSERVICIO · MESA "_s + c.mesa->toUpper() : u"AUTOSERVICIO"_s;
    // The constructor calls this before the layout has run, so the floor of 40 px guards against a
    // label with next to no width.
    caption_->setText(caption_->fontMetrics().elidedText(captionFull_, Qt::ElideRight, std::max(40, caption_->width())));
    titleFull_ = u"¡Bienvenido a "_s + nombre + u"!"_s;
    title_->setText(title_->fontMetrics().elidedText(titleFull_, Qt::ElideRight, std::max(40, title_->width())));
    title_->setToolTip(titleFull_);
    const int unidades = s_.cart.count();
    pill_->setVisible(unidades > 0);
    pill_->setText(QString::number(unidades) + u" en tu pedido"_s);

    // While an order is being edited its lines are already in the cart, so the strip that offers
    // to load it stays hidden.
    const std::optional<Venta> cuenta = c.editingVentaId ? std::nullopt : cuentaActiva();
    if (auto* wrap = qobject_cast<QWidget*>(strip_->property("wrap").value<QObject*>())) wrap->setVisible(cuenta.has_value());
    if (cuenta) {
        stripFolio_->setText(u"Cuenta Activa · Folio #"_s + cuenta->folio);
        stripTotal_->setText(u"Total acumulado: "_s + MoneyText::pesos(cuenta->total, 2));
    }
}

// Chooses the page in a fixed order: loading, error, menu, results. The error is tested before the
// products, so it replaces a menu that was already loaded.
void AutoservicioScreen::renderBody() {
    const CatalogoState& st = s_.catalogo.state();
    // The spinner is for a first load. A reload that still has products goes on showing them, so
    // the customer doesn't lose the menu.
    if (st.status == CatalogoStatus::loading && st.productos.isEmpty()) {
        body_->setCurrentWidget(spinner_);
        return;
    }
    if (st.status == CatalogoStatus::error) {
        error_->setText(u"Error al cargar el menú:\n"_s + st.errorMessage.value_or(QString()));
        body_->setCurrentWidget(error_);
        return;
    }
    // Inactive products are dropped before the split, so neither the menu nor the search can offer
    // them.
    QList<Producto> activos;
    for (const Producto& p : st.productos)
        if (p.activo) activos << p;
    // A query of blanks counts as no search and shows the menu.
    const QString query = st.queryBusqueda.trimmed();
    if (query.isEmpty()) {
        catalog_->setProductos(activos);
        body_->setCurrentWidget(catalog_);
        return;
    }
    QList<Producto> encontrados;
    // The category's name goes into the match too; a product whose category is not found is
    // matched with an empty name.
    for (const Producto& p : activos)
        if (SearchUtils::matchProduct(p, st.queryBusqueda, s_.catalogo.getNombreCategoria(p.idCategoria).value_or(QString())))
            encontrados << p;
    // A stable sort keeps products with equal names in the catalogue's order, so they don't swap
    // places between redraws.
    std::stable_sort(encontrados.begin(), encontrados.end(), [](const Producto& a, const Producto& b) {
        return AutoservicioCatalogLayout::nombreMenor(a.nombre, b.nombre);
    });
    // All matches form one section with no category and no title, shown without headers.
    AutoservicioCatalogLayout::Seccion todo{std::nullopt, QString(), encontrados};
    // No matches gives an empty list instead of a section with no products. It also drops the
    // cards of the previous search from the view.
    results_->setSecciones(encontrados.isEmpty() ? QList<AutoservicioCatalogLayout::Seccion>{}
                                                 : QList<AutoservicioCatalogLayout::Seccion>{todo},
                           false);
    resultsStack_->setCurrentWidget(encontrados.isEmpty() ? static_cast<QWidget*>(sinResultados_) : results_);
    body_->setCurrentWidget(resultsHost_);
}

// The full text, not the shortened one on the label.
QString AutoservicioScreen::caption() const { return captionFull_; }
QString AutoservicioScreen::title() const { return titleFull_; }
// isVisibleTo asks whether the pill would show if the screen did, so the answer is right even
// before the screen itself is visible.
QString AutoservicioScreen::pill() const { return pill_->isVisibleTo(this) ? pill_->text() : QString(); }
QString AutoservicioScreen::errorText() const { return body_->currentWidget() == error_ ? error_->text() : QString(); }

// The result names are fixed words for the current page; for the results page the inner stack
// decides between the last two.
QString AutoservicioScreen::bodyShown() const {
    QWidget* w = body_->currentWidget();
    if (w == spinner_) return u"loading"_s;
    if (w == error_) return u"error"_s;
    if (w == catalog_) return u"menu"_s;
    return resultsStack_->currentWidget() == sinResultados_ ? u"sin_resultados"_s : u"results"_s;
}

void AutoservicioScreen::onTap(const Producto& producto) {
    onAddProductoAlCarrito(this, s_.cart, s_.precios, producto, {}, dialogos_);
}

// Text that is six digits once trimmed goes to the PIN check and never becomes a query, so a
// product can't be found by a six-digit code here. Any other text becomes the catalogue's query.
// The text is a value and not a reference because the function may still be waiting after its
// caller has returned.
QCoro::Task<> AutoservicioScreen::onSearchChanged(QString text) {
    QPointer<AutoservicioScreen> self(this);
    const QString pin = text.trimmed();
    if (AutoservicioReglas::esPin6Digitos(pin)) {
        const bool salio = co_await intentarSalirConPin(pin);
        // After a successful exit, or if the screen was destroyed during the wait, no member may
        // be touched. Otherwise the field is emptied if it still holds this PIN, so anything typed
        // in the meantime stays.
        if (salio || !self) co_return;
        // A refused PIN may be a real one: it leaves the field and is not searched.
        if (search_->field()->text().trimmed() == pin) search_->replaceText(QString());
        s_.catalogo.clearQueryBusqueda();
        co_return;
    }
    // The text goes on untrimmed; renderBody trims it when it tests for an empty query.
    s_.catalogo.setQueryBusqueda(text);
}

// Returns true once the PIN was accepted and the employee logged out. A missing business, a failed
// call and a refused PIN all return false, and onSearchChanged then clears the digits in the same
// way.
QCoro::Task<bool> AutoservicioScreen::intentarSalirConPin(QString pin) {
    QPointer<AutoservicioScreen> self(this);
    const std::optional<QString> negocio = s_.profile.idNegocioActivo();
    if (!negocio || negocio->isEmpty()) co_return false;
    std::optional<QString> nombre;
    try {
        nombre = co_await s_.ventasRepository.verificarPinAutorizacion(*negocio, pin);
    } catch (...) {
        co_return false;  // outside working hours or unreachable: treated as any other text
    }
    // self is tested first, because the wait may have outlived the screen; a result without a name
    // means that the PIN was refused.
    if (!self || !nombre) co_return false;
    // The PIN, the query and the cart are cleared before the logout, so nothing of this customer's
    // order waits on it. The screen may go away during that last wait, and no member is used after
    // it.
    search_->replaceText(QString());
    s_.catalogo.clearQueryBusqueda();
    s_.cart.clear();
    co_await s_.empleados.logoutEmpleado();
    co_return true;
}

// Loads the open order into the cart together with its id, table, customer and extra charge, so
// that saving can write those fields back instead of losing them. The lines are rebuilt against
// the products the catalogue has at this moment.
void AutoservicioScreen::pedirAlgoMas(const Venta& venta) {
    CartProvider::CargaVenta carga;
    carga.items = AutoservicioReglas::lineasDeVenta(venta, s_.catalogo.productos());
    carga.idVenta = venta.idVenta;
    carga.folio = venta.folio;
    // An order saved without its table's name takes the one in the cart. It is the same table,
    // since cuentaActiva matched the order by the cart's table id.
    carga.mesa = venta.nombreMesa ? venta.nombreMesa : s_.cart.state().mesa;
    carga.mesaId = venta.idMesa;
    carga.clienteId = venta.idCliente;
    carga.clienteNombre = venta.nombreClienteMostrador;
    carga.cargoExtra = venta.cargoExtra;
    carga.cargoExtraPorcentaje = venta.cargoExtraPorcentaje;
    carga.cargoExtraConcepto = venta.cargoExtraConcepto;
    s_.cart.cargarDesdeVenta(carga);
}

// Gathers pointers to the services the cart sheet works with. They are borrowed, so the services
// must live as long as the sheet uses them.
AutoservicioCartSheet::Fuentes AutoservicioScreen::fuentesCarrito() const {
    AutoservicioCartSheet::Fuentes f;
    f.cart = &s_.cart;
    f.catalogo = &s_.catalogo;
    f.ventas = &s_.ventas;
    f.empleados = &s_.empleados;
    f.profile = &s_.profile;
    // A printing setup stored in impresion_ takes precedence; without one it is built from the
    // printers provider on each call.
    f.impresion = impresion_ ? *impresion_ : AutoservicioCartSheet::Impresion::de(s_.printers);
    return f;
}

QCoro::Task<> AutoservicioScreen::abrirCarrito() {
    AutoservicioCartSheet::Fuentes f = fuentesCarrito();
    co_await AutoservicioCartSheet::show(this, std::move(f));
}

// Centres the bar at the bottom with a margin of m, at most 720 px wide. On a page 1000 px wide,
// where the margins leave more than that, it starts at (1000 - 720) / 2 = 140.
void AutoservicioScreen::placeCartBar() {
    const int h = cartBar_->sizeHint().height();
    const int m = AppTheme::kSpaceM;
    const int w = std::min(width() - 2 * m, 720);
    cartBar_->setGeometry((width() - w) / 2, height() - h - m, w, h);
    // The bar overlaps the body, so it is raised above its siblings to stay visible and to receive
    // the clicks.
    cartBar_->raise();
}

// Repositions the bar and shortens both header texts again from their full versions, so that a
// wider page brings back the words that were cut.
void AutoservicioScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCartBar();
    title_->setText(title_->fontMetrics().elidedText(titleFull_, Qt::ElideRight, std::max(40, title_->width())));
    caption_->setText(caption_->fontMetrics().elidedText(captionFull_, Qt::ElideRight, std::max(40, caption_->width())));
}
