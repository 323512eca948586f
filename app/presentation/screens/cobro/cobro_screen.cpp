/*
 * Runs a charge on one page whose widgets are built once, while CobroState holds the figures and
 * choices. Taps and typing go into state_; its changed signal, or the sales provider's, runs
 * render, which rewrites the page from the state. Confirming, applying a coupon and identifying a
 * customer are coroutines: they wait for their answer, then write to the state or show the result.
 * The page may be gone after a wait, so code that goes on to use its members checks a QPointer
 * first.
 */
#include "presentation/screens/cobro/cobro_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/startup/startup_objects.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "data/services/sync_manager.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/providers/ventas/ventas_provider.h"
#include "presentation/screens/cobro/cobro_aviso_repartidor.h"
#include "presentation/screens/cobro/cobro_cifra_box.h"
#include "presentation/screens/cobro/cobro_credito_info_card.h"
#include "presentation/screens/cobro/cobro_identificar_cliente.h"
#include "presentation/screens/cobro/cobro_estilo.h"
#include "presentation/screens/cobro/cobro_impresion_switches.h"
#include "presentation/screens/cobro/cobro_metodo_tabs.h"
#include "presentation/screens/cobro/cobro_montos_rapidos.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/utils/input_filters.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

using CobroEstilo::etiqueta;
QString monto(double v) { return CobroState::montoPantalla(v); }

}  // namespace

// The sale travels as an AperturaCobro with only venta set, so both short constructors share the
// one below.
CobroScreen::CobroScreen(AppContainer& container, Venta venta, QWidget* parent)
    : CobroScreen(container, AperturaCobro{.venta = std::move(venta)}, parent) {}

CobroScreen::CobroScreen(AppContainer& container, VentaDraft draft, QWidget* parent)
    : CobroScreen(container, AperturaCobro{.draft = std::move(draft)}, parent) {}

// Works in the order state, widgets, connections to render, opening of the state, first render.
// render touches all the widget members, so it is connected once they exist. The container and the
// sales provider are held by reference and must outlive the page.
CobroScreen::CobroScreen(AppContainer& container, AperturaCobro apertura, QWidget* parent)
    : QWidget(parent), container_(container), ventas_(container.get<VentasProvider>()) {
    setObjectName(u"CobroScreen"_s);
    UiEstilo::pagina(this);
    // This page does not charge a selection of lines, a preset total or additional sales, so these
    // are dropped even if the caller filled them in. It has to happen before apertura is moved
    // into the state.
    apertura.idsDetallesACobrar.reset();
    apertura.totalACobrar.reset();
    apertura.desdeKds = false;
    apertura.ventasAdicionales.clear();
    state_ = new CobroState(CobroState::Frente::pantalla, std::move(apertura), this);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* columna = new QWidget(this);
    // Beyond 480 px the stretches on both sides take the rest, so a wide window shows the column
    // centred at phone width.
    columna->setMaximumWidth(480);
    outer->addStretch();
    outer->addWidget(columna, 1);
    outer->addStretch();
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    auto* header = new QWidget(columna);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceM, AppTokens::kSpaceL, AppTokens::kSpaceS);
    hl->setSpacing(AppTokens::kSpaceS);
    auto* atras = new UiBoton(QString(), UiEstilo::Variante::text, header);
    atras->setIcono(AppGlyphs::back());
    atras->setObjectName(u"atrasCobro"_s);
    atras->setToolTip(u"Volver"_s);
    atras->setFixedSize(AppTokens::kTouchMin, AppTokens::kTouchMin);
    UiEstilo::compacto(atras);
    connect(atras, &QPushButton::clicked, this, [this] { cerrar(); });
    hl->addWidget(atras);
    auto* titulos = new QVBoxLayout();
    titulos->setSpacing(0);
    titulos->addWidget(new UiTexto(u"COBRO"_s, UiEstilo::Rol::caption, header));
    titulos->addWidget(new UiTexto(u"Total a cobrar"_s, UiEstilo::Rol::title, header));
    hl->addLayout(titulos, 1);
    col->addWidget(header);

    auto* scroll = new QScrollArea(columna);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Content wider than the column could not be scrolled into view, so the rows must shrink; the
    // Ignored size policies further down let them.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceXs, AppTokens::kSpaceL, AppTokens::kSpaceL);
    bl->setSpacing(AppTokens::kSpaceM);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    // Amount card: dark in either theme.
    auto* card = new UiSuperficie(QColor::fromRgba(AppTheme::kPanel), {}, AppTokens::kRadius + 2, body);
    card->setObjectName(u"cardTotal"_s);
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(AppTokens::kSpaceL + 2, AppTokens::kSpaceM + 2, AppTokens::kSpaceL + 2, AppTokens::kSpaceL);
    cc->setSpacing(AppTokens::kSpaceXs);
    captionTotal_ = etiqueta(card, u"captionTotal"_s, QColor::fromRgba(AppPalette::kSlate400), AppTokens::kTextLabel, 700);
    recobro_ = etiqueta(card, u"lineaRecobro"_s, QColor::fromRgba(AppPalette::kSlate300));
    total_ = etiqueta(card, u"totalCobro"_s, QColor::fromRgba(AppPalette::kWhite), 40, 800);
    notaEnvio_ = etiqueta(card, u"notaEnvio"_s, QColor::fromRgba(AppPalette::kAmber400));
    cc->addWidget(captionTotal_);
    cc->addWidget(recobro_);
    cc->addWidget(total_);
    cc->addWidget(notaEnvio_);
    bl->addWidget(card);

    // Coupon section.
    cuponFila_ = new UiTarjetaOpcion(u"Aplicar Cupón / Descuento"_s, u"Ingresa un código de descuento dictado o local"_s, body);
    cuponFila_->setObjectName(u"aplicarCupon"_s);
    cuponFila_->setIcono(AppGlyphs::ticket());
    cuponFila_->setChevron(true);
    connect(cuponFila_, &QPushButton::clicked, this, [this] { mostrarDialogoCupon(); });
    bl->addWidget(cuponFila_);
    cuponAplicado_ = new UiSuperficie(QColor::fromRgba(AppPalette::kGreen50), QColor::fromRgba(AppPalette::kGreen300), AppTokens::kRadiusIcon, body);
    cuponAplicado_->setObjectName(u"cuponAplicado"_s);
    auto* ca = new QHBoxLayout(cuponAplicado_);
    ca->setContentsMargins(AppTokens::kSpaceM + 2, AppTokens::kSpaceS, AppTokens::kSpaceS + 2, AppTokens::kSpaceS);
    auto* cat = new QVBoxLayout();
    cuponTitulo_ = etiqueta(cuponAplicado_, u"cuponTitulo"_s, QColor::fromRgba(AppPalette::kGreen800), AppTokens::kTextBody, 700);
    cuponDescuento_ = etiqueta(cuponAplicado_, u"cuponDescuento"_s, QColor::fromRgba(AppPalette::kGreen700));
    cat->addWidget(cuponTitulo_);
    cat->addWidget(cuponDescuento_);
    ca->addLayout(cat, 1);
    auto* quitar = new UiBoton(QString(), UiEstilo::Variante::danger, cuponAplicado_);
    quitar->setIcono(AppGlyphs::close());
    quitar->setObjectName(u"quitarCupon"_s);
    quitar->setToolTip(u"Quitar cupón"_s);
    quitar->setFixedSize(36, 36);
    UiEstilo::compacto(quitar);
    connect(quitar, &QPushButton::clicked, this, [this] {
        Haptics::light();
        // The discount is a separate amount in the state, so it is reset together with the coupon.
        state_->setCupon(std::nullopt, 0);
    });
    ca->addWidget(quitar);
    bl->addWidget(cuponAplicado_);

    // Methods.
    metodos_ = new CobroMetodoTabs({.abreviado = true, .vibrar = &Haptics::selection}, body);
    connect(metodos_, &CobroMetodoTabs::elegido, this, [this](MetodoPago m) { state_->setMetodo(m); });
    bl->addWidget(metodos_);

    // Cash panel.
    panelEfectivo_ = new QWidget(body);
    auto* pe = new QVBoxLayout(panelEfectivo_);
    pe->setContentsMargins(0, 0, 0, 0);
    pe->setSpacing(AppTokens::kSpaceS + 2);
    auto* filaCampo = new QHBoxLayout();
    filaCampo->setSpacing(AppTokens::kSpaceS + 2);
    auto* cajaCampo = new QWidget(panelEfectivo_);
    cajaCampo->setObjectName(u"cajaCampo"_s);
    // Ignored here and on the change box leaves the split to the stretch factors 3 and 2: of 300
    // px besides the spacing, the field gets 180 and the change 120, however long the amounts are.
    cajaCampo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* ccl = new QVBoxLayout(cajaCampo);
    ccl->setContentsMargins(0, 0, 0, 0);
    ccl->setSpacing(AppTokens::kSpaceXs);
    ccl->addWidget(new UiTexto(u"MONTO RECIBIDO"_s, UiEstilo::Rol::caption, cajaCampo));
    auto* filaInput = new QHBoxLayout();
    filaInput->setSpacing(AppTokens::kSpaceXs);
    auto* prefijo = etiqueta(cajaCampo, u"prefijoRecibido"_s, {}, 22, 700);
    prefijo->setText(u"$"_s);
    prefijo->setWordWrap(false);
    filaInput->addWidget(prefijo);
    campo_ = new QLineEdit(cajaCampo);
    campo_->setObjectName(u"campoRecibido"_s);
    campo_->setPlaceholderText(u"0"_s);
    // The hint only suggests a numeric on-screen keyboard and does not reject other text, so an
    // input filter is installed as well.
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo_->setMinimumWidth(0);
    UiEstilo::fuente(campo_, 22, 700);
    InputFilters::install(campo_, InputFilters::Kind::money);
    // textChanged, unlike textEdited, also fires for setText, so amounts written by the page reach
    // the state like typed ones.
    connect(campo_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->setRecibidoTexto(t); });
    filaInput->addWidget(campo_, 1);
    limpiar_ = new UiBoton(QString(), UiEstilo::Variante::text, cajaCampo);
    limpiar_->setIcono(AppGlyphs::close());
    limpiar_->setObjectName(u"limpiarRecibido"_s);
    limpiar_->setToolTip(u"Borrar"_s);
    limpiar_->setFixedSize(32, 32);
    UiEstilo::compacto(limpiar_);
    connect(limpiar_, &QPushButton::clicked, this, [this] { setMontoRecibido(QString()); });
    filaInput->addWidget(limpiar_);
    ccl->addLayout(filaInput);
    filaCampo->addWidget(cajaCampo, 3);
    cambioBox_ = new CobroCifraBox({.nombre = u"cambioBox"_s,
                                    .nombreCaption = u"cambioCaption"_s,
                                    .nombreValor = u"cambioValor"_s,
                                    .fondo = AppTheme::current().background,
                                    .borde = AppTheme::current().border,
                                    .radio = AppTokens::kRadiusIcon,
                                    .margenes = QMargins(12, 8, 12, 8),
                                    .rolCaption = UiEstilo::Rol::caption,
                                    .peso = 800},
                                   panelEfectivo_);
    cambioBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filaCampo->addWidget(cambioBox_, 2);
    pe->addLayout(filaCampo);
    rapidos_ = new CobroMontosRapidos({.prefijo = u"rapido_"_s, .alto = 44, .compacto = true, .vibrar = &Haptics::selection},
                                      panelEfectivo_);
    // The amount enters the field as plain digits, as if typed: 500.0 becomes "500". The int
    // conversion would cut off a fraction, but render fills this row from a list of int, so there
    // is none to lose.
    connect(rapidos_, &CobroMontosRapidos::elegido, this,
            [this](double monto) { setMontoRecibido(QString::number(int(monto))); });
    pe->addWidget(rapidos_);
    bl->addWidget(panelEfectivo_);

    // One panel serves both card and transfer; render swaps its texts.
    placeholder_ = new UiTarjeta(body);
    placeholder_->setObjectName(u"placeholderDigital"_s);
    placeholder_->setPlana(true);
    placeholderTitulo_ = new UiTexto(QString(), UiEstilo::Rol::subtitle, placeholder_);
    placeholderTitulo_->setObjectName(u"placeholderTitulo"_s);
    placeholderTexto_ = new UiTexto(QString(), UiEstilo::Rol::muted, placeholder_);
    placeholderTexto_->setObjectName(u"placeholderTexto"_s);
    placeholder_->contenido()->addWidget(placeholderTitulo_);
    placeholder_->contenido()->addWidget(placeholderTexto_);
    bl->addWidget(placeholder_);

    credito_ = new CobroCreditoInfoCard(body);
    connect(credito_, &CobroCreditoInfoCard::identificarSolicitado, this, [this] { identificarCliente(); });
    bl->addWidget(credito_);

    aviso_ = new CobroAvisoRepartidor(body);
    bl->addWidget(aviso_);

    switches_ = new CobroImpresionSwitches(body);
    connect(switches_, &CobroImpresionSwitches::comandaSolicitada, this, [this](bool v) { state_->saveComandaPref(v); });
    connect(switches_, &CobroImpresionSwitches::ticketSolicitado, this, [this](bool v) { state_->saveTicketPref(v); });
    bl->addWidget(switches_);
    bl->addStretch();

    auto* pie = new QWidget(columna);
    auto* pil = new QVBoxLayout(pie);
    pil->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceS, AppTokens::kSpaceL, AppTokens::kSpaceL);
    cta_ = new UiBoton(QString(), UiEstilo::Variante::success, pie);
    cta_->setObjectName(u"ctaCobro"_s);
    cta_->setFixedHeight(60);
    cta_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(cta_, &QPushButton::clicked, this, [this] { confirmar(); });
    pil->addWidget(cta_);
    col->addWidget(pie);

    connect(state_, &CobroState::changed, this, &CobroScreen::render);
    // The provider's cobrando status also disables the confirm button, so its changes must redraw
    // the page too.
    connect(&ventas_, &VentasProvider::changed, this, &CobroScreen::render);
    state_->abrir(&container.get<CatalogoProvider>(), &container.get<PreciosProgramadosProvider>());
    state_->cargarPreferencias(SessionRoutes::session().prefs);
    // The coupon state binds to the business once built: built now, it is ready by the first code.
    container.get<MarketingProvider>();
    // Draws the first view even if neither abrir nor cargarPreferencias emitted changed.
    render();
}

// Pops the page when it is the navigator's top one. Without a navigator, or with another page on
// top, it falls back to QWidget::close, which hides the widget and deletes it only if
// WA_DeleteOnClose is set.
void CobroScreen::cerrar() {
    if (Navigator* nav = Navigator::navigatorKey(); nav && nav->top() == this) {
        nav->popPage(this);
        return;
    }
    close();
}

// Shared by the clear button and the quick amounts. setText emits nothing when the text is
// unchanged, so the state is also told directly; a second tap on the same amount still reaches it.
void CobroScreen::setMontoRecibido(const QString& texto) {
    campo_->setText(texto);
    campo_->setCursorPosition(texto.size());
    state_->setRecibidoTexto(texto);
}

// Redraws the whole page from the state and the provider's status without relying on the previous
// view, so it can run after any change and as often as needed.
void CobroScreen::render() {
    const CobroState& s = *state_;
    const MetodoPago m = s.metodo();
    const double base = s.totalBase();
    // Either source blocks the button: the state's own processing or a charge under way in the
    // provider.
    const bool busy = s.procesando() || ventas_.state().status == VentaFlowStatus::cobrando;

    captionTotal_->setText(s.esRecobro() ? u"SALDO A COBRAR (DIFERENCIA)"_s : u"TOTAL A COBRAR"_s);
    recobro_->setVisible(s.esRecobro());
    // base is the difference still due, so the full total adds what was paid before: 80 paid and
    // 50 due read as a total of 130.
    recobro_->setText(u"Pagado antes "_s + monto(s.montoPagadoPrevio()) + u" · Total "_s +
                      monto(s.montoPagadoPrevio() + base));
    total_->setText(monto(base));
    const bool entrega = s.tipoEntrega() == TipoEntrega::domicilio || s.tipoEntrega() == TipoEntrega::llevar;
    // This note belongs to cash; for card and transfer the shipping cost goes into the notice
    // further down, so the two do not show together.
    notaEnvio_->setVisible(entrega && s.costoEnvio() > 0 && m == MetodoPago::efectivo);
    notaEnvio_->setText(u"El cobro al repartidor no incluye el envío (-"_s + monto(s.costoEnvio()) + u")"_s);

    cuponFila_->setVisible(!s.cupon());
    cuponAplicado_->setVisible(s.cupon().has_value());
    if (s.cupon()) {
        cuponTitulo_->setText(u"Cupón aplicado: "_s + s.cupon()->codigo);
        cuponDescuento_->setText(u"Descuento de "_s + monto(s.descuentoCupon()));
    }

    metodos_->mostrar(m);

    panelEfectivo_->setVisible(m == MetodoPago::efectivo);
    // Written only when different: setText moves the cursor to the end, which would disturb an
    // edit in the middle, and emits textChanged, which leads back into the state.
    if (campo_->text() != s.recibidoTexto()) campo_->setText(s.recibidoTexto());
    limpiar_->setVisible(!campo_->text().isEmpty());
    const double v = s.recVal();
    // Received minus due: with 180 due, 200 received gives 20 of change, 150 gives -30 and shows
    // 30 missing, and an exact 180 counts as change of 0. While v is 0 the box stays neutral.
    const double d = v - base;
    if (v > 0 && d >= 0)
        cambioBox_->mostrar(u"CAMBIO / FERIA"_s, monto(d), QColor::fromRgba(AppTheme::kSuccess));
    else if (v > 0)
        cambioBox_->mostrar(u"FALTAN"_s, monto(-d), QColor::fromRgba(AppTheme::kDanger));
    else
        cambioBox_->mostrar(u"CAMBIO"_s, u"$0.00"_s, AppTheme::current().hintText);
    const QList<int> rapidos = CobroState::montosRapidos(base);
    rapidos_->mostrar(QList<double>(rapidos.begin(), rapidos.end()));

    const bool digital = m == MetodoPago::transferencia || m == MetodoPago::tarjeta;
    placeholder_->setVisible(digital);
    placeholderTitulo_->setText(m == MetodoPago::tarjeta ? u"Cobro con tarjeta"_s : u"Cobro por transferencia"_s);
    placeholderTexto_->setText(m == MetodoPago::tarjeta
                                   ? u"Procesa el cobro en la terminal bancaria / CLIP / Mercado Pago."_s
                                   : u"Verifica en tu banca móvil que el depósito haya caído."_s);
    credito_->setVisible(m == MetodoPago::credito);
    const ClienteCobro cliente = s.cliente();
    credito_->setCliente(cliente.nombre, cliente.telefono, cliente.idCliente);

    // When one of the conditions fails, nullopt is passed on purpose, so a notice from an earlier
    // method or amount is not handed over again.
    const std::optional<QString> aviso = entrega && digital && s.costoEnvio() > 0
                                             ? CobroState::avisoRepartidor(s.costoEnvio(), v, base)
                                             : std::nullopt;
    aviso_->mostrar(aviso);

    switches_->setValores(s.imprimirComanda(), s.imprimirTicket());

    QString texto;
    QColor relleno;
    // The order of the cases matters: busy comes before everything, and a partial payment before
    // the method. If the state reports esAbonoParcial with 100 received, the button offers to
    // register 100, whichever method is chosen.
    if (busy) {
        texto = u"Procesando…"_s;
    } else if (s.esAbonoParcial()) {
        texto = u"Registrar abono de "_s + monto(v);
        relleno = QColor::fromRgba(AppPalette::kAmber500);
    } else if (m == MetodoPago::credito) {
        texto = u"Confirmar Venta a Crédito"_s;
        relleno = QColor::fromRgba(AppPalette::kIndigo600);
    } else if (m == MetodoPago::efectivo) {
        // A negative change is shown as 0, so a cambio of -30 does not put a negative sum on the
        // button.
        texto = u"Confirmar y dar "_s + monto(std::max(s.cambio(), 0.0)) + u" de cambio"_s;
    } else {
        texto = u"Confirmar pago de "_s + monto(base);
    }
    const bool habilitado = s.puedeConfirmar() && !busy;
    cta_->setText(texto);
    cta_->setEnabled(habilitado);
    // Green unless amber or indigo; disabled, the theme's grey.
    UiEstilo::colorRelleno(cta_, habilitado ? relleno : QColor());
}

// Hands the charge to the state with the providers it works on, waits for the Resultado and turns
// it into a message, an emptied field or the closing of the page.
QCoro::Task<> CobroScreen::confirmar() {
    QPointer<CobroScreen> self(this);
    // Tested again because confirmar is public and can be called without the button, whose enabled
    // state dates from the last render.
    if (!state_->puedeConfirmar() || ventas_.state().status == VentaFlowStatus::cobrando) co_return;
    ServiciosCobro servicios = CobroSeams::servicios(container_, this);
    CobroState::Resultado r = co_await state_->confirmar(ventas_, container_.get<CortesCajaProvider>(),
                                                         &container_.get<CatalogoProvider>(),
                                                         &container_.get<CartProvider>(), std::move(servicios));
    // If the page was destroyed while the charge ran, the result is dropped: no message appears
    // and no member is touched.
    if (!self) co_return;
    switch (r.aviso) {
    case CobroState::Aviso::exito: FloatingMessages::success(r.mensaje, r.ms); break;
    case CobroState::Aviso::error: FloatingMessages::error(r.mensaje, r.ms); break;
    case CobroState::Aviso::info: FloatingMessages::info(r.mensaje, r.ms); break;
    case CobroState::Aviso::ninguno: break;
    }
    // A success that keeps the page open empties the field for a further amount, and textChanged
    // carries the empty text to the state. After an error the typed amount stays.
    if (r.aviso == CobroState::Aviso::exito && !r.cerrar) campo_->clear();
    // Comes last, since popping the page may delete it.
    if (r.cerrar) cerrar();
}

// Builds the dialog, shows it and waits until it closes. Aplicar is added without a result code,
// unlike Cancelar: aplicarCupon accepts the dialog itself once the code is valid, so a rejected
// code leaves it open with the reason shown.
QCoro::Task<> CobroScreen::mostrarDialogoCupon() {
    QPointer<CobroScreen> self(this);
    auto* dialogo = new UiMarcoDialogo(u"Aplicar Cupón"_s, window(), 420);
    dialogo->setObjectName(u"DialogoCupon"_s);
    dialogo->setWindowTitle(u"Aplicar Cupón"_s);
    dialogo->contenido()->addWidget(new UiTexto(
        u"Ingresa el código dictado por el cliente o un cupón interno del negocio."_s, UiEstilo::Rol::muted, dialogo));
    auto* campo = new QLineEdit(dialogo);
    campo->setObjectName(u"campoCupon"_s);
    campo->setPlaceholderText(u"Ej. APERTURA50"_s);
    campo->setMinimumHeight(AppTokens::kTouchMin);
    // textEdited fires for user input only, so the setText inside does not call this handler
    // again. setText also moves the cursor to the end, hence the saved position: an x typed
    // between A and B gives AXB with the cursor still after the X.
    connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
        const int pos = campo->cursorPosition();
        campo->setText(t.toUpper());
        campo->setCursorPosition(pos);
    });
    dialogo->contenido()->addWidget(campo);
    auto* error = new UiTexto(QString(), UiEstilo::Rol::error, dialogo);
    error->setObjectName(u"errorCupon"_s);
    error->setVisible(false);
    dialogo->contenido()->addWidget(error);
    dialogo->contenido()->addStretch(1);
    UiBoton* aplicar = dialogo->agregarAccion(u"Aplicar"_s, UiEstilo::Variante::primary);
    aplicar->setObjectName(u"aplicarCodigo"_s);
    UiBoton* cancelar = dialogo->agregarAccion(u"Cancelar"_s, UiEstilo::Variante::text, QDialog::Rejected);

    // The validation can outlast the dialog, so aplicarCupon receives guarded pointers that turn
    // null when the widgets are deleted.
    QPointer<QDialog> vivo(dialogo);
    QPointer<QLineEdit> campoVivo(campo);
    QPointer<QLabel> errorVivo(error);
    QPointer<UiBoton> aplicarVivo(aplicar);
    connect(aplicar, &QPushButton::clicked, dialogo,
            [this, vivo, campoVivo, errorVivo, aplicarVivo] { aplicarCupon(vivo, campoVivo, errorVivo, aplicarVivo); });
    // Enter in the code field presses Aplicar; without autoDefault, Cancelar does not take over
    // the default role when it gets the focus.
    cancelar->setAutoDefault(false);
    aplicar->setDefault(true);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
}

// Checks the typed code and either writes the reason into the dialog or stores the coupon and
// closes it. fallo decides between the two: empty means accepted. The discount is worked out here
// and given to the state as an amount beside the coupon.
QCoro::Task<> CobroScreen::aplicarCupon(QPointer<QDialog> dialogo, QPointer<QLineEdit> campo, QPointer<QLabel> error,
                                        QPointer<UiBoton> aplicar) {
    QPointer<CobroScreen> self(this);
    if (!campo || !error || !aplicar) co_return;
    const QString codigo = campo->text().trimmed().toUpper();
    if (codigo.isEmpty()) {
        error->setText(u"Ingresa un código"_s);
        error->setVisible(true);
        co_return;
    }
    // Set before the wait and taken back only on failure, since success closes the dialog.
    aplicar->setOcupado(true);
    error->setVisible(false);
    QString fallo;
    std::optional<Cupon> cupon;
    double descuento = 0;
    try {
        SyncManager* sync = container_.find<SyncManager>();
        // Without a SyncManager in the container the device counts as online. Validation and the
        // reason below use this same value, even if the connection changes during the wait.
        const bool online = sync ? sync->isOnline() : true;
        MarketingProvider& marketing = container_.get<MarketingProvider>();
        cupon = co_await marketing.validarCupon(codigo, online);
        if (!self) co_return;
        // Read after the wait, so that a subtotal changed in the meantime is the one the coupon is
        // judged by.
        const double sub = state_->subtotal();
        // The coupon is dereferenced only when no reason comes back, so motivoCuponNoAplica has to
        // return one for an empty coupon.
        if (const auto motivo = CobroState::motivoCuponNoAplica(cupon, online, sub))
            fallo = *motivo;
        else
            descuento = cupon->calcularDescuento(sub);
    } catch (const std::exception& e) {
        // An exception becomes a text like any other refusal, so both end in the same branch
        // below.
        fallo = u"Error al validar: "_s + errorText(e);
    }
    // Needed a second time: an exception thrown by the wait arrives here without passing the check
    // inside the try.
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        // With the dialog gone there is nowhere to show the reason, so the failure ends silently.
        if (dialogo && error && aplicar) {
            error->setText(fallo);
            error->setVisible(true);
            aplicar->setOcupado(false);
        }
        co_return;
    }
    state_->setCupon(cupon, descuento);
    if (dialogo) dialogo->accept();
    // Only the message is rounded: a discount of 49.50 is announced as 50, while the state was
    // given 49.50.
    FloatingMessages::success(u"Cupón \"%1\" aplicado. Descuento: -%2"_s.arg(
        cupon->codigo, Formato::pesosEnteros(double(std::llround(descuento)))));
}

// Waits for the identification flow and stores the customer it returns. An empty answer does not
// touch the state, so a customer identified earlier stays; the page is redrawn in both cases.
QCoro::Task<> CobroScreen::identificarCliente() {
    QPointer<CobroScreen> self(this);
    const std::optional<ClienteCobro> cliente = co_await CobroIdentificarCliente::identificar(this);
    if (!self) co_return;
    if (cliente) state_->setClienteIdentificado(cliente);
    render();
}
