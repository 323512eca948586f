/*
 * Takes a payment against an order's outstanding balance and records it in an open cash session.
 * The entry point first makes sure that a session is available, and only then builds the dialog
 * with it. Confirming parses the amount, lets decidir reject it or choose a path, and sends either
 * a credit payment or a sale payment to the repository. The payment id survives a failed attempt,
 * so repeating the same payment reuses it. Messages and reloading go through callbacks supplied by
 * the caller, either of which may be empty.
 */
#include "presentation/screens/pedidos/dialogo_registrar_abono.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/pedidos/pedidos_tab.h"
#include "presentation/screens/caja/validar_caja_para_cobro.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {
QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

// An overpaid order gives 0 rather than a negative balance. Rounding to cents removes the noise of
// floating-point subtraction: 250.00 with 99.90 paid gives 150.10.
double DialogoRegistrarAbono::saldoPara(const Venta& v) {
    return std::round(std::max(v.total - v.montoPagado, 0.0) * 100.0) / 100.0;
}

// Commas are dropped as thousands separators, so "1,250.50" reads as 1250.5. Empty or unreadable
// text gives 0, which decidir then rejects.
double DialogoRegistrarAbono::leer(const QString& texto) {
    bool ok = false;
    const double v = QString(texto).remove(u',').trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Returns either an error text for the user or the path to take. With a balance of 100, 60 is an
// instalment, 100 settles the order and 100.50 is refused; a credit order takes the credit path
// for any accepted amount.
std::variant<QString, DialogoRegistrarAbono::Camino> DialogoRegistrarAbono::decidir(double monto, double saldo,
                                                                                    bool credito) {
    if (!(monto > 0)) return u"El monto debe ser mayor a 0."_s;
    // The tolerance of one cent keeps rounding differences from rejecting a payment of the exact
    // balance.
    if (monto > saldo + 0.01) return u"El monto no puede exceder el saldo restante."_s;
    if (credito) return Camino::credito;
    return monto < saldo - 0.01 ? Camino::abono : Camino::cobro;
}

DialogoRegistrarAbono::DialogoRegistrarAbono(AppContainer& c, Venta venta, CorteCaja corte, Mensaje mensaje,
                                             std::function<void()> recargar, QWidget* parent)
    : QDialog(parent), c_(c), venta_(std::move(venta)), corte_(std::move(corte)), mensaje_(std::move(mensaje)),
      recargar_(std::move(recargar)) {
    setObjectName(u"dialogoRegistrarAbono"_s);
    const bool credito = venta_.metodoPago == MetodoPago::credito;
    setWindowTitle(credito ? u"Cobrar Crédito #"_s + venta_.folio : u"Abonar a Pedido #"_s + venta_.folio);
    setMinimumWidth(360);
    auto* col = new QVBoxLayout(this);
    col->setSpacing(10);
    auto* titulo = new QLabel(windowTitle(), this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    if (credito) {
        auto* nota = new QLabel(u"Este pago ingresará como entrada al turno de caja actual ("_s +
                                    venta_.nombreClienteMostrador.value_or(u"Deuda General"_s) + u")."_s,
                                this);
        nota->setWordWrap(true);
        nota->setProperty("role", u"muted"_s);
        col->addWidget(nota);
    }
    auto* filas = new QGridLayout;
    // Captures the constructor's locals by reference, so it may only be used while the constructor
    // runs.
    auto fila = [&](int r, const QString& etiqueta, QLabel* valor, UiEstilo::Tono tono) {
        filas->addWidget(new QLabel(etiqueta, this), r, 0);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        UiEstilo::rol(valor, UiEstilo::Rol::money);
        UiEstilo::tono(valor, tono);
        filas->addWidget(valor, r, 1);
    };
    fila(0, u"Total del ticket:"_s, new QLabel(PedidosCard::money(venta_.total), this), UiEstilo::Tono::none);
    fila(1, u"Monto ya abonado:"_s, new QLabel(PedidosCard::money(venta_.montoPagado), this), UiEstilo::Tono::success);
    saldo_ = new QLabel(this);
    saldo_->setObjectName(u"abonoSaldo"_s);
    fila(2, u"Saldo pendiente:"_s, saldo_, UiEstilo::Tono::danger);
    col->addLayout(filas);

    auto* cab = new QHBoxLayout;
    auto* monto = new QLabel(u"MONTO A COBRAR / ABONAR"_s, this);
    monto->setProperty("role", u"caption"_s);
    liquidar_ = new QPushButton(u"Liquidar total"_s, this);
    liquidar_->setProperty("variant", u"text"_s);
    connect(liquidar_, &QPushButton::clicked, this,
            [this] { campo_->setText(Money::fixed2(saldoPara(venta_))); });
    cab->addWidget(monto, 1);
    cab->addWidget(liquidar_);
    col->addLayout(cab);
    auto* filaCampo = new QHBoxLayout;
    filaCampo->addWidget(new QLabel(u"$ "_s, this));
    campo_ = new QLineEdit(this);
    campo_->setObjectName(u"abonoMonto"_s);
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filaCampo->addWidget(campo_, 1);
    col->addLayout(filaCampo);

    auto* metodoTitulo = new QLabel(u"MÉTODO DE PAGO QUE INGRESA A CAJA"_s, this);
    metodoTitulo->setProperty("role", u"caption"_s);
    col->addWidget(metodoTitulo);
    auto* chips = new QHBoxLayout;
    for (const auto& [m, texto] : {std::pair{MetodoPago(MetodoPago::efectivo), u"Efectivo"_s},
                                   std::pair{MetodoPago(MetodoPago::tarjeta), u"Tarjeta"_s},
                                   std::pair{MetodoPago(MetodoPago::transferencia), u"Transferencia"_s}}) {
        auto* b = new UiChipFiltro(texto, this);
        b->setObjectName(u"abonoMetodo_"_s + m.toDb());
        // Each chip's handler keeps its own copy of the method, independent of the loop variable.
        const MetodoPago metodo = m;
        connect(b, &QPushButton::clicked, this, [this, metodo] { elegirMetodo(metodo); });
        chips->addWidget(b);
        chips_.append({m, b});
    }
    col->addLayout(chips);
    auto* botones = new QHBoxLayout;
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("variant", u"text"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    auto* confirmar = new UiBoton(u"Confirmar Cobro"_s, UiEstilo::Variante::success, this);
    confirmar->setIcono(AppGlyphs::check());
    confirmar_ = confirmar;
    confirmar_->setObjectName(u"abonoConfirmar"_s);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmarCobro(); });
    botones->addStretch(1);
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_);
    col->addLayout(botones);
    // Starts with the full balance, so confirming without an edit settles the order; a smaller
    // amount has to be typed.
    campo_->setText(Money::fixed2(saldoPara(venta_)));
    // Runs last because it touches the balance label, the chips, the field and the buttons, which
    // must all exist by then.
    render();
}

// Ignored while saving, so the method cannot change under a payment that is already on its way.
void DialogoRegistrarAbono::elegirMetodo(MetodoPago m) {
    if (guardando_) return;
    metodo_ = m;
    render();
}

// Derives the whole view from the order, the chosen method and the saving flag. It must be called
// after each change to the flag, or the controls stay locked or unlocked wrongly.
void DialogoRegistrarAbono::render() {
    saldo_->setText(PedidosCard::money(saldoPara(venta_)));
    for (const auto& [m, b] : chips_) {
        b->setChecked(m == metodo_);
        b->setEnabled(!guardando_);
    }
    campo_->setEnabled(!guardando_);
    liquidar_->setEnabled(!guardando_);
    cancelar_->setEnabled(!guardando_);
    confirmar_->setEnabled(!guardando_);
    confirmar_->setText(guardando_ ? u"Guardando..."_s : u"Confirmar Cobro"_s);
}

QCoro::Task<> DialogoRegistrarAbono::confirmarCobro() {
    if (guardando_) co_return;  // a second tap while saving does nothing
    QPointer<DialogoRegistrarAbono> self(this);
    const double monto = leer(campo_->text());
    const bool credito = venta_.metodoPago == MetodoPago::credito;
    const double saldo = saldoPara(venta_);
    const std::variant<QString, Camino> camino = decidir(monto, saldo, credito);
    // A rejected amount leaves the dialog open and unlocked, and no payment id has been created
    // yet.
    if (const QString* error = std::get_if<QString>(&camino)) {
        if (mensaje_) mensaje_(*error, true);
        co_return;
    }
    guardando_ = true;
    const std::pair<double, MetodoPago> intento{monto, metodo_};
    // The id is tied to the amount and method. If 100 in cash fails and is sent again, the same id
    // goes out; changing it to 80, or to card, makes a new one. The comparison has to come before
    // intento_ is overwritten.
    if (idCobro_.isEmpty() || intento_ != intento) idCobro_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    intento_ = intento;
    render();
    // Guarded on its own, because the provider is used after the wait and before the check on the
    // dialog.
    QPointer<PedidosProvider> pedidos(&c_.get<PedidosProvider>());
    VentasRepository& ventas = c_.get<VentasRepository>();
    // Judged on what will have been paid in total: with 250 due and 100 already paid, 150 settles
    // the order and 100 does not. It sets the state sent for a sale and the wording of the success
    // message.
    const bool liquida = venta_.montoPagado + monto >= venta_.total - 0.01;
    QString fallo;
    try {
        if (std::get<Camino>(camino) == Camino::credito) {
            co_await ventas.registrarAbonoCreditoVenta(venta_.idVenta, monto, metodo_, corte_.idCorte, idCobro_);
        } else {
            // An instalment or the whole balance: one server call writes the sale and its cash entry.
            CobroPedidoExtra extra;
            extra.idCobro = idCobro_;
            // This is the balance before the payment, not the ticket's total.
            extra.totalEsperado = saldo;
            extra.abonoServicio = true;
            const std::optional<CobroPedidoExtra> datos = extra;
            const QString estado = liquida ? u"Pagada"_s : u"pendiente_pago"_s;
            const QString metodo = metodo_.toDb();
            co_await ventas.registrarAbonoVenta(estado, corte_.idCorte, venta_.idVenta, metodo, monto, datos);
        }
    } catch (const std::exception& e) {
        // The error is only stored here, so that refreshing and unlocking below run the same way
        // for success and failure.
        fallo = textoWhat(e);
    }
    // Comes before the check on the dialog, so the order list is refreshed even if the dialog was
    // destroyed during the wait.
    if (pedidos) pedidos->refresh();
    if (!self) co_return;
    // Unlocked before the error is reported, so the user can try again at once; idCobro_ and
    // intento_ are kept for that retry.
    guardando_ = false;
    render();
    if (!fallo.isEmpty()) {
        if (mensaje_) mensaje_(u"Error al registrar pago: "_s + fallo, true);
        co_return;
    }
    // The cash session provider is optional here; without one there are no movements to reload.
    if (CortesCajaProvider* cortes = c_.find<CortesCajaProvider>()) cortes->recargarMovimientos();
    const QString cantidad = PedidosCard::money(monto);
    if (mensaje_)
        mensaje_(liquida ? u"Cuenta #"_s + venta_.folio + u" liquidada ("_s + cantidad + u" ingresado a caja)."_s
                         : u"Abono de "_s + cantidad + u" registrado en caja con éxito."_s,
                 false);
    if (recargar_) recargar_();
    accept();
}

// Runs the checks in order and opens the dialog only if they pass. The callbacks and the order are
// taken by value, so the coroutine owns them across its waits.
QCoro::Task<> DialogoRegistrarAbono::mostrar(AppContainer& c, QWidget* context, Mensaje mensaje,
                                             std::function<void()> recargar, Venta venta) {
    QPointer<QWidget> ctx(context);
    // The context is tested after the validation has been awaited, since the widget may have been
    // destroyed in the meantime.
    if (!co_await validarCajaParaCobro(c, context) || !ctx) co_return;
    const bool esAdmin =
        ActingRole::esAdministrador(ActingRole::of(c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>()));
    CortesCajaProvider& cortes = c.get<CortesCajaProvider>();
    // The session that fits the user's role is preferred, with the user's own session as the
    // fallback. Without either, the payment would have no session to enter, so the dialog is not
    // opened.
    std::optional<CorteCaja> corte = cortes.getCorteOperativoParaRol(esAdmin);
    if (!corte) corte = cortes.cortePropio();
    if (!corte) {
        if (mensaje) mensaje(u"Debes tener una caja abierta para poder registrar cobros o abonos."_s, true);
        co_return;
    }
    // The callbacks are moved away here, so mensaje must not be used in this function after this
    // point.
    auto* dlg = new DialogoRegistrarAbono(c, std::move(venta), *corte, std::move(mensaje), std::move(recargar), ctx);
    // The result is not needed: the dialog itself reports the outcome and calls the reload
    // callback after a successful payment.
    co_await Navigator::navigatorKey()->showDialog(dlg);
}
