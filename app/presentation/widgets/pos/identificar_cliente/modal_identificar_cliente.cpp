/*
 * Builds the customer identification dialog and keeps it in step with IdentificarClienteProvider.
 * User actions go to the provider, its changed signal triggers render, and render writes the state
 * back into the widgets. The vehicle and address text fields sit outside that loop: their text
 * stays in the widgets until confirmar collects it. show creates and sizes the dialog, waits for
 * the navigator to close it and then reads resultado_, which is filled only by a successful
 * confirmar, so the other ways out yield an empty result.
 */
#include "presentation/widgets/pos/identificar_cliente/modal_identificar_cliente.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/services/r2_storage_service.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "data/repositories/supabase_clientes_repository.h"
#include "data/repositories/vehiculos_repository_impl.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/identificar_cliente/modal_direccion_selector_section.h"
#include "presentation/widgets/pos/identificar_cliente/modal_vehiculo_selector_section.h"

using namespace Qt::StringLiterals;

ModalIdentificarCliente::ModalIdentificarCliente(AppContainer& container, backendkit::BackendClient& client,
                                                 Opciones opciones, QWidget* parent)
    : QDialog(parent), container_(container), opciones_(std::move(opciones)) {
    setObjectName(u"ModalIdentificarCliente"_s);
    setWindowTitle(u"Identificar cliente"_s);
    setMaximumWidth(520);
    setMinimumWidth(300);
    // The repositories must exist before the provider, which is given references to them. They are
    // also declared before it in the class, so on destruction the provider goes first and its
    // references do not outlive their targets.
    clientes_ = std::make_unique<SupabaseClientesRepository>(client);
    vehiculos_ = std::make_unique<VehiculosRepositoryImpl>(client);
    // The cart is optional: it is looked up first and passed as null when the container has none.
    // The other providers are fetched without such a test, so they must be registered before this
    // dialog is built.
    CartProvider* cart = container.find<CartProvider>() ? &container.get<CartProvider>() : nullptr;
    const std::optional<Negocio>& negocio = container.get<NegocioProvider>().negocio();
    R2StorageService* storage = &container.get<R2StorageService>();
    // The business id is copied here, so a dialog that is already open keeps the id it started
    // with, or none. The upload callback captures the storage service itself and not the dialog.
    provider_ = std::make_unique<IdentificarClienteProvider>(
        *clientes_, *vehiculos_, cart, negocio ? std::optional<QString>(negocio->id) : std::nullopt,
        IdentificarClienteOpciones{opciones_.actualizarCartProvider, opciones_.forzarAutolavado, opciones_.pedirDireccion},
        [storage](QByteArray bytes, QString tipo, QString clave) { return storage->uploadBytes(bytes, tipo, clave); });
    // The role is read once, at construction; render uses it to decide whether the debt amount may
    // be shown.
    esMesero_ = ActingRole::esMesero(
        ActingRole::of(container.get<ActiveEmpleadoProvider>(), container.get<ProfileProvider>()));

    const AppTheme& t = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceL);
    outer->setSpacing(AppTheme::kSpaceM);

    // Header.
    auto* header = new QHBoxLayout;
    auto* icono = new QLabel(AppIcons::user(), this);
    icono->setFont(t.font(22));
    header->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    titulo_ = new QLabel(this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setProperty("role", u"title"_s);
    auto* subtitulo = new QLabel(opciones_.subtitulo.value_or(u"Busca por teléfono para consultar deuda o captura rápida"_s), this);
    subtitulo->setProperty("role", u"muted"_s);
    subtitulo->setWordWrap(true);
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo);
    header->addLayout(textos, 1);
    auto* cerrar = new QPushButton(AppIcons::close(), this);
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setProperty("variant", u"text"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(cerrar, 0, Qt::AlignTop);
    outer->addLayout(header);

    // Only the body scrolls. The header and footer are laid out outside this area, so the close
    // and confirm buttons stay reachable when the content is taller than the window.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body_ = body;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // Phone.
    col->addWidget(IdentificarClientePiezas::etiqueta(u"Número de teléfono (10 dígitos)"_s, body));
    auto* telRow = new QHBoxLayout;
    telefono_ = IdentificarClientePiezas::campo(body, u"telefono"_s, u"Ej. 5512345678"_s);
    telefono_->setMaxLength(10);
    // The pattern accepts zero to ten digits, so a half-typed number is valid and the field can
    // still be emptied.
    telefono_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), telefono_));
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    telRow->addWidget(telefono_, 1);
    buscando_ = new QLabel(u"Buscando…"_s, body);
    buscando_->setObjectName(u"buscando"_s);
    buscando_->setProperty("role", u"muted"_s);
    telRow->addWidget(buscando_);
    limpiar_ = new QPushButton(body);
    limpiar_->setObjectName(u"limpiarTelefono"_s);
    limpiar_->setToolTip(u"Limpiar"_s);
    limpiar_->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kPrimaryBlue), 18));
    limpiar_->setIconSize(QSize(18, 18));
    UiEstilo::variante(limpiar_, UiEstilo::Variante::text);
    telRow->addWidget(limpiar_);
    col->addLayout(telRow);
    // textChanged is used here because it also fires for clear(), which the clear button relies
    // on. The comparison drops text the provider already holds, so only a real change starts a new
    // lookup.
    connect(telefono_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (texto != provider_->state().telefono) provider_->telefonoCambiado(texto);
    });
    connect(limpiar_, &QPushButton::clicked, this, [this] { telefono_->clear(); });

    // Debt banner.
    bannerDeuda_ = new UiSuperficie(QColor::fromRgba(AppPalette::kRed100), QColor::fromRgba(AppPalette::kRed300),
                                    AppTokens::kRadiusM, body);
    bannerDeuda_->setObjectName(u"bannerDeuda"_s);
    auto* br = new QHBoxLayout(bannerDeuda_);
    auto* bt = new QVBoxLayout;
    auto* cabezaDeuda = new QHBoxLayout;
    cabezaDeuda->setSpacing(AppTokens::kSpaceS);
    auto* alerta = new UiIcono(AppGlyphs::warning(), 14, bannerDeuda_);
    alerta->setColor(QColor::fromRgba(AppPalette::kRed700));
    cabezaDeuda->addWidget(alerta);
    auto* aviso = new QLabel(u"DEUDA DE CRÉDITO PENDIENTE"_s, bannerDeuda_);
    aviso->setWordWrap(true);
    aviso->setFont(t.font(12, QFont::Bold));
    UiEstilo::colorTexto(aviso, QColor::fromRgba(AppPalette::kRed700));
    cabezaDeuda->addWidget(aviso, 1);
    montoDeuda_ = new QLabel(bannerDeuda_);
    montoDeuda_->setObjectName(u"montoDeuda"_s);
    montoDeuda_->setFont(t.font(18, QFont::Bold));
    UiEstilo::colorTexto(montoDeuda_, QColor::fromRgba(AppPalette::kRed700));
    bt->addLayout(cabezaDeuda);
    bt->addWidget(montoDeuda_);
    br->addLayout(bt, 1);
    auto* detalles = new QPushButton(u"Ver detalles"_s, bannerDeuda_);
    UiEstilo::variante(detalles, UiEstilo::Variante::danger);
    connect(detalles, &QPushButton::clicked, this, &ModalIdentificarCliente::verDetalles);
    br->addWidget(detalles);
    col->addWidget(bannerDeuda_);

    // Registered line.
    registrado_ = new QWidget(body);
    registrado_->setObjectName(u"clienteRegistrado"_s);
    auto* rr = new QHBoxLayout(registrado_);
    rr->setContentsMargins(0, 0, 0, 0);
    auto* palomita = new UiIcono(AppGlyphs::check(), 14, registrado_);
    palomita->setColor(QColor::fromRgba(AppTheme::kSuccess));
    rr->addWidget(palomita);
    auto* ok = new QLabel(u"Cliente registrado · Sin deuda de crédito pendiente"_s, registrado_);
    UiEstilo::colorTexto(ok, QColor::fromRgba(AppTheme::kSuccess));
    ok->setWordWrap(true);
    rr->addWidget(ok, 1);
    puntos_ = new QLabel(registrado_);
    puntos_->setObjectName(u"puntos"_s);
    puntos_->setFont(t.font(12, QFont::Bold));
    rr->addWidget(puntos_);
    auto* vencidos = new UiPildora(QString(), QColor::fromRgba(AppPalette::kRed700), registrado_);
    vencidos->setOpacidadFondo(0.12);
    // Only the pill's inner label is kept; render reaches the widget around it through
    // parentWidget().
    vencidos_ = vencidos->etiqueta();
    vencidos_->setObjectName(u"puntosVencidos"_s);
    rr->addWidget(vencidos);
    col->addWidget(registrado_);

    auto* divisor = new QLabel(u"Datos del cliente"_s, body);
    divisor->setProperty("role", u"caption"_s);
    col->addWidget(divisor);
    col->addWidget(IdentificarClientePiezas::etiqueta(u"Nombre del cliente / comensal"_s, body));
    nombre_ = IdentificarClientePiezas::campo(body, u"nombre"_s, u"Ej. Juan Pérez"_s);
    col->addWidget(nombre_);
    // textEdited fires for typing but not for setText, so a name filled in by render is not
    // reported back as the user's own.
    connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& texto) { provider_->setNombre(texto); });

    vehiculo_ = new ModalVehiculoSelectorSection(body);
    col->addWidget(vehiculo_);
    // The two sections hold no pointer to the provider. Each choice comes out as a signal and is
    // forwarded here, and it becomes visible when the provider's new state is rendered.
    connect(vehiculo_, &ModalVehiculoSelectorSection::vehiculoElegido, this,
            [this](std::optional<ClienteVehiculo> v) { provider_->elegirVehiculo(std::move(v)); });
    connect(vehiculo_, &ModalVehiculoSelectorSection::formularioMostrado, this,
            [this](bool m) { provider_->mostrarFormularioVehiculo(m); });
    connect(vehiculo_, &ModalVehiculoSelectorSection::tipoElegido, this,
            [this](const QString& k) { provider_->setTipoTamano(k); });
    connect(vehiculo_, &ModalVehiculoSelectorSection::tapetesCambiados, this,
            [this](int n) { provider_->setNumeroTapetes(n); });
    connect(vehiculo_, &ModalVehiculoSelectorSection::fotoElegida, this,
            [this](std::optional<QString> r) { provider_->setFotoVehiculo(std::move(r)); });
    direccion_ = new ModalDireccionSelectorSection(body);
    col->addWidget(direccion_);
    connect(direccion_, &ModalDireccionSelectorSection::direccionElegida, this,
            [this](std::optional<DireccionCliente> d) { provider_->elegirDireccion(std::move(d)); });
    connect(direccion_, &ModalDireccionSelectorSection::formularioMostrado, this,
            [this](bool m) { provider_->mostrarFormularioDireccion(m); });

    error_ = new UiAviso(UiEstilo::Tono::danger, body);
    error_->setObjectName(u"errorTexto"_s);
    col->addWidget(error_);
    col->addStretch(1);

    // Footer.
    auto* footer = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    UiEstilo::variante(cancelar, UiEstilo::Variante::secondary);
    cancelar->setMinimumHeight(46);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    confirmar_ = new QPushButton(this);
    confirmar_->setObjectName(u"confirmar"_s);
    confirmar_->setMinimumHeight(46);
    UiEstilo::compacto(confirmar_);
    // The returned task is dropped, so nothing waits for the save; confirmar carries on by itself
    // and has to check that the dialog still exists.
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    footer->addWidget(cancelar, 1);
    footer->addWidget(confirmar_, 2);
    outer->addLayout(footer);

    // The first render is called by hand because no change has been signalled yet. It gives the
    // title and confirm button their text and hides the banners that have no data.
    connect(provider_.get(), &IdentificarClienteProvider::changed, this, &ModalIdentificarCliente::render);
    render();
    QPointer<ModalIdentificarCliente> self(this);
    // Deferred to the next pass of the event loop: by then the constructor has returned and show
    // has already sized the dialog and handed it to the navigator.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->provider_->abrir();
        self->telefono_->setFocus();
    });
}

// Defined here and not in the header, where the repositories are only forward declared; unique_ptr
// needs their complete types to delete them.
ModalIdentificarCliente::~ModalIdentificarCliente() = default;

// Rewrites the widgets from the whole state each time, so it can run after any change and in any
// order of changes.
void ModalIdentificarCliente::render() {
    const IdentificarClienteState& s = provider_->state();
    const bool direccion = provider_->seccionDireccion();
    titulo_->setText(opciones_.titulo.value_or(direccion ? u"Cliente para domicilio"_s : u"Identificar cliente"_s));
    // Writing only on a difference keeps the cursor in place while the user types, since setText
    // moves it to the end. The blocker matters when the state holds more than ten characters: the
    // field would cut the text, and the shortened value would otherwise go back to the provider as
    // a new phone.
    if (telefono_->text() != s.telefono) {
        const QSignalBlocker b(telefono_);
        telefono_->setText(s.telefono);
    }
    if (nombre_->text() != s.nombre) nombre_->setText(s.nombre);
    buscando_->setVisible(s.buscando);
    limpiar_->setVisible(!s.buscando && !telefono_->text().isEmpty());
    // A waiter does not get the debt banner. For others, a total of 0.01 or less counts as
    // settled, so rounding leftovers do not raise it: 0.01 stays hidden and 0.02 shows.
    const bool deuda = !esMesero_ && s.deudaCliente && s.deudaCliente->totalDeuda > 0.01;
    bannerDeuda_->setVisible(deuda);
    if (deuda) montoDeuda_->setText(Money::formatGrouped(s.deudaCliente->totalDeuda));
    registrado_->setVisible(!deuda && s.clienteEncontrado && !s.buscando);
    // Expired points alone are enough to show the balance: with 0 current and 30 expired points
    // the line reads "0 pts" beside "30 venc.".
    const bool conPuntos = s.puntosCliente && (s.puntosCliente->puntosSaldo > 0 || s.puntosCliente->totalPuntosVencidos > 0);
    puntos_->setVisible(conPuntos);
    if (conPuntos) puntos_->setText(QString::number(s.puntosCliente->puntosSaldo) + u" pts"_s);
    const bool vencidos = s.puntosCliente && s.puntosCliente->totalPuntosVencidos > 0;
    // Visibility is set on the label's parent, so the tinted background does not remain as an
    // empty shape.
    vencidos_->parentWidget()->setVisible(vencidos);
    if (vencidos) vencidos_->setText(QString::number(s.puntosCliente->totalPuntosVencidos) + u" venc."_s);
    vehiculo_->setVisible(provider_->seccionVehiculo());
    // Both sections are rendered even while hidden, so they are already current when they appear.
    vehiculo_->render(s);
    direccion_->setVisible(direccion);
    direccion_->render(s);
    error_->setVisible(s.errorTexto.has_value());
    error_->setText(s.errorTexto.value_or(QString()));
    // Disabled during a save, so a second click cannot start another one.
    confirmar_->setEnabled(!s.guardando);
    confirmar_->setText(s.guardando ? u"Guardando..."_s
                                    : opciones_.textoBotonConfirmar.value_or(u"Identificar cliente"_s));
}

// In a 400 by 800 window the width is min(520, 360) = 360 and the height is capped at 752. The
// minimum width of 300 still wins in a very narrow window.
void ModalIdentificarCliente::ajustarTamano(QSize ventana) {
    const int ancho = std::min(520, ventana.width() - 40);
    // The height outside the scroll area: the dialog's hint minus the scroll area's own hint. The
    // body's full height is then added in its place, because a scroll area's hint need not cover
    // its content. With 180 outside and a body of 500, the result is 180 + 500 + 8 = 688; a body
    // of 700 would give 888, so the cap applies and the body scrolls.
    const int resto = sizeHint().height() - findChild<QScrollArea*>()->sizeHint().height();
    const int alto = std::min(ventana.height() - 48, resto + body_->sizeHint().height() + 8);
    resize(ancho, alto);
}

QCoro::Task<> ModalIdentificarCliente::confirmar() {
    QPointer<ModalIdentificarCliente> self(this);
    // The texts are copied before the first suspension, so later typing does not alter what is
    // being saved.
    FormularioIdentificacion f{vehiculo_->marcaModelo()->text(), vehiculo_->color()->text(), vehiculo_->placa()->text(),
                               direccion_->calle()->text(),       direccion_->colonia()->text(),
                               direccion_->referencias()->text()};
    const std::optional<ClienteIdentificadoResult> r = co_await provider_->confirmar(std::move(f));
    // The dialog may be destroyed while the save is pending, so self is tested before any member
    // is touched. An empty result leaves the dialog open, with the error text the state carries.
    if (!self || !r) co_return;
    // Stored before accept(), because closing the dialog can resume show, which reads it.
    resultado_ = r;
    accept();
}

void ModalIdentificarCliente::verDetalles() {
    // The phone is read before the dialog closes. If normalising leaves nothing, the trimmed text
    // is passed on as typed.
    const QString digitos = IdentificarClienteProvider::normalizarTelefono(telefono_->text());
    const QString telefono = digitos.isEmpty() ? telefono_->text().trimmed() : digitos;
    // Closes first, so the debt page is not pushed beneath an open dialog. resultado_ is still
    // empty, so the caller of show sees this as a cancel. With no navigator or no page, closing is
    // all that happens.
    reject();
    if (Navigator* nav = Navigator::navigatorKey()) {
        QWidget* page = ShellRoutes::create(u"CuentasPorCobrarScreen"_s);
        if (page) {
            page->setProperty("telefonoInicial", telefono);
            nav->push(page);
        }
    }
}

// An empty result covers a missing navigator or session client as well as a cancel, so callers
// cannot tell these apart.
QCoro::Task<std::optional<ClienteIdentificadoResult>> ModalIdentificarCliente::show(QWidget* posicion,
                                                                                    AppContainer& container,
                                                                                    Opciones opciones) {
    Navigator* nav = Navigator::navigatorKey();
    backendkit::BackendClient* client = SessionRoutes::session().client;
    if (!nav || !client) co_return std::nullopt;
    auto* dialog =
        new ModalIdentificarCliente(container, *client, std::move(opciones), posicion ? posicion->window() : nullptr);
    // The dialog may be deleted by the time the wait ends; the guard then turns that into an empty
    // result instead of a read from a dead object.
    QPointer<ModalIdentificarCliente> guard(dialog);
    // Without a widget to locate the window there is nothing to measure, and the dialog keeps the
    // size its layout gives it.
    if (QWidget* ventana = posicion ? posicion->window() : nullptr) dialog->ajustarTamano(ventana->size());
    co_await nav->showDialog(dialog);
    if (!guard) co_return std::nullopt;
    co_return guard->resultado();
}
