/*
 * Lays out the charge dialog and keeps it in step with a CobroState, which holds the method, the
 * received text and the customer. Keys, tabs, proposed notes and the amount editor write to that
 * state; its changed signal, like the one of VentasProvider, runs render, which refreshes the
 * widgets from current values. Confirming passes the providers and services to the state, then
 * shows the resulting message and closes if the result says so. The member coroutines watch the
 * dialog through a QPointer, because it can be destroyed while they wait.
 */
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
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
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
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

using CobroEstilo::etiqueta;

// This dialog writes money with two decimals and no thousands separator.
QString pesos(double v) { return Formato::dineroSinSeparador(v); }


// Upper limit for the width in pixels; ajustarAltura lowers it when the window underneath is
// narrower.
constexpr int kAnchoMaximo = 540;

}  // namespace

CobroDialog::CobroDialog(AppContainer& container, AperturaCobro apertura, QWidget* parent)
    : QDialog(parent), container_(container), ventas_(container.get<VentasProvider>()) {
    setObjectName(u"CobroDialog"_s);
    setWindowTitle(u"Cobrar"_s);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    // The dialog itself holds keyboard focus so that typed digits reach keyPressEvent. The close,
    // amount and confirm buttons and the scroll area are set to NoFocus so that clicking them does
    // not take it away.
    setFocusPolicy(Qt::StrongFocus);
    setMaximumWidth(kAnchoMaximo);
    resize(kAnchoMaximo, 760);
    // The folio has to be read here, because apertura is moved into the state right after and must
    // not be used from then on.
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
    col->setContentsMargins(AppTokens::kSpaceL + 4, AppTokens::kSpaceL + 2, AppTokens::kSpaceL + 4, AppTokens::kSpaceL + 2);
    col->setSpacing(AppTokens::kSpaceM);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // Title row.
    auto* cabecera = new QHBoxLayout();
    auto* t = new UiTexto(titulo, UiEstilo::Rol::title, body);
    t->setObjectName(u"tituloCobro"_s);
    cabecera->addWidget(t, 1);
    cerrar_ = new UiBoton(QString(), UiEstilo::Variante::text, body);
    cerrar_->setIcono(AppGlyphs::close());
    cerrar_->setObjectName(u"cerrarCobro"_s);
    cerrar_->setToolTip(u"Cerrar"_s);
    cerrar_->setFocusPolicy(Qt::NoFocus);
    cerrar_->setFixedSize(36, 36);
    UiEstilo::compacto(cerrar_);
    connect(cerrar_, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // Methods.
    metodos_ = new CobroMetodoTabs({.abreviado = false, .sinFoco = true, .vibrar = &Haptics::light}, body);
    // The tabs only report the choice. The highlighted one follows from render, which shows the
    // state's method.
    connect(metodos_, &CobroMetodoTabs::elegido, this, [this](MetodoPago m) { state_->setMetodo(m); });
    col->addWidget(metodos_);

    // Totals card: dark in either theme.
    auto* card = new UiSuperficie(QColor::fromRgba(AppTheme::kPanel), {}, AppTokens::kRadius, body);
    card->setObjectName(u"cardTotal"_s);
    auto* cc = new QVBoxLayout(card);
    cc->setContentsMargins(AppTokens::kSpaceL + 2, AppTokens::kSpaceM + 2, AppTokens::kSpaceL + 2, AppTokens::kSpaceM + 2);
    cc->setSpacing(AppTokens::kSpaceXs);
    captionTotal_ = etiqueta(card, u"captionTotal"_s, QColor::fromRgba(AppPalette::kSlate400));
    UiEstilo::fuente(captionTotal_, AppTokens::kTextLabel, 700, 1);
    total_ = etiqueta(card, u"totalCobro"_s, QColor::fromRgba(AppPalette::kWhite), 34, 800);
    notaEnvio_ = etiqueta(card, u"notaEnvio"_s, QColor::fromRgba(AppPalette::kAmber400));
    recobro_ = etiqueta(card, u"lineaRecobro"_s, QColor::fromRgba(AppPalette::kSlate300));
    cc->addWidget(captionTotal_);
    cc->addWidget(total_);
    cc->addWidget(notaEnvio_);
    cc->addWidget(recobro_);
    col->addWidget(card);

    // Received and change.
    filaRecibido_ = new QWidget(body);
    auto* fila = new QHBoxLayout(filaRecibido_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(AppTokens::kSpaceS + 2);
    recibidoBox_ = new QPushButton(filaRecibido_);
    recibidoBox_->setObjectName(u"recibidoBox"_s);
    UiEstilo::variante(recibidoBox_, UiEstilo::Variante::secondary);
    recibidoBox_->setFocusPolicy(Qt::NoFocus);
    recibidoBox_->setMinimumHeight(72);
    // An ignored width hint, together with the equal stretch factors below, splits the row in
    // halves however long the amounts get. derechaBox_ needs the same policy for this to hold.
    recibidoBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rb = new QVBoxLayout(recibidoBox_);
    rb->setContentsMargins(AppTokens::kSpaceM + 2, AppTokens::kSpaceS, AppTokens::kSpaceM + 2, AppTokens::kSpaceS);
    rb->setSpacing(2);
    recibidoCaption_ = etiqueta(recibidoBox_, u"recibidoCaption"_s, {}, AppTokens::kTextBody, 600);
    auto* filaValor = new QHBoxLayout();
    filaValor->setSpacing(AppTokens::kSpaceXs + 2);
    recibidoValor_ = etiqueta(recibidoBox_, u"recibidoValor"_s, {}, 20, 700);
    // Turns off the wrapping that etiqueta sets, so a long amount stays on one line next to the
    // edit icon.
    recibidoValor_->setWordWrap(false);
    recibidoEditar_ = new UiIcono(AppGlyphs::edit(), 16, recibidoBox_);
    filaValor->addWidget(recibidoValor_);
    filaValor->addWidget(recibidoEditar_);
    filaValor->addStretch(1);
    // These widgets lie on top of the button and would otherwise receive the mouse events
    // themselves; letting the events through makes a click on the figure or the icon press the
    // button.
    for (QWidget* w : {static_cast<QWidget*>(recibidoCaption_), static_cast<QWidget*>(recibidoValor_),
                       static_cast<QWidget*>(recibidoEditar_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    rb->addWidget(recibidoCaption_);
    rb->addLayout(filaValor);
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on running
    // without its Task object. The same holds for the other coroutines started from lambdas and
    // keys here.
    connect(recibidoBox_, &QPushButton::clicked, this, [this] { mostrarDialogoEditarMonto(); });
    derechaBox_ = new CobroCifraBox({.nombre = u"derechaBox"_s,
                                     .nombreCaption = u"derechaCaption"_s,
                                     .nombreValor = u"derechaValor"_s,
                                     .fondo = AppTheme::current().background,
                                     .borde = AppTheme::current().border,
                                     .radio = AppTokens::kRadiusM,
                                     .margenes = QMargins(14, 8, 14, 8),
                                     .rolCaption = UiEstilo::Rol::muted,
                                     .peso = 700},
                                    filaRecibido_);
    derechaBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila->addWidget(recibidoBox_, 1);
    fila->addWidget(derechaBox_, 1);
    col->addWidget(filaRecibido_);

    // Courier notice.
    aviso_ = new CobroAvisoRepartidor(body);
    col->addWidget(aviso_);

    // Method panel.
    billetes_ = new CobroMontosRapidos({.prefijo = u"billete_"_s, .alto = 48, .sinFoco = true, .compacto = true}, body);
    connect(billetes_, &CobroMontosRapidos::elegido, this, [this](double monto) { state_->setRecibido(monto); });
    col->addWidget(billetes_);
    pistaCaja_ = new UiSuperficie({}, {}, AppTokens::kRadiusM, body);
    pistaCaja_->setObjectName(u"pistaCaja"_s);
    auto* pc = new QVBoxLayout(pistaCaja_);
    pc->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceM, AppTokens::kSpaceM, AppTokens::kSpaceM);
    pista_ = etiqueta(pistaCaja_, u"pistaMetodo"_s);
    pc->addWidget(pista_);
    col->addWidget(pistaCaja_);
    credito_ = new CobroCreditoInfoCard(body);
    connect(credito_, &CobroCreditoInfoCard::identificarSolicitado, this, [this] { identificarCliente(); });
    col->addWidget(credito_);
    puntos_ = new UiTexto(QString(), UiEstilo::Rol::muted, body);
    puntos_->setObjectName(u"puntosLoyalty"_s);
    col->addWidget(puntos_);

    switches_ = new CobroImpresionSwitches(body);
    // A switch hands its new value to the state, and render writes the state's values back with
    // setValores, so the state remains the source of what is shown.
    connect(switches_, &CobroImpresionSwitches::comandaSolicitada, this, [this](bool v) { state_->saveComandaPref(v); });
    connect(switches_, &CobroImpresionSwitches::ticketSolicitado, this, [this](bool v) { state_->saveTicketPref(v); });
    col->addWidget(switches_);

    confirmar_ = new UiBoton(QString(), UiEstilo::Variante::primary, body);
    confirmar_->setObjectName(u"confirmarCobro"_s);
    confirmar_->setFocusPolicy(Qt::NoFocus);
    confirmar_->setMinimumHeight(56);
    // A long label wraps no wider than the column allows.
    confirmar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    col->addWidget(confirmar_);
    col->addStretch();

    connect(state_, &CobroState::changed, this, &CobroDialog::render);
    // The sales provider is watched as well because ocupado reads its status, which decides
    // whether confirming is possible.
    connect(&ventas_, &VentasProvider::changed, this, &CobroDialog::render);
    // Has to come after the widgets are built and the signals connected: render uses the widgets
    // without null checks, and a change emitted from here on must find them all.
    state_->abrir(&container.get<CatalogoProvider>(), &container.get<PreciosProgramadosProvider>());
    state_->cargarPreferencias(SessionRoutes::session().prefs);
    // Fills the dialog even if neither call above emitted a change.
    render();
}

// Uses the shell's container and returns without opening anything when there is none.
QCoro::Task<> CobroDialog::show(QWidget* posicion, AperturaCobro apertura) {
    AppContainer* c = ShellRoutes::container();
    if (!c) co_return;
    co_await show(posicion, *c, std::move(apertura));
}

// The dialog becomes a child of the top-level window around posicion, the one ajustarAltura
// measures. With a null posicion it has no parent, and the fallback limits of 540 by 760 pixels
// apply.
QCoro::Task<> CobroDialog::show(QWidget* posicion, AppContainer& container, AperturaCobro apertura) {
    auto* dialogo = new CobroDialog(container, std::move(apertura), posicion ? posicion->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(dialogo);
}

void CobroDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The size is fitted here because render skips that step while the dialog is hidden, as it is
    // during construction.
    ajustarAltura();
    QPointer<CobroDialog> self(this);
    // Focus is taken on the next pass of the event loop, once showing has finished, so that the
    // keyboard works without a click first.
    QTimer::singleShot(0, this, [self] {
        if (self) self->setFocus(Qt::OtherFocusReason);
    });
}

// Fits the dialog to its content within the window below it. With a window 800 pixels high, 760
// are available: content that needs 900 is cut to 760 and scrolls, while content that needs 150 is
// raised to 200. The width only shrinks here, since it is the smaller of the current width and the
// limit.
void CobroDialog::ajustarAltura() {
    const QWidget* sobre = parentWidget() ? parentWidget()->window() : nullptr;
    const int disponible = sobre ? sobre->height() - 40 : 760;
    // The limit leaves a margin on both sides of the parent window and stays between 280 and
    // kAnchoMaximo. A window that reports no width yet gives the full maximum.
    const int tope = sobre && sobre->width() > 0
                         ? std::min(kAnchoMaximo, std::max(280, sobre->width() - 2 * AppTokens::kSpaceL))
                         : kAnchoMaximo;
    if (maximumWidth() != tope) setMaximumWidth(tope);
    const int ancho = std::min(width(), tope);
    // Wrapped labels make the height depend on the width, so heightForWidth is asked first; it
    // gives -1 when the content has no such dependence, and then the size hint serves. The inner
    // max keeps the upper bound at 200 or more, because std::clamp requires the lower bound not to
    // exceed the upper one.
    const int alto = std::clamp(cuerpo_->heightForWidth(ancho) > 0 ? cuerpo_->heightForWidth(ancho)
                                                                   : cuerpo_->sizeHint().height(),
                                200, std::max(200, disponible));
    // Each render of a visible dialog queues one of these calls, so most find nothing to do and
    // must not resize or move the dialog.
    if (alto == height() && ancho == width()) return;
    const QPoint centro = geometry().center();
    resize(ancho, alto);
    // Keeps its centre where it was when it grows or shrinks while shown.
    if (isVisible()) move(centro.x() - width() / 2, centro.y() - alto / 2);
}

// True while this dialog's state is processing or while the shared sales provider reports a charge
// under way. render and confirmar both rely on it to block a second confirmation.
bool CobroDialog::ocupado() const {
    return state_->procesando() || ventas_.state().status == VentaFlowStatus::cobrando;
}

// Turns the physical keyboard into edits of the received text. Keys handled here are accepted and
// go no further; the rest are left to QDialog.
void CobroDialog::keyPressEvent(QKeyEvent* event) {
    // A held key counts once: holding 8 types a single 8, and holding Enter does not confirm
    // repeatedly.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int key = event->key();
    const QString texto = event->text();
    if (key == Qt::Key_Backspace) {
        state_->borrarUltimo();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // No check is needed before this call, as confirmar returns early when the state does not
        // allow it or a charge is running.
        confirmar();
    } else if (key == Qt::Key_Period || (key == Qt::Key_Comma && (event->modifiers() & Qt::KeypadModifier)) ||
               texto == u"."_s) {
        // The comma of the numeric keypad counts as a decimal point, since some keyboard layouts
        // send it there. A comma from the main block matches no branch and goes to QDialog.
        state_->teclear(u'.');
    } else if (texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'9') {
        // Compares the typed character rather than the key code, so keypad digits and layouts that
        // need Shift for digits work alike.
        state_->teclear(texto.at(0));
    } else if (key == Qt::Key_Escape) {
        // Only its close button ends the dialog.
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape and Enter end here as well. Passing them to QDialog::keyPressEvent would reject the
    // dialog on Escape and could press a default button on Enter.
    event->accept();
}

// Brings the widgets in line with the state and the provider. It keeps no record of what was shown
// before, so it can run at any time after construction, and a new widget that depends on the state
// must be updated here in both its cases, shown and hidden.
void CobroDialog::render() {
    const CobroState& s = *state_;
    const MetodoPago m = s.metodo();
    const bool busy = ocupado();
    // Closing depends on the state's own processing alone. If just the provider is charging, the
    // dialog can still be closed although confirming is blocked.
    cerrar_->setEnabled(!s.procesando());

    metodos_->mostrar(m);

    const double base = s.totalBase();
    captionTotal_->setText(s.esRecobro() ? u"SALDO A COBRAR (DIFERENCIA)"_s : u"TOTAL A COBRAR"_s);
    total_->setText(pesos(base));
    // The note needs llevar, a shipping cost above zero and cash together. For transfer and card,
    // the courier notice further down takes its place.
    const bool nota = s.tipoEntrega() == TipoEntrega::llevar && s.costoEnvio() > 0 && m == MetodoPago::efectivo;
    notaEnvio_->setVisible(nota);
    notaEnvio_->setText(u"El cobro al repartidor no incluye el envío (-"_s + pesos(s.costoEnvio()) + u")"_s);
    recobro_->setVisible(s.esRecobro());
    // For a recobro, base is the part still owed, so the full total is the sum of both: 80 paid
    // before and 45 due show a total of 125.
    recobro_->setText(u"Pagado antes "_s + pesos(s.montoPagadoPrevio()) + u" · Total "_s +
                      pesos(s.montoPagadoPrevio() + base));

    // Partial payment sets the look of the lower half: orange figures, a balance instead of
    // change, other hints and another label on the confirm button.
    const bool parcial = s.esAbonoParcial();
    filaRecibido_->setVisible(m != MetodoPago::credito);
    // The last caption is also chosen for credit, where the row is hidden and the text does not
    // show.
    recibidoCaption_->setText(m == MetodoPago::efectivo        ? u"Efectivo recibido"_s
                              : m == MetodoPago::transferencia ? u"Monto transferido"_s
                                                               : u"Monto con tarjeta"_s);
    const QColor naranja = QColor::fromRgba(AppPalette::kOrange600);
    const AppTheme& tema = AppTheme::current();
    const bool vacio = s.recibidoTexto().isEmpty();
    // The received text exactly as typed.
    recibidoValor_->setText(vacio ? u"$0.00"_s : u"$"_s + s.recibidoTexto());
    // Orange for a partial payment comes first, then the hint colour for an empty field, then the
    // normal text colour.
    const QColor tintaValor = parcial ? naranja : vacio ? tema.hintText : tema.text;
    UiEstilo::colorTexto(recibidoValor_, tintaValor);
    recibidoEditar_->setColor(tintaValor);
    UiEstilo::colorTexto(recibidoCaption_, parcial ? naranja : tema.mutedText);
    UiEstilo::colorContorno(recibidoBox_, parcial ? naranja : QColor());
    // The right-hand box has two meanings. With 200 due and a partial 150 received it shows a
    // balance of 50; otherwise it shows the change, held at $0.00 while nothing is typed or the
    // change is not above zero.
    if (parcial)
        derechaBox_->mostrar(s.esDomicilio() ? u"Saldo al repartidor"_s : u"Saldo pendiente"_s, pesos(base - s.recVal()),
                             naranja);
    else
        derechaBox_->mostrar(u"Cambio"_s, !vacio && s.cambio() > 0 ? pesos(s.cambio()) : u"$0.00"_s,
                             QColor::fromRgba(AppTheme::kSuccess));

    const bool digital = m == MetodoPago::transferencia || m == MetodoPago::tarjeta;
    // Unlike the cash note above, which is for llevar alone, this notice covers domicilio too. It
    // takes the amount received as well as the total, so it has to be worked out again whenever
    // either changes.
    const bool conAviso = (s.tipoEntrega() == TipoEntrega::domicilio || s.tipoEntrega() == TipoEntrega::llevar) &&
                          digital && s.costoEnvio() > 0;
    const std::optional<QString> aviso = conAviso ? CobroState::avisoRepartidor(s.costoEnvio(), s.recVal(), base)
                                                  : std::nullopt;
    aviso_->mostrar(aviso);

    billetes_->setVisible(m == MetodoPago::efectivo);
    // The proposals are derived from the amount due, so they are refreshed along with it, even
    // while another method hides them.
    billetes_->mostrar(CobroState::getSmartDenominations(base));

    const double r = s.recVal();
    // Stays empty for cash and credit, and that emptiness is what hides the hint box below. A
    // method that needs a hint has to fill it in this chain.
    QString pista;
    if (m == MetodoPago::transferencia) {
        // Blue for a transfer.
        pistaCaja_->setColores(QColor::fromRgba(AppPalette::kBlue50), QColor::fromRgba(AppPalette::kBlue300));
        UiEstilo::colorTexto(pista_, QColor::fromRgba(AppPalette::kBlue900));
        // With 300 due and 100 typed, the hint announces a payment of 100 and a remainder of 200.
        // Who settles the remainder depends on esDomicilio: the courier collects it, or it stays
        // pending.
        if (!parcial)
            pista = u"Escribe una cantidad menor para abonar o confirma el pago total transferido a la cuenta bancaria."_s;
        else if (s.esDomicilio())
            pista = u"Se registrará un abono de "_s + pesos(r) + u". El restante de "_s + pesos(base - r) +
                    u" lo cobrará el repartidor."_s;
        else
            pista = u"Se registrará un abono de "_s + pesos(r) + u". Saldo restante por liquidar: "_s + pesos(base - r) +
                    u"."_s;
    } else if (m == MetodoPago::tarjeta) {
        // Purple for a card.
        pistaCaja_->setColores(QColor::fromRgba(AppPalette::kViolet50), QColor::fromRgba(AppPalette::kViolet300));
        UiEstilo::colorTexto(pista_, QColor::fromRgba(AppPalette::kViolet900));
        // The card hint has no courier variant; a partial payment just states the remaining
        // balance.
        pista = parcial ? u"Se registrará un abono con tarjeta de "_s + pesos(r) + u". Saldo restante: "_s +
                              pesos(base - r) + u"."_s
                        : u"Escribe una cantidad para abonar o confirma el cobro en terminal bancaria / CLIP."_s;
    }
    pistaCaja_->setVisible(!pista.isEmpty());
    pista_->setText(pista);

    credito_->setVisible(m == MetodoPago::credito);
    const ClienteCobro cliente = s.cliente();
    // Passed on even while the panel is hidden, so it is already right when the method changes to
    // credit.
    credito_->setCliente(cliente.nombre, cliente.telefono, cliente.idCliente);
    // The points line needs a customer with an id; a name or phone alone is not enough. Credit
    // sales leave it out, in keeping with the rule printed on the credit panel.
    puntos_->setVisible(m != MetodoPago::credito && cliente.idCliente.has_value());
    puntos_->setText(u"Puntos del cliente: 0 · Esta venta: +0 puntos"_s);

    switches_->setValores(s.imprimirComanda(), s.imprimirTicket());

    // While processing a spinner stands in for the label.
    const bool habilitado = s.puedeConfirmar() && !busy;
    if (busy) {
        // Label and enabled state are left alone while busy; the next render that finds the dialog
        // idle sets both.
        confirmar_->setOcupado(true);
    } else {
        confirmar_->setOcupado(false);
        if (parcial)
            confirmar_->setText(u"Registrar abono de "_s + pesos(r));
        else
            confirmar_->setText(m == MetodoPago::efectivo        ? u"Confirmar Pago en Efectivo"_s
                                : m == MetodoPago::transferencia ? u"Confirmar Pago por Transferencia"_s
                                : m == MetodoPago::tarjeta       ? u"Confirmar Pago con Tarjeta"_s
                                                                 : u"Confirmar Venta a Crédito"_s);
        confirmar_->setEnabled(habilitado);
    }
    // Amber for a partial payment, the primary blue otherwise, the theme's grey while disabled.
    UiEstilo::colorRelleno(confirmar_, habilitado && parcial ? QColor::fromRgba(AppPalette::kAmber500) : QColor());
    if (isVisible()) {
        // Shown or hidden parts change the content's height once the layout has run.
        QPointer<CobroDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->ajustarAltura();
        });
    }
}

// Charges through the state and reports the outcome. The test at the top runs before anything is
// awaited, so a click or Enter that arrives while ocupado is true starts nothing.
QCoro::Task<> CobroDialog::confirmar() {
    QPointer<CobroDialog> self(this);
    if (!state_->puedeConfirmar() || ocupado()) co_return;
    ServiciosCobro servicios = CobroSeams::servicios(container_, this);
    CobroState::Resultado r = co_await state_->confirmar(ventas_, container_.get<CortesCajaProvider>(),
                                                         &container_.get<CatalogoProvider>(),
                                                         &container_.get<CartProvider>(), std::move(servicios));
    // Nothing of the dialog may be touched if it was destroyed during the wait. The message is
    // skipped in that case too.
    if (!self) co_return;
    switch (r.aviso) {
    case CobroState::Aviso::exito: FloatingMessages::success(r.mensaje, r.ms); break;
    case CobroState::Aviso::error: FloatingMessages::error(r.mensaje, r.ms); break;
    case CobroState::Aviso::info: FloatingMessages::info(r.mensaje, r.ms); break;
    case CobroState::Aviso::ninguno: break;
    }
    // Closing is decided by the result separately from the kind of message, so any message can go
    // with an open or a closed dialog.
    if (r.cerrar) accept();
}

// Opens an editor prefilled with the received text as typed and writes the new text back only when
// it is accepted.
QCoro::Task<> CobroDialog::mostrarDialogoEditarMonto() {
    Haptics::selection();
    QPointer<CobroDialog> self(this);
    const MetodoPago m = state_->metodo();
    auto* editor = new UiMarcoDialogo(m == MetodoPago::efectivo        ? u"Ingresar Efectivo Recibido"_s
                                      : m == MetodoPago::transferencia ? u"Ingresar Monto Transferido"_s
                                                                       : u"Ingresar Monto con Tarjeta"_s,
                                      this, 420);
    editor->setObjectName(u"DialogoEditarMonto"_s);
    editor->setWindowTitle(editor->titulo()->text());
    auto* campo = new QLineEdit(state_->recibidoTexto(), editor);
    campo->setObjectName(u"campoMonto"_s);
    campo->setPlaceholderText(u"0.00"_s);
    campo->setMinimumHeight(AppTokens::kTouchMin);
    // The hint only suggests a layout to on-screen keyboards and restricts nothing, so the money
    // filter is installed besides it.
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    InputFilters::install(campo, InputFilters::Kind::money);
    auto* fila = new QHBoxLayout();
    fila->setSpacing(AppTokens::kSpaceS);
    fila->addWidget(new UiTexto(u"$ "_s, UiEstilo::Rol::subtitle, editor));
    fila->addWidget(campo, 1);
    editor->contenido()->addLayout(fila);
    UiBoton* aceptar = editor->agregarAccion(u"Aceptar"_s, UiEstilo::Variante::primary, QDialog::Accepted);
    aceptar->setObjectName(u"aceptarMonto"_s);
    editor->agregarAccion(u"Cancelar"_s, UiEstilo::Variante::text, QDialog::Rejected);
    // Enter in the field ends the editor with the same code as its accept button, so both take the
    // same path below.
    connect(campo, &QLineEdit::returnPressed, editor, &QDialog::accept);
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    // The editor and its field may already be gone when the wait ends, so the text is read through
    // a guarded pointer instead of campo.
    QPointer<QLineEdit> campoVivo(campo);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(editor);
    if (!self) co_return;
    if (codigo == QDialog::Accepted && campoVivo) state_->setRecibidoTexto(campoVivo->text().trimmed());
    // Gives focus back to the dialog after accepting or cancelling; otherwise typed digits might
    // no longer reach keyPressEvent.
    setFocus();
}

QCoro::Task<> CobroDialog::identificarCliente() {
    QPointer<CobroDialog> self(this);
    const std::optional<ClienteCobro> cliente = co_await CobroIdentificarCliente::identificar(this);
    if (!self) co_return;
    // No result leaves the customer already in the state untouched.
    if (cliente) state_->setClienteIdentificado(cliente);
    // Refreshes the credit panel even when the state was not written and so had no change to
    // announce.
    render();
}
