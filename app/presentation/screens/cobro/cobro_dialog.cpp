#include "presentation/screens/cobro/cobro_dialog.h"

#include <algorithm>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/startup/startup_objects.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/cobro/cobro_seams.h"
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
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/input_filters.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

using CobroEstilo::etiqueta;
using CobroEstilo::hex;

QString pesos(double v) { return MoneyText::pesos(v, 2); }

}  // namespace

CobroDialog::CobroDialog(AppContainer& container, AperturaCobro apertura, QWidget* parent)
    : QDialog(parent), container_(container), ventas_(container.get<VentasProvider>()) {
    setObjectName(u"CobroDialog"_s);
    setWindowTitle(u"Cobrar"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMaximumWidth(540);
    resize(540, 760);
    const QString titulo = apertura.venta ? u"Cobrar Pedido #"_s + apertura.venta->folio : u"Cobrar Pedido"_s;
    state_ = new CobroState(CobroState::Frente::dialogo, std::move(apertura), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    cuerpo_ = body;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // Title row.
    auto* cabecera = new QHBoxLayout();
    auto* t = new QLabel(titulo, body);
    t->setObjectName(u"tituloCobro"_s);
    t->setProperty("role", u"title"_s);
    cabecera->addWidget(t, 1);
    cerrar_ = new QPushButton(u"\u2715"_s, body);
    cerrar_->setObjectName(u"cerrarCobro"_s);
    cerrar_->setFocusPolicy(Qt::NoFocus);
    cerrar_->setFixedSize(36, 36);
    cerrar_->setProperty("variant", u"text"_s);
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar_);
    col->addLayout(cabecera);

    // Methods.
    metodos_ = new CobroMetodoTabs({.abreviado = false, .sinFoco = true, .letraPx = 14, .vibrar = &Haptics::light}, body);
    connect(metodos_, &CobroMetodoTabs::elegido, this, [this](MetodoPago m) { state_->setMetodo(m); });
    col->addWidget(metodos_);

    // Totals card.
    auto* card = new QFrame(body);
    card->setObjectName(u"cardTotal"_s);
    card->setStyleSheet(u"#cardTotal { background: %1; border-radius: 16px; } QLabel { background: transparent; }"_s.arg(
        hex(AppTheme::kPanel)));
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(18, 14, 18, 14);
    cc->setSpacing(4);
    captionTotal_ = etiqueta(card, u"captionTotal"_s, AppPalette::hoja(u"color: @slate400; font-weight: 700; letter-spacing: 1px;"_s));
    total_ = etiqueta(card, u"totalCobro"_s, u"color: white; font-size: 34px; font-weight: 800;"_s);
    notaEnvio_ = etiqueta(card, u"notaEnvio"_s, AppPalette::hoja(u"color: @amber400;"_s));
    recobro_ = etiqueta(card, u"lineaRecobro"_s, AppPalette::hoja(u"color: @slate300;"_s));
    cc->addWidget(captionTotal_);
    cc->addWidget(total_);
    cc->addWidget(notaEnvio_);
    cc->addWidget(recobro_);
    col->addWidget(card);

    // Received and change.
    filaRecibido_ = new QWidget(body);
    auto* fila = new QHBoxLayout(filaRecibido_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(10);
    recibidoBox_ = new QPushButton(filaRecibido_);
    recibidoBox_->setObjectName(u"recibidoBox"_s);
    recibidoBox_->setFocusPolicy(Qt::NoFocus);
    recibidoBox_->setMinimumHeight(72);
    auto* rb = new QVBoxLayout(recibidoBox_);
    rb->setContentsMargins(14, 8, 14, 8);
    recibidoCaption_ = etiqueta(recibidoBox_, u"recibidoCaption"_s);
    recibidoValor_ = etiqueta(recibidoBox_, u"recibidoValor"_s);
    recibidoCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    recibidoValor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rb->addWidget(recibidoCaption_);
    rb->addWidget(recibidoValor_);
    connect(recibidoBox_, &QPushButton::clicked, this, [this] { mostrarDialogoEditarMonto(); });
    derechaBox_ = new CobroCifraBox({.nombre = u"derechaBox"_s,
                                     .nombreCaption = u"derechaCaption"_s,
                                     .nombreValor = u"derechaValor"_s,
                                     .hoja = u"#derechaBox { background: @gray50; border: 1px solid @gray200; "
                                             u"border-radius: 12px; }"_s,
                                     .margenes = QMargins(14, 8, 14, 8),
                                     .rolCaption = u"muted"_s,
                                     .peso = 700},
                                    filaRecibido_);
    fila->addWidget(recibidoBox_, 1);
    fila->addWidget(derechaBox_, 1);
    col->addWidget(filaRecibido_);

    // Courier notice.
    aviso_ = new CobroAvisoRepartidor(body);
    col->addWidget(aviso_);

    // Method panel.
    billetes_ = new CobroMontosRapidos({.prefijo = u"billete_"_s, .alto = 48, .sinFoco = true}, body);
    connect(billetes_, &CobroMontosRapidos::elegido, this, [this](double monto) { state_->setRecibido(monto); });
    col->addWidget(billetes_);
    pista_ = etiqueta(body, u"pistaMetodo"_s);
    col->addWidget(pista_);
    credito_ = new CobroCreditoInfoCard(body);
    connect(credito_, &CobroCreditoInfoCard::identificarSolicitado, this, [this] { identificarCliente(); });
    col->addWidget(credito_);
    puntos_ = etiqueta(body, u"puntosLoyalty"_s);
    puntos_->setProperty("role", u"muted"_s);
    col->addWidget(puntos_);

    switches_ = new CobroImpresionSwitches(body);
    connect(switches_, &CobroImpresionSwitches::comandaSolicitada, this, [this](bool v) { state_->saveComandaPref(v); });
    connect(switches_, &CobroImpresionSwitches::ticketSolicitado, this, [this](bool v) { state_->saveTicketPref(v); });
    col->addWidget(switches_);

    confirmar_ = new QPushButton(body);
    confirmar_->setObjectName(u"confirmarCobro"_s);
    confirmar_->setFocusPolicy(Qt::NoFocus);
    confirmar_->setMinimumHeight(56);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    col->addWidget(confirmar_);
    col->addStretch();

    connect(state_, &CobroState::changed, this, &CobroDialog::render);
    connect(&ventas_, &VentasProvider::changed, this, &CobroDialog::render);
    state_->abrir(&container.get<CatalogoProvider>(), &container.get<PreciosProgramadosProvider>());
    state_->cargarPreferencias(SessionRoutes::session().prefs);
    render();
}

QCoro::Task<> CobroDialog::show(QWidget* posicion, AperturaCobro apertura) {
    AppContainer* c = ShellRoutes::container();
    if (!c) co_return;
    co_await show(posicion, *c, std::move(apertura));
}

QCoro::Task<> CobroDialog::show(QWidget* posicion, AppContainer& container, AperturaCobro apertura) {
    auto* dialogo = new CobroDialog(container, std::move(apertura), posicion ? posicion->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
}

void CobroDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ajustarAltura();
    QPointer<CobroDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->setFocus(Qt::OtherFocusReason);
    });
}

void CobroDialog::ajustarAltura() {
    const QWidget* sobre = parentWidget() ? parentWidget()->window() : nullptr;
    const int disponible = sobre ? sobre->height() - 40 : 760;
    const int alto = std::clamp(cuerpo_->sizeHint().height(), 200, std::max(200, disponible));
    if (alto == height()) return;
    const QPoint centro = geometry().center();
    resize(width(), alto);
    // Keeps its centre where it was when it grows or shrinks while shown.
    if (isVisible()) move(centro.x() - width() / 2, centro.y() - alto / 2);
}

bool CobroDialog::ocupado() const {
    return state_->procesando() || ventas_.state().status == VentaFlowStatus::cobrando;
}

void CobroDialog::keyPressEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int key = event->key();
    const QString texto = event->text();
    if (key == Qt::Key_Backspace) {
        state_->borrarUltimo();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        confirmar();
    } else if (key == Qt::Key_Period || (key == Qt::Key_Comma && (event->modifiers() & Qt::KeypadModifier)) ||
               texto == u"."_s) {
        state_->teclear(u'.');
    } else if (texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'9') {
        state_->teclear(texto.at(0));
    } else if (key == Qt::Key_Escape) {
        // Only its close button ends the dialog.
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CobroDialog::render() {
    const CobroState& s = *state_;
    const MetodoPago m = s.metodo();
    const bool busy = ocupado();
    cerrar_->setEnabled(!s.procesando());

    metodos_->mostrar(m);

    const double base = s.totalBase();
    captionTotal_->setText(s.esRecobro() ? u"SALDO A COBRAR (DIFERENCIA)"_s : u"TOTAL A COBRAR"_s);
    total_->setText(pesos(base));
    const bool nota = s.tipoEntrega() == TipoEntrega::llevar && s.costoEnvio() > 0 && m == MetodoPago::efectivo;
    notaEnvio_->setVisible(nota);
    notaEnvio_->setText(u"El cobro al repartidor no incluye el envío (-"_s + pesos(s.costoEnvio()) + u")"_s);
    recobro_->setVisible(s.esRecobro());
    recobro_->setText(u"Pagado antes "_s + pesos(s.montoPagadoPrevio()) + u" · Total "_s +
                      pesos(s.montoPagadoPrevio() + base));

    const bool parcial = s.esAbonoParcial();
    filaRecibido_->setVisible(m != MetodoPago::credito);
    recibidoCaption_->setText(m == MetodoPago::efectivo        ? u"Efectivo recibido"_s
                              : m == MetodoPago::transferencia ? u"Monto transferido"_s
                                                               : u"Monto con tarjeta"_s);
    const QString naranja = AppPalette::css(AppPalette::kOrange600);
    const bool vacio = s.recibidoTexto().isEmpty();
    recibidoValor_->setText(vacio ? u"$0.00 \u270E"_s : u"$"_s + s.recibidoTexto() + u" \u270E"_s);
    recibidoValor_->setStyleSheet(u"font-size: 20px; font-weight: 700; color: %1;"_s.arg(
        parcial ? naranja : vacio ? hex(AppTheme::kHint) : hex(AppTheme::kInk)));
    recibidoCaption_->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(parcial ? naranja : hex(AppTheme::kMuted)));
    recibidoBox_->setStyleSheet(u"QPushButton#recibidoBox { background: white; border: %1; border-radius: 12px; }"_s.arg(
        parcial ? AppPalette::hoja(u"2px solid @orange600"_s) : AppPalette::hoja(u"1px solid @gray200"_s)));
    if (parcial)
        derechaBox_->mostrar(s.esDomicilio() ? u"Saldo al repartidor"_s : u"Saldo pendiente"_s, pesos(base - s.recVal()),
                             naranja);
    else
        derechaBox_->mostrar(u"Cambio"_s, !vacio && s.cambio() > 0 ? pesos(s.cambio()) : u"$0.00"_s, AppTheme::kSuccess);

    const bool digital = m == MetodoPago::transferencia || m == MetodoPago::tarjeta;
    const bool conAviso = (s.tipoEntrega() == TipoEntrega::domicilio || s.tipoEntrega() == TipoEntrega::llevar) &&
                          digital && s.costoEnvio() > 0;
    const std::optional<QString> aviso = conAviso ? CobroState::avisoRepartidor(s.costoEnvio(), s.recVal(), base)
                                                  : std::nullopt;
    aviso_->mostrar(aviso);

    billetes_->setVisible(m == MetodoPago::efectivo);
    billetes_->mostrar(CobroState::getSmartDenominations(base));

    const double r = s.recVal();
    QString pista;
    QString colorPista;
    if (m == MetodoPago::transferencia) {
        colorPista = AppPalette::hoja(u"@blue50; border: 1px solid @blue300; color: @blue900"_s);
        if (!parcial)
            pista = u"Escribe una cantidad menor para abonar o confirma el pago total transferido a la cuenta bancaria."_s;
        else if (s.esDomicilio())
            pista = u"Se registrará un abono de $"_s + MoneyText::number(r) + u". El restante de $"_s +
                    MoneyText::number(base - r) + u" lo cobrará el repartidor."_s;
        else
            pista = u"Se registrará un abono de $"_s + MoneyText::number(r) + u". Saldo restante por liquidar: $"_s +
                    MoneyText::number(base - r) + u"."_s;
    } else if (m == MetodoPago::tarjeta) {
        colorPista = AppPalette::hoja(u"@violet50; border: 1px solid @violet300; color: @violet900"_s);
        pista = parcial ? u"Se registrará un abono con tarjeta de $"_s + MoneyText::number(r) + u". Saldo restante: $"_s +
                              MoneyText::number(base - r) + u"."_s
                        : u"Escribe una cantidad para abonar o confirma el cobro en terminal bancaria / CLIP."_s;
    }
    pista_->setVisible(!pista.isEmpty());
    pista_->setText(pista);
    pista_->setStyleSheet(u"QLabel#pistaMetodo { background: "_s + colorPista + u"; border-radius: 12px; padding: 12px; }"_s);

    credito_->setVisible(m == MetodoPago::credito);
    const ClienteCobro cliente = s.cliente();
    credito_->setCliente(cliente.nombre, cliente.telefono, cliente.idCliente);
    puntos_->setVisible(m != MetodoPago::credito && cliente.idCliente.has_value());
    puntos_->setText(u"Puntos del cliente: 0 · Esta venta: +0 puntos"_s);

    switches_->setValores(s.imprimirComanda(), s.imprimirTicket());

    const bool habilitado = s.puedeConfirmar() && !busy;
    if (busy)
        confirmar_->setText(u"Procesando…"_s);
    else if (parcial)
        confirmar_->setText(u"Registrar abono de $"_s + MoneyText::number(r));
    else
        confirmar_->setText(m == MetodoPago::efectivo        ? u"Confirmar Pago en Efectivo"_s
                            : m == MetodoPago::transferencia ? u"Confirmar Pago por Transferencia"_s
                            : m == MetodoPago::tarjeta       ? u"Confirmar Pago con Tarjeta"_s
                                                             : u"Confirmar Venta a Crédito"_s);
    confirmar_->setEnabled(habilitado);
    const QString fondo = !habilitado ? AppPalette::css(AppPalette::kGray300) : parcial ? AppPalette::css(AppPalette::kAmber500) : hex(AppTheme::kPrimaryBlue);
    confirmar_->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 14px; "
                              u"font-size: 16px; font-weight: 800; }"_s.arg(fondo, habilitado ? u"white"_s : AppPalette::css(AppPalette::kGray500)));
    if (isVisible()) {
        // Shown or hidden parts change the content's height once the layout has run.
        QPointer<CobroDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->ajustarAltura();
        });
    }
}

QCoro::Task<> CobroDialog::confirmar() {
    QPointer<CobroDialog> self(this);
    if (!state_->puedeConfirmar() || ocupado()) co_return;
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
    if (r.cerrar) accept();
}

QCoro::Task<> CobroDialog::mostrarDialogoEditarMonto() {
    Haptics::selection();
    QPointer<CobroDialog> self(this);
    const MetodoPago m = state_->metodo();
    auto* editor = new QDialog(this);
    editor->setObjectName(u"DialogoEditarMonto"_s);
    editor->setWindowTitle(m == MetodoPago::efectivo        ? u"Ingresar Efectivo Recibido"_s
                           : m == MetodoPago::transferencia ? u"Ingresar Monto Transferido"_s
                                                            : u"Ingresar Monto con Tarjeta"_s);
    auto* col = new QVBoxLayout(editor);
    col->setContentsMargins(20, 18, 20, 14);
    auto* titulo = new QLabel(editor->windowTitle(), editor);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* campo = new QLineEdit(state_->recibidoTexto(), editor);
    campo->setObjectName(u"campoMonto"_s);
    campo->setPlaceholderText(u"0.00"_s);
    campo->setMinimumHeight(44);
    InputFilters::install(campo, InputFilters::Kind::money);
    auto* fila = new QHBoxLayout();
    fila->addWidget(new QLabel(u"$ "_s, editor));
    fila->addWidget(campo, 1);
    col->addLayout(fila);
    auto* botones = new QHBoxLayout();
    auto* cancelar = new QPushButton(u"Cancelar"_s, editor);
    cancelar->setProperty("variant", u"text"_s);
    auto* aceptar = new QPushButton(u"Aceptar"_s, editor);
    botones->addStretch();
    botones->addWidget(cancelar);
    botones->addWidget(aceptar);
    col->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, editor, &QDialog::reject);
    connect(aceptar, &QPushButton::clicked, editor, &QDialog::accept);
    connect(campo, &QLineEdit::returnPressed, editor, &QDialog::accept);
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    QPointer<QLineEdit> campoVivo(campo);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(editor);
    if (!self) co_return;
    if (codigo == QDialog::Accepted && campoVivo) state_->setRecibidoTexto(campoVivo->text().trimmed());
    setFocus();
}

QCoro::Task<> CobroDialog::identificarCliente() {
    QPointer<CobroDialog> self(this);
    const std::optional<ClienteCobro> cliente = co_await CobroIdentificarCliente::identificar(this);
    if (!self) co_return;
    if (cliente) state_->setClienteIdentificado(cliente);
    render();
}
