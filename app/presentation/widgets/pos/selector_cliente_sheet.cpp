/*
 * Lets the user find or create a ticket's customer, with the widgets only passing input to the
 * provider and drawing its state. Phone edits and the footer buttons call the provider, its
 * changed signal leads to render, and a state marked cerrado makes render finish the sheet. The
 * static show gathers the collaborators from the container and the session, waits for the sheet to
 * close and then opens the vehicle selector if the sheet asked for it.
 */
#include "presentation/widgets/pos/selector_cliente_sheet.h"

#include "core/config/env_config.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "data/services/geocoding_service.h"
#include "data/services/web_map_picker_service.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/widgets/pos/selector_cliente/cliente_direcciones_list.h"
#include "presentation/widgets/pos/selector_cliente/cliente_nuevo_form.h"
#include "presentation/widgets/pos/selector_cliente/cliente_search_bar.h"
#include "presentation/widgets/pos/selector_vehiculo_modal.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

SelectorClienteSheet::SelectorClienteSheet(std::unique_ptr<ClientesRepository> clientes, CartProvider* cart,
                                           std::optional<SelectorClienteNegocio> negocio,
                                           SelectorClienteProvider::Geocodificar geocodificar,
                                           SelectorClienteProvider::ElegirEnMapa elegirEnMapa, QWidget* parent)
    : AdaptiveContent(parent), clientes_(std::move(clientes)) {
    setObjectName(u"SelectorClienteSheet"_s);
    // Built on *clientes_, so the repository must exist first and outlive it. The order of the two
    // members in the class sees to both, as members are destroyed in reverse.
    provider_ = std::make_unique<SelectorClienteProvider>(*clientes_, cart, std::move(negocio), std::move(geocodificar),
                                                          std::move(elegirEnMapa));
    // Taller content scrolls: the scroll area takes the stretch, while the header and the footer
    // stay in place.
    setMaximumHeight(750);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    auto* header = new QHBoxLayout;
    auto* titulo = new QLabel(u"Cliente para domicilio"_s, this);
    titulo->setProperty("role", u"title"_s);
    header->addWidget(titulo, 1);
    auto* cerrar = new QPushButton(this);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kPrimaryBlue), 18));
    cerrar->setIconSize(QSize(18, 18));
    UiEstilo::variante(cerrar, UiEstilo::Variante::text);
    // Closes with 0, without a completed choice; render closes with 1 once the provider reports
    // the end.
    connect(cerrar, &QPushButton::clicked, this, [this] { finish(0); });
    header->addWidget(cerrar);
    col->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* contenido = new QWidget(scroll);
    body_ = new QVBoxLayout(contenido);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(AppTheme::kSpaceM);
    busqueda_ = new ClienteSearchBar(contenido);
    connect(busqueda_, &ClienteSearchBar::telefonoCambiado, provider_.get(), &SelectorClienteProvider::telefonoCambiado);
    body_->addWidget(busqueda_);
    // Created before the list because the list receives it, though it is laid out below. render
    // brings it back to this column if it has been moved to another parent.
    form_ = new ClienteNuevoForm(*provider_, contenido);
    lista_ = new ClienteDireccionesList(*provider_, form_, contenido);
    body_->addWidget(lista_);
    body_->addWidget(form_);
    error_ = new UiAviso(UiEstilo::Tono::danger, contenido);
    error_->setObjectName(u"errorBanner"_s);
    body_->addWidget(error_);
    body_->addStretch(1);
    scroll->setWidget(contenido);
    col->addWidget(scroll, 1);

    pie_ = new QWidget(this);
    auto* pc = new QVBoxLayout(pie_);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->setSpacing(AppTheme::kSpaceS);
    principal_ = new QPushButton(pie_);
    principal_->setObjectName(u"guardar"_s);
    principal_->setFixedHeight(52);
    // The flag tells the two buttons apart: false saves with the address, true identifies the
    // customer without one.
    connect(principal_, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        provider_->guardar(false);
    });
    secundario_ = new QPushButton(pie_);
    secundario_->setObjectName(u"soloIdentificar"_s);
    UiEstilo::variante(secundario_, UiEstilo::Variante::secondary);
    UiEstilo::tamano(secundario_, UiEstilo::Tamano::small);
    secundario_->setFixedHeight(48);
    connect(secundario_, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        provider_->guardar(true);
    });
    // Long texts elide instead of widening a phone's sheet.
    for (QPushButton* b : {principal_, secundario_}) b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pc->addWidget(principal_);
    pc->addWidget(secundario_);
    col->addWidget(pie_);

    // Connected before abrir, so changes made while the provider starts up are drawn. The render
    // below sets the first visibility of each part, which would otherwise all show at once.
    connect(provider_.get(), &SelectorClienteProvider::changed, this, &SelectorClienteSheet::render);
    connect(provider_.get(), &SelectorClienteProvider::abrirSelectorVehiculo, this,
            &SelectorClienteSheet::vehiculoPendiente);
    render();
    busqueda_->campo()->setFocus();
    provider_->abrir();
}

// Ends a map pick that is still open when the sheet goes. The body of a destructor runs before the
// members are destroyed, so provider_ still exists at this point.
SelectorClienteSheet::~SelectorClienteSheet() { WebMapPickerService::cancel(); }

// Redraws the whole sheet from the state, so it can run any number of times and in any order of
// changes.
void SelectorClienteSheet::render() {
    const SelectorClienteState& s = provider_->state();
    if (s.cerrado) {
        // changed can fire again after the end, and the sheet must finish only once.
        if (!isFinished()) finish(1);
        return;
    }
    busqueda_->mostrar(s.telefono, s.buscando);
    // While a search runs neither of these two holds; afterwards at most one does, as one needs a
    // customer and the other needs none.
    const bool conCliente = !s.buscando && s.cliente.has_value();
    const bool nuevo = !s.buscando && !s.cliente && s.mostrarFormulario;
    lista_->setVisible(conCliente);
    if (conCliente) {
        lista_->mostrar(s);
    } else if (nuevo && form_->parentWidget() != body_->parentWidget()) {
        // Puts the form back where the constructor had it, just above the error. Changing a
        // widget's parent hides it, which is why setVisible comes later.
        form_->setParent(body_->parentWidget());
        body_->insertWidget(body_->indexOf(error_), form_);
    }
    // For a known customer the form appears only when an address is being added or edited; for a
    // new phone it is the main content.
    const bool formVisible = (conCliente && (s.mostrarFormulario || s.editando)) || nuevo;
    form_->setVisible(formVisible);
    if (formVisible) form_->mostrar(s, nuevo, nuevo);
    error_->setVisible(s.error.has_value());
    error_->setText(s.error.value_or(QString()));

    // Picking among saved addresses needs no footer, so it shows only along with something to
    // save.
    const bool pie = !s.buscando && (s.mostrarFormulario || s.editando);
    pie_->setVisible(pie);
    principal_->setEnabled(!s.guardando);
    // The order matters: saving hides the other cases, and editing comes before the test for a
    // customer. A known customer with a new address reaches the last text.
    principal_->setText(s.guardando  ? u"Guardando…"_s
                        : s.editando ? u"Actualizar dirección y asignar"_s
                        : !s.cliente ? u"Crear cliente y asignar"_s
                                     : u"Guardar dirección"_s);
    // Correcting an address has no variant without an address, so only the main button is left.
    secundario_->setVisible(!s.editando);
    secundario_->setEnabled(!s.guardando);
    secundario_->setText(!s.cliente ? u"Solo registrar e identificar (sin dirección)"_s
                                    : u"Solo identificar (sin dirección)"_s);
}

// Without a client in the session it returns at once and nothing opens.
QCoro::Task<> SelectorClienteSheet::show(QWidget* context, AppContainer& container) {
    backendkit::BackendClient* client = SessionRoutes::session().client;
    if (!client) co_return;
    // The cart is optional here: find is asked first, and the sheet gets null when there is none.
    CartProvider* cart = container.find<CartProvider>() ? &container.get<CartProvider>() : nullptr;
    // Stays empty when there is no business provider or it has no business loaded yet.
    std::optional<SelectorClienteNegocio> negocio;
    if (container.find<NegocioProvider>())
        if (const std::optional<Negocio>& n = container.get<NegocioProvider>().negocio())
            negocio = SelectorClienteNegocio{n->id, n->nombre, n->latitud, n->longitud};
    GeocodingService* geocoding = &SessionRoutes::geocoding();
    // The pick's page in the external browser, fed by its own loopback server.
    WebMapPickerServidor::Recursos recursos;
    recursos.teselas = SessionRoutes::tileUrlTemplate();
    recursos.geocodificador = geocoding->settings().nominatimBase.toString();
    if (const EnvConfig* config = EnvConfig::current())
        if (const auto v = config->nonBlank(u"MAP_LIBRARY_BASE"_s)) recursos.bibliotecaMapa = *v;
    // Done on each opening and before the sheet exists, so that pickLocation, handed over below,
    // already has its presenter.
    WebMapPickerService::configurar(geocoding, WebMapPickerService::navegadorExterno(geocoding, recursos));
    auto* sheet = new SelectorClienteSheet(
        std::make_unique<SupabaseClientesRepository>(*client), cart, std::move(negocio),
        [geocoding](double lat, double lng) { return geocoding->reverseGeocode(lat, lng); },
        &WebMapPickerService::pickLocation);
    // Holds the vehicle request outside the sheet, because it is read after the sheet has closed
    // and may be gone. The shared pointer keeps it alive for both the slot and this coroutine.
    auto vehiculo = std::make_shared<std::optional<std::pair<QString, QString>>>();
    connect(sheet, &SelectorClienteSheet::vehiculoPendiente, sheet,
            [vehiculo](QString id, QString tel) { vehiculo->emplace(std::move(id), std::move(tel)); });
    // The window stands in for the context, which can vanish during the wait; the guarded pointer
    // tells whether the window itself is still there.
    QPointer<QWidget> raiz(context ? context->window() : nullptr);
    AdaptiveOptions o;
    o.dialogMaxWidth = 560;
    co_await presentAdaptive(context, sheet, o);
    // Opened only after the first sheet has closed, so the two do not stack.
    if (*vehiculo && raiz)
        co_await SelectorVehiculoModal::show(raiz, container, (*vehiculo)->first, (*vehiculo)->second);
}
