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
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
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

using namespace Qt::StringLiterals;

namespace {

using CobroEstilo::etiqueta;
using CobroEstilo::hex;
QString monto(double v) { return CobroState::montoPantalla(v); }

QFrame* tarjeta(QWidget* parent, const QString& nombre, const QString& estilo) {
    auto* f = new QFrame(parent);
    f->setObjectName(nombre);
    f->setStyleSheet(u"#"_s + nombre + u" { "_s + estilo + u" } QLabel { background: transparent; }"_s);
    return f;
}

}  // namespace

CobroScreen::CobroScreen(AppContainer& container, Venta venta, QWidget* parent)
    : CobroScreen(container, AperturaCobro{.venta = std::move(venta)}, parent) {}

CobroScreen::CobroScreen(AppContainer& container, VentaDraft draft, QWidget* parent)
    : CobroScreen(container, AperturaCobro{.draft = std::move(draft)}, parent) {}

CobroScreen::CobroScreen(AppContainer& container, AperturaCobro apertura, QWidget* parent)
    : QWidget(parent), container_(container), ventas_(container.get<VentasProvider>()) {
    setObjectName(u"CobroScreen"_s);
    setProperty("page", true);
    apertura.idsDetallesACobrar.reset();
    apertura.totalACobrar.reset();
    apertura.desdeKds = false;
    apertura.ventasAdicionales.clear();
    state_ = new CobroState(CobroState::Frente::pantalla, std::move(apertura), this);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* columna = new QWidget(this);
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
    hl->setContentsMargins(12, 12, 16, 8);
    auto* atras = new QPushButton(u"\u2190"_s, header);
    atras->setObjectName(u"atrasCobro"_s);
    atras->setFixedSize(44, 44);
    atras->setProperty("variant", u"text"_s);
    connect(atras, &QPushButton::clicked, this, [this] { cerrar(); });
    hl->addWidget(atras);
    auto* titulos = new QVBoxLayout();
    titulos->setSpacing(0);
    auto* cap = new QLabel(u"COBRO"_s, header);
    cap->setProperty("role", u"caption"_s);
    auto* tit = new QLabel(u"Total a cobrar"_s, header);
    tit->setProperty("role", u"title"_s);
    titulos->addWidget(cap);
    titulos->addWidget(tit);
    hl->addLayout(titulos, 1);
    col->addWidget(header);

    auto* scroll = new QScrollArea(columna);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(16, 4, 16, 16);
    bl->setSpacing(12);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    // Amount card.
    auto* card = tarjeta(body, u"cardTotal"_s, u"background: %1; border-radius: 18px;"_s.arg(hex(AppTheme::kPanel)));
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(18, 14, 18, 16);
    cc->setSpacing(4);
    captionTotal_ = etiqueta(card, u"captionTotal"_s, AppPalette::hoja(u"color: @slate400; font-weight: 700;"_s));
    recobro_ = etiqueta(card, u"lineaRecobro"_s, AppPalette::hoja(u"color: @slate300;"_s));
    total_ = etiqueta(card, u"totalCobro"_s, u"color: white; font-size: 40px; font-weight: 800;"_s);
    notaEnvio_ = etiqueta(card, u"notaEnvio"_s, AppPalette::hoja(u"color: @amber400;"_s));
    cc->addWidget(captionTotal_);
    cc->addWidget(recobro_);
    cc->addWidget(total_);
    cc->addWidget(notaEnvio_);
    bl->addWidget(card);

    // Coupon section.
    cuponFila_ = new QPushButton(body);
    cuponFila_->setObjectName(u"aplicarCupon"_s);
    cuponFila_->setMinimumHeight(76);  // room for the hint wrapped on a phone
    cuponFila_->setStyleSheet(AppPalette::hoja(u"QPushButton#aplicarCupon { background: white; border: 1px dashed @slate300; "
                              u"border-radius: 14px; text-align: left; }"_s));
    auto* cf = new QHBoxLayout(cuponFila_);
    cf->setContentsMargins(14, 8, 14, 8);
    auto* cft = new QVBoxLayout();
    auto* c1 = new QLabel(u"Aplicar Cupón / Descuento"_s, cuponFila_);
    c1->setStyleSheet(u"font-weight: 700; color: %1;"_s.arg(hex(AppTheme::kInk)));
    auto* c2 = new QLabel(u"Ingresa un código de descuento dictado o local"_s, cuponFila_);
    c2->setProperty("role", u"muted"_s);
    c2->setWordWrap(true);
    for (QLabel* l : {c1, c2}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    cft->addWidget(c1);
    cft->addWidget(c2);
    cf->addLayout(cft, 1);
    auto* flecha = new QLabel(u"\u203A"_s, cuponFila_);
    flecha->setAttribute(Qt::WA_TransparentForMouseEvents);
    flecha->setStyleSheet(AppPalette::hoja(u"font-size: 24px; color: @slate400;"_s));
    cf->addWidget(flecha);
    connect(cuponFila_, &QPushButton::clicked, this, [this] { mostrarDialogoCupon(); });
    bl->addWidget(cuponFila_);
    cuponAplicado_ = tarjeta(body, u"cuponAplicado"_s, AppPalette::hoja(u"background: @green50; border: 1px solid @green300; border-radius: 14px;"_s));
    auto* ca = new QHBoxLayout(cuponAplicado_);
    ca->setContentsMargins(14, 8, 10, 8);
    auto* cat = new QVBoxLayout();
    cuponTitulo_ = etiqueta(cuponAplicado_, u"cuponTitulo"_s, AppPalette::hoja(u"font-weight: 700; color: @green800;"_s));
    cuponDescuento_ = etiqueta(cuponAplicado_, u"cuponDescuento"_s, AppPalette::hoja(u"color: @green700;"_s));
    cat->addWidget(cuponTitulo_);
    cat->addWidget(cuponDescuento_);
    ca->addLayout(cat, 1);
    auto* quitar = new QPushButton(u"\u2715"_s, cuponAplicado_);
    quitar->setObjectName(u"quitarCupon"_s);
    quitar->setFixedSize(36, 36);
    quitar->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @red100; color: %1; border: none; border-radius: 18px; "
                          u"font-weight: 800; }"_s).arg(hex(AppTheme::kDanger)));
    connect(quitar, &QPushButton::clicked, this, [this] {
        Haptics::light();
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
    pe->setSpacing(10);
    auto* filaCampo = new QHBoxLayout();
    filaCampo->setSpacing(10);
    auto* cajaCampo = tarjeta(panelEfectivo_, u"cajaCampo"_s,
                              AppPalette::hoja(u"background: white; border: 1px solid @gray200; border-radius: 14px;"_s));
    auto* ccl = new QVBoxLayout(cajaCampo);
    ccl->setContentsMargins(12, 8, 8, 8);
    auto* capCampo = new QLabel(u"MONTO RECIBIDO"_s, cajaCampo);
    capCampo->setProperty("role", u"caption"_s);
    ccl->addWidget(capCampo);
    auto* filaInput = new QHBoxLayout();
    auto* prefijo = new QLabel(u"$ "_s, cajaCampo);
    prefijo->setStyleSheet(u"font-size: 22px; font-weight: 700; color: %1;"_s.arg(hex(AppTheme::kInk)));
    filaInput->addWidget(prefijo);
    campo_ = new QLineEdit(cajaCampo);
    campo_->setObjectName(u"campoRecibido"_s);
    campo_->setPlaceholderText(u"0"_s);
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo_->setStyleSheet(u"QLineEdit { border: none; background: transparent; font-size: 22px; font-weight: 700; }"_s);
    InputFilters::install(campo_, InputFilters::Kind::money);
    connect(campo_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->setRecibidoTexto(t); });
    filaInput->addWidget(campo_, 1);
    limpiar_ = new QPushButton(u"\u2715"_s, cajaCampo);
    limpiar_->setObjectName(u"limpiarRecibido"_s);
    limpiar_->setFixedSize(28, 28);
    limpiar_->setProperty("variant", u"text"_s);
    connect(limpiar_, &QPushButton::clicked, this, [this] { setMontoRecibido(QString()); });
    filaInput->addWidget(limpiar_);
    ccl->addLayout(filaInput);
    filaCampo->addWidget(cajaCampo, 3);
    cambioBox_ = new CobroCifraBox({.nombre = u"cambioBox"_s,
                                    .nombreCaption = u"cambioCaption"_s,
                                    .nombreValor = u"cambioValor"_s,
                                    .hoja = u"#cambioBox { background: @gray50; border-radius: 14px; } "
                                            u"QLabel { background: transparent; }"_s,
                                    .margenes = QMargins(12, 8, 12, 8),
                                    .rolCaption = u"caption"_s,
                                    .peso = 800},
                                   panelEfectivo_);
    filaCampo->addWidget(cambioBox_, 2);
    pe->addLayout(filaCampo);
    rapidos_ = new CobroMontosRapidos({.prefijo = u"rapido_"_s,
                                       .alto = 44,
                                       .hojaBoton = u"QPushButton { padding: 0px 4px; }"_s,  // four amounts fit a phone's row
                                       .vibrar = &Haptics::selection},
                                      panelEfectivo_);
    connect(rapidos_, &CobroMontosRapidos::elegido, this,
            [this](double monto) { setMontoRecibido(QString::number(int(monto))); });
    pe->addWidget(rapidos_);
    bl->addWidget(panelEfectivo_);

    placeholder_ = tarjeta(body, u"placeholderDigital"_s,
                           AppPalette::hoja(u"background: @slate50; border: 1px solid @slate200; border-radius: 14px;"_s));
    auto* pl = new QVBoxLayout(placeholder_);
    pl->setContentsMargins(16, 14, 16, 14);
    placeholderTitulo_ = etiqueta(placeholder_, u"placeholderTitulo"_s,
                                  u"font-weight: 700; color: %1;"_s.arg(hex(AppTheme::kInk)));
    placeholderTexto_ = etiqueta(placeholder_, u"placeholderTexto"_s, u"color: %1;"_s.arg(hex(AppTheme::kMuted)));
    pl->addWidget(placeholderTitulo_);
    pl->addWidget(placeholderTexto_);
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
    pil->setContentsMargins(16, 8, 16, 16);
    cta_ = new QPushButton(pie);
    cta_->setObjectName(u"ctaCobro"_s);
    cta_->setFixedHeight(60);
    connect(cta_, &QPushButton::clicked, this, [this] { confirmar(); });
    pil->addWidget(cta_);
    col->addWidget(pie);

    connect(state_, &CobroState::changed, this, &CobroScreen::render);
    connect(&ventas_, &VentasProvider::changed, this, &CobroScreen::render);
    state_->abrir(&container.get<CatalogoProvider>(), &container.get<PreciosProgramadosProvider>());
    state_->cargarPreferencias(SessionRoutes::session().prefs);
    // The coupon state binds to the business once built: built now, it is ready by the first code.
    container.get<MarketingProvider>();
    render();
}

void CobroScreen::cerrar() {
    if (Navigator* nav = Navigator::navigatorKey(); nav && nav->top() == this) {
        nav->popPage(this);
        return;
    }
    close();
}

void CobroScreen::setMontoRecibido(const QString& texto) {
    campo_->setText(texto);
    campo_->setCursorPosition(texto.size());
    state_->setRecibidoTexto(texto);
}

void CobroScreen::render() {
    const CobroState& s = *state_;
    const MetodoPago m = s.metodo();
    const double base = s.totalBase();
    const bool busy = s.procesando() || ventas_.state().status == VentaFlowStatus::cobrando;

    captionTotal_->setText(s.esRecobro() ? u"SALDO A COBRAR (DIFERENCIA)"_s : u"TOTAL A COBRAR"_s);
    recobro_->setVisible(s.esRecobro());
    recobro_->setText(u"Pagado antes "_s + monto(s.montoPagadoPrevio()) + u" · Total "_s +
                      monto(s.montoPagadoPrevio() + base));
    total_->setText(monto(base));
    const bool entrega = s.tipoEntrega() == TipoEntrega::domicilio || s.tipoEntrega() == TipoEntrega::llevar;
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
    if (campo_->text() != s.recibidoTexto()) campo_->setText(s.recibidoTexto());
    limpiar_->setVisible(!campo_->text().isEmpty());
    const double v = s.recVal();
    const double d = v - base;
    if (v > 0 && d >= 0)
        cambioBox_->mostrar(u"CAMBIO / FERIA"_s, monto(d), AppTheme::kSuccess);
    else if (v > 0)
        cambioBox_->mostrar(u"FALTAN"_s, monto(-d), AppTheme::kDanger);
    else
        cambioBox_->mostrar(u"CAMBIO"_s, u"$0.00"_s, AppTheme::kHint);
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

    const std::optional<QString> aviso = entrega && digital && s.costoEnvio() > 0
                                             ? CobroState::avisoRepartidor(s.costoEnvio(), v, base)
                                             : std::nullopt;
    aviso_->mostrar(aviso);

    switches_->setValores(s.imprimirComanda(), s.imprimirTicket());

    QString texto;
    QString color;
    if (busy) {
        texto = u"Procesando…"_s;
    } else if (s.esAbonoParcial()) {
        texto = u"Registrar abono de "_s + monto(v);
        color = AppPalette::css(AppPalette::kAmber500);
    } else if (m == MetodoPago::credito) {
        texto = u"Confirmar Venta a Crédito"_s;
        color = AppPalette::css(AppPalette::kIndigo600);
    } else if (m == MetodoPago::efectivo) {
        texto = u"Confirmar y dar "_s + monto(std::max(s.cambio(), 0.0)) + u" de cambio"_s;
        color = hex(AppTheme::kSuccess);
    } else {
        texto = u"Confirmar pago de "_s + monto(base);
        color = hex(AppTheme::kSuccess);
    }
    const bool habilitado = s.puedeConfirmar() && !busy;
    cta_->setText(texto);
    cta_->setEnabled(habilitado);
    cta_->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 16px; font-size: 17px; "
                        u"font-weight: 800; }"_s.arg(habilitado ? color : AppPalette::css(AppPalette::kGray200),
                                                     habilitado ? u"white"_s : AppPalette::css(AppPalette::kGray400)));
}

QCoro::Task<> CobroScreen::confirmar() {
    QPointer<CobroScreen> self(this);
    if (!state_->puedeConfirmar() || ventas_.state().status == VentaFlowStatus::cobrando) co_return;
    ServiciosCobro servicios = CobroSeams::servicios(container_, this);
    CobroState::Resultado r = co_await state_->confirmar(ventas_, container_.get<CortesCajaProvider>(),
                                                         &container_.get<CatalogoProvider>(),
                                                         &container_.get<CartProvider>(), std::move(servicios));
    if (!self) co_return;
    switch (r.aviso) {
    case CobroState::Aviso::exito: FloatingMessages::success(r.mensaje, r.ms); break;
    case CobroState::Aviso::error: FloatingMessages::error(r.mensaje, r.ms); break;
    case CobroState::Aviso::info: FloatingMessages::info(r.mensaje, r.ms); break;
    case CobroState::Aviso::ninguno: break;
    }
    if (r.aviso == CobroState::Aviso::exito && !r.cerrar) campo_->clear();
    if (r.cerrar) cerrar();
}

QCoro::Task<> CobroScreen::mostrarDialogoCupon() {
    QPointer<CobroScreen> self(this);
    auto* dialogo = new QDialog(window());
    dialogo->setObjectName(u"DialogoCupon"_s);
    dialogo->setWindowTitle(u"Aplicar Cupón"_s);
    dialogo->setMaximumWidth(420);
    auto* col = new QVBoxLayout(dialogo);
    col->setContentsMargins(20, 18, 20, 14);
    col->setSpacing(10);
    auto* titulo = new QLabel(u"Aplicar Cupón"_s, dialogo);
    titulo->setProperty("role", u"title"_s);
    auto* texto = new QLabel(u"Ingresa el código dictado por el cliente o un cupón interno del negocio."_s, dialogo);
    texto->setWordWrap(true);
    texto->setProperty("role", u"muted"_s);
    auto* campo = new QLineEdit(dialogo);
    campo->setObjectName(u"campoCupon"_s);
    campo->setPlaceholderText(u"Ej. APERTURA50"_s);
    campo->setMinimumHeight(44);
    connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& t) {
        const int pos = campo->cursorPosition();
        campo->setText(t.toUpper());
        campo->setCursorPosition(pos);
    });
    auto* error = new QLabel(dialogo);
    error->setObjectName(u"errorCupon"_s);
    error->setWordWrap(true);
    error->setStyleSheet(u"color: %1;"_s.arg(hex(AppTheme::kDanger)));
    error->setVisible(false);
    auto* botones = new QHBoxLayout();
    auto* cancelar = new QPushButton(u"Cancelar"_s, dialogo);
    cancelar->setProperty("variant", u"text"_s);
    auto* aplicar = new QPushButton(u"Aplicar"_s, dialogo);
    aplicar->setObjectName(u"aplicarCodigo"_s);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(aplicar);
    for (QWidget* w : {static_cast<QWidget*>(titulo), static_cast<QWidget*>(texto), static_cast<QWidget*>(campo),
                       static_cast<QWidget*>(error)})
        col->addWidget(w);
    col->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);

    QPointer<QDialog> vivo(dialogo);
    QPointer<QLineEdit> campoVivo(campo);
    QPointer<QLabel> errorVivo(error);
    QPointer<QPushButton> aplicarVivo(aplicar);
    connect(aplicar, &QPushButton::clicked, dialogo,
            [this, vivo, campoVivo, errorVivo, aplicarVivo] { aplicarCupon(vivo, campoVivo, errorVivo, aplicarVivo); });
    cancelar->setAutoDefault(false);
    aplicar->setDefault(true);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
}

QCoro::Task<> CobroScreen::aplicarCupon(QPointer<QDialog> dialogo, QPointer<QLineEdit> campo, QPointer<QLabel> error,
                                        QPointer<QPushButton> aplicar) {
    QPointer<CobroScreen> self(this);
    if (!campo || !error || !aplicar) co_return;
    const QString codigo = campo->text().trimmed().toUpper();
    if (codigo.isEmpty()) {
        error->setText(u"Ingresa un código"_s);
        error->setVisible(true);
        co_return;
    }
    aplicar->setEnabled(false);
    aplicar->setText(u"…"_s);
    error->setVisible(false);
    QString fallo;
    std::optional<Cupon> cupon;
    double descuento = 0;
    try {
        SyncManager* sync = container_.find<SyncManager>();
        const bool online = sync ? sync->isOnline() : true;
        MarketingProvider& marketing = container_.get<MarketingProvider>();
        cupon = co_await marketing.validarCupon(codigo, online);
        if (!self) co_return;
        const double sub = state_->subtotal();
        if (const auto motivo = CobroState::motivoCuponNoAplica(cupon, online, sub))
            fallo = *motivo;
        else
            descuento = cupon->calcularDescuento(sub);
    } catch (const std::exception& e) {
        fallo = u"Error al validar: "_s + errorText(e);
    }
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        if (dialogo && error && aplicar) {
            error->setText(fallo);
            error->setVisible(true);
            aplicar->setEnabled(true);
            aplicar->setText(u"Aplicar"_s);
        }
        co_return;
    }
    state_->setCupon(cupon, descuento);
    if (dialogo) dialogo->accept();
    FloatingMessages::success(u"Cupón \""_s + cupon->codigo + u"\" aplicado. Descuento: -$"_s +
                              QString::number(std::llround(descuento)));
}

QCoro::Task<> CobroScreen::identificarCliente() {
    QPointer<CobroScreen> self(this);
    const std::optional<ClienteCobro> cliente = co_await CobroIdentificarCliente::identificar(this);
    if (!self) co_return;
    if (cliente) state_->setClienteIdentificado(cliente);
    render();
}
