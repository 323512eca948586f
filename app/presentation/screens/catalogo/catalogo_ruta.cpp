/*
 * Connects the catalogue list to the rest of the app: its signals become pages, sheets and dialogs
 * on the navigator, and module switches and today's figures flow back into it. The route object is
 * a child of the list, so the two end together. Its openers are coroutines that may resume after
 * that, which is why they hold a QPointer to the route and test it before touching members.
 * Today's sales are read once at construction and kept, then combined again with the products
 * whenever the catalogue changes.
 */
#include "presentation/screens/catalogo/catalogo_ruta.h"

#include "core/platform/image_picker.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>

#include "core/di/app_container.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/providers/catalogo/cifras_hoy.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/shell/shell_routes.h"
#include "core/services/r2_storage_service.h"
#include "domain/repositories/catalogo_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/catalogo/catalogo_lista_screen.h"
#include "presentation/screens/catalogo/categoria_sheet.h"
#include "presentation/screens/catalogo/informe_stock_dialog.h"
#include "presentation/screens/catalogo/producto_form_screen.h"
#include "presentation/screens/catalogo/producto_preview_sheet.h"
#include "presentation/widgets/barcode_scanner_screen.h"

namespace {

// Catalogue pictures are taken at most 1024 × 1024, quality 85.
constexpr ImagePicker::Opciones kImagenCatalogo{85, 1024};

// A scanned code opens its product; the list shows the miss itself.
QCoro::Task<> escanearYBuscar(QPointer<CatalogoListaScreen> lista) {
    // The list may be closed while the scanner is open, so its pointer is tested again after the
    // wait. A cancelled or blank scan ends quietly.
    const std::optional<QString> codigo = co_await BarcodeScannerScreen::scan(lista);
    if (!lista || !codigo || codigo->trimmed().isEmpty()) co_return;
    lista->buscarPorCodigo(*codigo);
}

}  // namespace

// Returns only the list; the route needs no owner besides it, because its constructor makes it the
// list's child. The business id is taken from the catalogue state at this moment, or is empty when
// there is none.
CatalogoListaScreen* CatalogoRuta::crear(AppContainer& container, QWidget* parent) {
    auto& catalogo = container.get<CatalogoProvider>();
    auto* lista = new CatalogoListaScreen(catalogo, container.get<ModificadoresProvider>(),
                                          catalogo.state().idNegocio.value_or(QString()), parent);
    new CatalogoRuta(container, lista);
    return lista;
}

// Slots start the coroutines and drop the task, since a signal has nobody to wait for the result.
// Arguments are moved into the coroutine's own parameters, because it can go on long after the
// slot has returned.
CatalogoRuta::CatalogoRuta(AppContainer& container, CatalogoListaScreen* lista)
    : QObject(lista), container_(container), lista_(lista) {
    connect(lista, &CatalogoListaScreen::abrirProducto, this,
            [this](std::optional<Producto> p, QString tipo) { (void)abrirProducto(std::move(p), std::move(tipo)); });
    connect(lista, &CatalogoListaScreen::abrirCategoria, this,
            [this](std::optional<QString> id) { (void)abrirCategoria(std::move(id)); });
    connect(lista, &CatalogoListaScreen::abrirInformeStock, this, [this] { (void)abrirInformeStock(); });
    connect(lista, &CatalogoListaScreen::volver, this, [lista] { Navigator::navigatorKey()->popPage(lista); });
    connect(lista, &CatalogoListaScreen::abrirMenu, this, [] {
        // The drawer lives on the home screen under the pushed pages.
        Navigator* nav = Navigator::navigatorKey();
        // The first route may be the home screen itself or a page that contains it, so both are
        // tried. Without one the list stays open and nothing happens.
        QWidget* primera = nav ? nav->firstRoute() : nullptr;
        HomeScreen* home = primera ? qobject_cast<HomeScreen*>(primera) : nullptr;
        if (!home && primera) home = primera->findChild<HomeScreen*>();
        if (!home) return;
        // The pages above are popped first; the drawer would otherwise open underneath them.
        nav->popToFirst();
        home->openDrawer();
    });
    connect(lista, &CatalogoListaScreen::escanearCodigo, this, [lista] { (void)escanearYBuscar(lista); });
    // The business id carried by the signal is not used here: the screen is created by its route
    // name alone.
    connect(lista, &CatalogoListaScreen::abrirAsistenteStock, this, [](const QString&) {
        if (Navigator* nav = Navigator::navigatorKey()) nav->push(ShellRoutes::create(QStringLiteral("AIChatStockScreen")));
    });
    // The modules provider is optional; without it the list keeps its default switches. `changed`
    // reports later changes only, so the present values are also applied once by hand.
    if (container_.has<ModulosProvider>()) {
        connect(&container_.get<ModulosProvider>(), &ModulosProvider::changed, this, [this] {
            if (lista_) lista_->setModulos(modulos());
        });
        lista->setModulos(modulos());
    }
    // Sales and catalogue can arrive in either order. A catalogue change before the sales are in
    // does nothing in mostrarCifras(), and one after them recalculates the figure with the new
    // products.
    connect(&container_.get<CatalogoProvider>(), &CatalogoProvider::changed, this, &CatalogoRuta::mostrarCifras);
    (void)cargarCifras();
}

// Copies the three switches the catalogue screens use, or returns the defaults when there is no
// modules provider.
ModulosCatalogo CatalogoRuta::modulos() const {
    if (!container_.has<ModulosProvider>()) return {};
    const ConfiguracionModulos& m = container_.get<ModulosProvider>().config();
    return ModulosCatalogo{.modificadores = m.modificadores, .codigoBarras = m.codigoBarras,
                           .controlInventario = m.controlInventario};
}

// Reads the day's sales and appointments once and stores them for mostrarCifras(). A failure is
// logged and leaves the cards as they are, because these figures are an extra on the page.
QCoro::Task<> CatalogoRuta::cargarCifras() {
    const QString negocio = idNegocio();
    if (negocio.isEmpty() || !container_.has<VentasRepository>()) co_return;
    QPointer<CatalogoRuta> self(this);
    // Fixed before the wait, so the data and the stored day still belong together if midnight
    // passes during the read.
    const QDate hoy = Clock::now().date();
    CifrasHoy::DatosDelDia dia;
    try {
        dia = co_await CifrasHoy::cargarDia(container_.get<VentasRepository>(), negocio, hoy);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[CatalogoRuta] no se pudieron leer las cifras del día:" << errorText(e);
        co_return;
    }
    // The route is tested first, as idNegocio() reads its members. If the business went from A to
    // B during the read, A's figures are dropped instead of being shown under B.
    if (!self || idNegocio() != negocio) co_return;
    ventasHoy_ = std::move(dia.ventas);
    citasHoy_ = dia.citas;
    // Must be set before mostrarCifras(), which calculates with it.
    dia_ = hoy;
    mostrarCifras();
}

// An unset ventasHoy_ means the day has not been read yet, which differs from a day without sales.
// Only the top figure depends on the products; the appointment count is passed on as it was read.
void CatalogoRuta::mostrarCifras() {
    if (!lista_ || !ventasHoy_) return;
    const CifrasHoy cifras = CifrasHoy::calcular(*ventasHoy_, container_.get<CatalogoProvider>().productos(), dia_);
    lista_->setCifrasHoy(cifras.topHoy, citasHoy_);
}

QString CatalogoRuta::idNegocio() const {
    return container_.get<CatalogoProvider>().state().idNegocio.value_or(QString());
}

// Prefers the loaded business when its name is not empty. Failing that, the profile's branches and
// active business id go to the report dialog's own rule for choosing a name.
QString CatalogoRuta::nombreNegocio() const {
    if (container_.has<NegocioProvider>())
        if (const auto& negocio = container_.get<NegocioProvider>().negocio(); negocio && !negocio->nombre.isEmpty())
            return negocio->nombre;
    QList<QPair<QString, QString>> sucursales;
    std::optional<QString> activo;
    if (container_.has<ProfileProvider>()) {
        const ProfileProvider& perfil = container_.get<ProfileProvider>();
        for (const Negocio& n : perfil.state().sucursales) sucursales.append({n.id, n.nombre});
        activo = perfil.idNegocioActivo();
    }
    return InformeStockDialog::nombreNegocioPara(sucursales, activo, std::nullopt);
}

// Opens the product form, filled from `producto` when editing or blank with `tipoInicial` when
// creating, and waits until the page closes. The form's outcome then decides whether the list
// reloads.
QCoro::Task<> CatalogoRuta::abrirProducto(std::optional<Producto> producto, QString tipoInicial) {
    QPointer<CatalogoRuta> self(this);
    auto& catalogo = container_.get<CatalogoProvider>();
    auto& modificadores = container_.get<ModificadoresProvider>();
    const QString negocio = idNegocio();
    auto* form = new ProductoFormProvider(container_.get<CatalogoRepository>(), container_.get<R2StorageService>(),
                                          [](FuenteImagen f) {
                                              return ImagePicker::pickImage(f == FuenteImagen::camara, kImagenCatalogo);
                                          });
    if (producto) form->loadProducto(*producto);
    else form->initNuevo(negocio, tipoInicial);
    auto* pantalla = new ProductoFormScreen(*form, catalogo, modificadores, producto.has_value(), negocio);
    pantalla->setModulos(modulos());
    // The switches are followed while the form is open.
    if (container_.has<ModulosProvider>())
        connect(&container_.get<ModulosProvider>(), &ModulosProvider::changed, pantalla,
                [self, pantalla] {
                    if (self) pantalla->setModulos(self->modulos());
                });
    form->setParent(pantalla);  // the page owns its form state
    QPointer<ProductoFormScreen> guardPantalla(pantalla);
    // The flag given to popPage() is the result that the pushForResult() below waits for.
    connect(pantalla, &ProductoFormScreen::cerrado, pantalla, [pantalla](bool guardado) {
        Navigator::navigatorKey()->popPage(pantalla, guardado);
    });
    // The form is captured as a pointer owned by the page, and `modificadores` refers to the
    // container's object rather than a local, so both captures remain usable after this coroutine
    // has finished.
    connect(pantalla, &ProductoFormScreen::vistaPreviaPedida, pantalla, [form, &modificadores, pantalla] {
        (void)Navigator::navigatorKey()->showDialog(new ProductoPreviewSheet(*form, modificadores, pantalla->window()));
    });
    const QVariant guardado = co_await Navigator::navigatorKey()->pushForResult(pantalla);
    // Route and list may both be gone once the page closes. A result without a value converts to
    // false and causes no reload.
    if (!self || !lista_) co_return;
    lista_->formularioCerrado(guardado.toBool());
}

QCoro::Task<> CatalogoRuta::abrirCategoria(std::optional<QString> idCategoria) {
    QPointer<CatalogoRuta> self(this);
    auto& catalogo = container_.get<CatalogoProvider>();
    // Holds a copy, so the sheet does not depend on the provider's list staying unchanged while it
    // is open. It stays empty for a new category and also when the id is not found.
    std::optional<Categoria> existente;
    if (idCategoria)
        for (const Categoria& c : catalogo.categorias())
            if (c.idCategoria == *idCategoria) existente = c;
    auto* sheet = new CategoriaSheet(catalogo, container_.get<R2StorageService>(), idNegocio(), existente,
                                     [](bool camara) { return ImagePicker::pickImage(camara, kImagenCatalogo); },
                                     lista_ ? lista_->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(sheet);
    if (!self) co_return;
}

// Picks the name printed as the report's author: the active employee if named, then the profile,
// then an empty string.
QString CatalogoRuta::generadoPor() const {
    if (container_.has<ActiveEmpleadoProvider>())
        if (const auto& empleado = container_.get<ActiveEmpleadoProvider>().empleadoActivo(); empleado && !empleado->nombre.isEmpty())
            return empleado->nombre;
    if (container_.has<ProfileProvider>())
        if (const auto& perfil = container_.get<ProfileProvider>().profile()) return perfil->nombre;
    return {};
}

// Both names are worked out before the dialog opens, so a change of employee or business while it
// is showing does not alter them.
QCoro::Task<> CatalogoRuta::abrirInformeStock() {
    QPointer<CatalogoRuta> self(this);
    auto* dialogo = new InformeStockDialog(container_.get<CatalogoProvider>(), nombreNegocio(), generadoPor(),
                                           lista_ ? lista_->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (!self) co_return;
}
