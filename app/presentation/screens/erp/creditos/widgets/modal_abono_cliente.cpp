/*
 * Collects a customer's payment against the whole account or, if a voucher was passed, against
 * that voucher alone. The constructor lays out the form, and render() updates what depends on the
 * providers, the chosen method and the busy flag. confirmar() validates the amount, registers the
 * payment and then does the follow-up work; errors caught in that later part are logged and the
 * dialog still closes as paid. cuenta_ and vale_ are copies taken at opening, so the balance
 * shown, validated and printed comes from the same snapshot.
 */
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"
#include "core/utils/money.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/printing/paper_profile.h"
#include "core/printing/print_service.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/formato.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {
// Just 1 takes the singular, so 0 gives the plural form: "1 nota", but "0 notas".
QString plural(int n, const QString& uno, const QString& varios) {
    return QString::number(n) + u' ' + (n == 1 ? uno : varios);
}
}  // namespace

// Resolves to true for code 1, which confirmar() sends once the payment is registered. Cancelling
// sends 0, and other codes count as no payment too.
QCoro::Task<bool> ModalAbonoCliente::abrir(AppContainer& c, QWidget* desde, CreditoCliente cuenta,
                                           std::optional<ValeCliente> vale) {
    auto* modal = new ModalAbonoCliente(c, std::move(cuenta), std::move(vale));
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 500;
    const int code = co_await presentAdaptive(desde, modal, opciones);
    co_return code == 1;
}

// The voucher takes precedence: for a customer owing 900 in total, opening the dialog on a voucher
// with 200 pending gives 200. The constructor and confirmar() both use this, so the limit checked
// matches the figure shown.
double ModalAbonoCliente::saldoTotal(const CreditoCliente& cuenta, const std::optional<ValeCliente>& vale) {
    return vale ? vale->saldoPendiente() : cuenta.totalDeudaConsolidada();
}

QString ModalAbonoCliente::insignia(const CreditoCliente& cuenta, const std::optional<ValeCliente>& vale) {
    if (vale) return u"Vale en efectivo"_s;
    const int n = int(cuenta.deudas.size());
    // Vouchers count just while pending, whereas deudas is counted whole: 2 debts and 3 vouchers,
    // one of them pending, give "2 notas y 1 vale".
    const int v = int(std::count_if(cuenta.vales.begin(), cuenta.vales.end(),
                                    [](const ValeCliente& x) { return x.esPendiente(); }));
    if (n > 0 && v > 0) return plural(n, u"nota"_s, u"notas"_s) + u" y "_s + plural(v, u"vale"_s, u"vales"_s);
    // Reached when the mixed case above didn't apply, so an account with neither kind ends here as
    // "0 notas pendientes".
    if (v == 0) return plural(n, u"nota pendiente"_s, u"notas pendientes"_s);
    return plural(v, u"vale en efectivo"_s, u"vales en efectivo"_s);
}

std::optional<QString> ModalAbonoCliente::validar(double monto, double saldo) {
    // The negated comparison also refuses NaN, for which monto > 0 is false; a test for monto <= 0
    // would let it through.
    if (!(monto > 0)) return u"Ingresa un monto válido mayor a 0."_s;
    // A cent of slack admits an amount rounded to two decimals: with a balance of 100.006 the
    // limit is 100.016, so 100.01 passes and 100.02 is refused.
    if (monto > saldo + 0.01) return u"El monto no puede superar el saldo pendiente."_s;
    return std::nullopt;
}

ModalAbonoCliente::ModalAbonoCliente(AppContainer& c, CreditoCliente cuenta, std::optional<ValeCliente> vale,
                                     QWidget* parent)
    : AdaptiveContent(parent), c_(c), cuenta_(std::move(cuenta)), vale_(std::move(vale)) {
    // From here on read the members, not the parameters: cuenta and vale were moved from in the
    // initializer list.
    setObjectName(u"modalAbonoCliente"_s);
    const QString folioVale = vale_ ? vale_->folio.value_or(u"S/F"_s) : QString();
    auto* col = ModalCreditoMarco::armar(this, 500, vale_ ? u"Abonar a Vale #"_s + folioVale : u"Abono / Liquidar Cartera"_s,
                                         u"Cliente: "_s + cuenta_.clienteNombre, u"$"_s, [this] { finish(0); });
    const double saldo = saldoTotal(cuenta_, vale_);

    auto* tarjetaSaldo = new UiSuperficie(QColor::fromRgba(AppPalette::kRed50), QColor::fromRgba(AppPalette::kRed200), 14, this);
    tarjetaSaldo->setObjectName(u"abonoSaldoCard"_s);
    auto* fila = new QHBoxLayout(tarjetaSaldo);
    auto* izq = new QVBoxLayout;
    const QColor rojo = QColor::fromRgba(AppPalette::kRed700);
    auto* titulo = new UiTextoColor(u"Saldo Pendiente Total"_s, rojo, tarjetaSaldo);
    UiEstilo::fuente(titulo, 12, QFont::Bold);
    izq->addWidget(titulo);
    auto* total = new UiTextoColor(moneda(saldo), rojo, tarjetaSaldo);
    UiEstilo::fuente(total, 26, QFont::Black);
    total->setObjectName(u"abonoSaldoTotal"_s);
    izq->addWidget(total);
    fila->addLayout(izq, 1);
    auto* badge = new UiPildora(insignia(cuenta_, vale_), rojo, tarjetaSaldo);
    badge->setObjectName(u"abonoInsignia"_s);
    fila->addWidget(badge, 0, Qt::AlignVCenter);
    col->addWidget(tarjetaSaldo);

    auto* rapidos = new QHBoxLayout;
    // The click handler copies valor but reaches monto_ through this at click time, which is why
    // the chips can be built before the amount field exists.
    auto chip = [&](const QString& texto, double valor, const QString& nombre) {
        auto* b = new UiBoton(texto, UiEstilo::Variante::tonal, this);
        b->setObjectName(nombre);
        UiEstilo::tamano(b, UiEstilo::Tamano::small);
        UiEstilo::compacto(b);
        connect(b, &QPushButton::clicked, this, [this, valor] { monto_->setText(Money::fixed2(valor)); });
        rapidos->addWidget(b);
    };
    chip(u"Liquidar Todo ("_s + moneda(saldo) + u")"_s, saldo, u"abonoLiquidarTodo"_s);
    chip(u"50% ("_s + moneda(saldo / 2) + u")"_s, saldo / 2, u"abonoMitad"_s);
    rapidos->addStretch(1);
    col->addLayout(rapidos);

    col->addWidget(texto(u"Monto a Abonar (MXN)"_s, UiEstilo::Rol::label, this));
    monto_ = ModalCreditoMarco::campoMonto(this, u"abonoMonto"_s);
    // Starts at the full balance, so confirming without editing settles the debt.
    monto_->setText(Money::fixed2(saldo));
    col->addWidget(monto_);

    col->addWidget(texto(u"Método de Pago"_s, UiEstilo::Rol::label, this));
    auto* filaMetodos = new QHBoxLayout;
    // The first string of each tuple is the value stored in metodo_ and sent as the payment
    // method, as well as part of the button's object name. Inside the loop, texto is the caption
    // and hides the label helper of the same name.
    for (const auto& [metodo, texto, icono] :
         {std::tuple{u"efectivo"_s, u"Efectivo"_s, AppGlyphs::cash()}, std::tuple{u"tarjeta"_s, u"Tarjeta"_s, AppGlyphs::card()},
          std::tuple{u"transferencia"_s, u"Transferencia"_s, AppGlyphs::transfer()}}) {
        auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, this);
        b->setIcono(icono);
        UiEstilo::compacto(b);
        UiEstilo::tamano(b, UiEstilo::Tamano::small);
        // Three to a phone row: the row never pushes the sheet wider.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setObjectName(u"abonoMetodo_"_s + metodo);
        b->setMinimumHeight(56);
        // The handler needs its own string, since the tuples of this loop are gone by the time of
        // a click.
        const QString m = metodo;
        connect(b, &QPushButton::clicked, this, [this, m] { elegirMetodo(m); });
        filaMetodos->addWidget(b, 1);
        metodos_.append({metodo, b});
    }
    col->addLayout(filaMetodos);

    grupoTitulo_ = texto(u"Ingresar dinero en Cuenta ERP"_s, UiEstilo::Rol::label, this);
    col->addWidget(grupoTitulo_);
    grupos_ = new QComboBox(this);
    grupos_->setObjectName(u"abonoGrupo"_s);
    col->addWidget(grupos_);
    nota_ = new UiAviso(UiEstilo::Tono::success, this);
    nota_->setIcono(QString());
    nota_->setText(u"Impactará el corte de caja activo en el POS como entrada física de efectivo."_s);
    nota_->setObjectName(u"abonoNotaCaja"_s);
    col->addWidget(nota_);

    auto* botones = new QHBoxLayout;
    cancelar_ = ModalCreditoMarco::boton(u"Cancelar"_s, false, this);
    confirmar_ = ModalCreditoMarco::boton(u"Confirmar Abono"_s, true, this);
    confirmar_->setObjectName(u"confirmarAbono"_s);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    botones->addWidget(cancelar_, 1);
    botones->addWidget(confirmar_, 2);
    col->addLayout(botones);

    // Groups and the current till session may change while the dialog is open, so both providers
    // trigger a redraw.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ModalAbonoCliente::render);
    connect(&c_.get<CortesCajaProvider>(), &CortesCajaProvider::changed, this, &ModalAbonoCliente::render);
    render();
    // render() leaves the combo at -1 when nothing was chosen before. Once control is back in the
    // event loop, this picks the first group if there is one, without overriding a choice already
    // made.
    QTimer::singleShot(0, this, [this] {
        if (grupos_->count() > 0 && grupos_->currentIndex() < 0) grupos_->setCurrentIndex(0);
    });
}

// Asks the provider anew at each call, so the till note in render() and the payment in confirmar()
// follow its current state.
std::optional<QString> ModalAbonoCliente::idCorteReceptor() const {
    const std::optional<CorteCaja> corte = c_.get<CortesCajaProvider>().corteOperativo();
    return corte ? std::optional<QString>(corte->idCorte) : std::nullopt;
}

void ModalAbonoCliente::elegirMetodo(const QString& metodo) {
    metodo_ = metodo;
    render();
}

void ModalAbonoCliente::render() {
    const QList<GrupoNegocio>& lista = c_.get<ErpProvider>().grupos();
    if (grupos_->count() != lista.size()) {
        // The choice is restored by group id, not by position, because the refilled list may be
        // ordered differently. If that group is gone, findData() returns -1 and nothing is
        // selected.
        const QString elegido = grupos_->currentData().toString();
        const QSignalBlocker b(grupos_);
        grupos_->clear();
        for (const GrupoNegocio& g : lista) grupos_->addItem(g.nombre + u" (Balance: "_s + moneda(g.balance) + u")"_s, g.idGrupo);
        grupos_->setCurrentIndex(elegido.isEmpty() ? -1 : grupos_->findData(elegido));
    }
    grupoTitulo_->setVisible(!lista.isEmpty());
    grupos_->setVisible(!lista.isEmpty());
    // The note needs both an open till session and cash: choosing card hides it, although
    // confirmar() still sends the session's id with the payment.
    nota_->setVisible(idCorteReceptor().has_value() && metodo_ == u"efectivo"_s);
    for (const auto& [m, b] : metodos_) {
        const bool sel = m == metodo_;
        UiEstilo::colorContorno(b, sel ? QColor::fromRgba(AppTheme::kPrimaryBlue) : QColor());
        b->setEnabled(!ocupado_);
    }
    cancelar_->setEnabled(!ocupado_);
    confirmar_->setEnabled(!ocupado_);
    confirmar_->setText(ocupado_ ? u"…"_s : u"Confirmar Abono"_s);
}

// The dialog can be destroyed during an await. So the inputs are copied into locals first, and
// after the first await members are reached just behind a check of self.
QCoro::Task<> ModalAbonoCliente::confirmar() {
    // A second click while the first payment is suspended ends here, so one confirmation can't
    // register twice.
    if (ocupado_) co_return;
    QPointer<ModalAbonoCliente> self(this);
    const double monto = ModalCreditoMarco::leerMonto(monto_->text());
    const double saldoAnterior = saldoTotal(cuenta_, vale_);
    if (const std::optional<QString> error = validar(monto, saldoAnterior)) {
        FloatingMessages::error(*error, 4000);
        co_return;
    }
    AppContainer& c = c_;
    PrintersProvider& printers = c.get<PrintersProvider>();
    const QList<PrinterConfig> cajeras = printers.resolveCashierPrinters(window());
    // The first cashier printer decides the receipt width; with no printer, or a width other than
    // 58mm, the 80 mm profile is used.
    const PaperProfile papel =
        !cajeras.isEmpty() && cajeras.first().paperWidth == u"58mm"_s ? PaperProfile::mm58() : PaperProfile::mm80();
    // Set after validation, so a refused amount leaves the form usable, and before the first
    // await, so the guard at the top already holds.
    ocupado_ = true;
    render();

    const std::optional<UserProfile> perfil = c.get<ProfileProvider>().profile();
    const std::optional<QString> idCorte = idCorteReceptor();
    const QString idNegocio = idNegocioPerfil(c);
    const QString negocio = nombreNegocio(c);
    const QString cajero = nombreActor(c, u"Cajero"_s);
    // The cent of slack in validar() can make this negative: 100.006 minus 100.01 is -0.004, which
    // becomes 0 for the alert and the receipt.
    const double saldoRestante = std::max(0.0, saldoAnterior - monto);
    const QString grupo = grupos_->currentData().toString();
    const QString metodo = metodo_;
    const CreditoCliente cuenta = cuenta_;
    const QString detalle = vale_ ? u"Abono Vale #"_s + vale_->folio.value_or(u"S/F"_s) : u"Abono Cartera General"_s;

    CreditosRepository::Abono abono;
    abono.idCorte = idCorte;
    // With no group selected, idGrupo stays unset instead of carrying an empty string.
    if (!grupo.isEmpty()) abono.idGrupo = grupo;
    abono.idNegocio = idNegocio;
    abono.monto = monto;
    abono.metodoPago = metodo;
    abono.cuentaNombre = cuenta.clienteNombre;
    abono.cuentaTelefono = cuenta.clienteTelefono;
    // The joined text identifies this input: customer (by name if there is no id), voucher,
    // amount, group and method. Repeating an unchanged form after an error yields the same text,
    // while editing 100.00 to 150.00 yields another. A new field that alters the payment belongs
    // in this list too.
    abono.idOperacion = idOperacion_.para(QStringList{cuenta.idCliente.value_or(cuenta.clienteNombre), vale_ ? vale_->idVale : QString(), Money::fixed2(monto),
                                                      grupo, metodo}.join(u'|'));
    try {
        CreditosProvider& creditos = c.get<CreditosProvider>();
        if (vale_)
            co_await creditos.registrarAbonoValeCliente(
                u"Abono a Vale #"_s + vale_->folio.value_or(u"S/F"_s) + u" ("_s + cuenta.clienteNombre + u")"_s,
                vale_->idVale, abono);
        else
            co_await creditos.registrarAbonoGeneralCliente(cuenta, abono);
    } catch (const std::exception& e) {
        // If the dialog is still there, it stays open with its input intact and the buttons
        // enabled again, so the user can retry.
        if (!self) co_return;
        ocupado_ = false;
        render();
        FloatingMessages::error(u"Error al registrar abono: "_s + QString::fromUtf8(e.what()));
        co_return;
    }

    // Not awaited: the ledger reloads on its own while the remaining steps go on.
    if (!idNegocio.isEmpty()) c.get<ErpProvider>().cargarDatos(idNegocio, true);
    try {
        // The payment is already registered, so a failure from here on is logged and not shown as
        // a failed payment. idCorte is the value sent with the payment, so that same session is
        // refreshed even if another has become current.
        co_await c.get<CortesCajaProvider>().recargarMovimientos(idCorte);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[ModalAbonoCliente] Error refrescando movimientos de caja: "_s + QString::fromUtf8(e.what());
    }
    QJsonObject detalles{{u"cliente_nombre"_s, cuenta.clienteNombre},
                         {u"cliente_telefono"_s, cuenta.clienteTelefono.value_or(QString())},
                         {u"metodo_pago"_s, metodo},
                         {u"saldo_anterior"_s, saldoAnterior},
                         {u"saldo_restante"_s, saldoRestante}};
    if (!idNegocio.isEmpty()) {
        // The payment function writes its own activity entry.
        try {
            // Nothing is awaited here, so the catch sees just what is thrown before the call
            // returns, and the receipt doesn't wait for the alert.
            c.get<VentasRepository>().emitirAlertaAdminInformativa(perfil ? perfil->id : QString(), cajero, idNegocio,
                                                                   detalle, u"abono_credito"_s, monto,
                                                                   u"Abono a Crédito"_s, cuenta.clienteNombre, detalles);
        } catch (const std::exception& e) {
            qWarning().noquote() << u"[ModalAbonoCliente] Error emitiendo alerta admin: "_s + QString::fromUtf8(e.what());
        }
    }
    try {
        const QByteArray bytes = PrintService::instance().generateComprobanteAbonoReceiptBytes(
            cajero, detalle, Clock::now(), metodo, cuenta.clienteNombre, monto, saldoAnterior, saldoRestante, negocio, papel,
            cuenta.clienteTelefono);
        // Printing needs the dialog's window, so it is skipped if the dialog has gone. It is
        // awaited before finish(), which keeps the form locked until the print call ends.
        if (self)
            co_await printers.imprimirBytesCustom(window(), bytes, u"Comprobante de Abono - "_s + cuenta.clienteNombre);
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[ModalAbonoCliente] Aviso de impresión de comprobante: "_s + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // Code 1 is what abrir() turns into true. If the dialog was destroyed earlier, the payment
    // stands but neither this nor the success message runs.
    finish(1);
    FloatingMessages::success(u"Abono de "_s + Formato::dineroSinSeparador(monto) + u" registrado con éxito."_s);
}
