/*
 * Issues a cash voucher to a customer: it collects the data, creates the voucher through the
 * credits provider, prints the receipt and closes. render() brings the account list, the cash note
 * and the buttons in line with the providers and the busy flag, and runs again whenever either
 * provider reports a change. emitir() validates first, then fills the voucher and derives its
 * operation id from the contents. Creating and printing fail separately: an error in the first
 * keeps the dialog open, one in the second is only logged.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_nuevo_vale_cliente.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/utils/formato.h"
#include "core/utils/money.h"

#include "core/di/app_container.h"
#include "core/printing/print_service.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

// Everything the voucher is made of: a retry of the same input repeats its id.
QString huella(const CreditosRepository::NuevoVale& v) {
    // The customer's id identifies them when there is one, otherwise the name does. The operation
    // id is left out because it is derived from this text, and so is the phone: changing either
    // does not make another voucher.
    return QStringList{v.idNegocio, v.idCliente.value_or(v.nombreCliente), v.idCorte.value_or(QString()),
                       v.idGrupo.value_or(QString()), Money::fixed2(v.monto), v.concepto, v.autorizadoPor}
        .join(u'|');
}

}  // namespace

ModalNuevoValeCliente::ModalNuevoValeCliente(AppContainer& c, CreditoCliente cuenta, QWidget* parent)
    : QDialog(parent), c_(c), cuenta_(std::move(cuenta)) {
    setObjectName(u"modalNuevoValeCliente"_s);
    auto* col = ModalCreditoMarco::armar(this, 480, u"Nuevo Vale de Crédito en Efectivo"_s,
                                         u"Cliente: "_s + cuenta_.clienteNombre, u"$"_s);
    auto titulo = [&](const QString& t) {
        col->addWidget(texto(t, UiEstilo::Rol::label, this));
    };
    titulo(u"Monto a Desembolsar (MXN) *"_s);
    monto_ = ModalCreditoMarco::campoMonto(this, u"valeMonto"_s);
    col->addWidget(monto_);
    titulo(u"Concepto / Motivo *"_s);
    concepto_ = new QLineEdit(u"Préstamo caja chica / Mercancía"_s, this);
    concepto_->setObjectName(u"valeConcepto"_s);
    concepto_->setPlaceholderText(u"Ej. Préstamo caja chica, mercancía fiada..."_s);
    col->addWidget(concepto_);
    titulo(u"Autorizado Por"_s);
    autorizado_ = new QLineEdit(this);
    autorizado_->setObjectName(u"valeAutorizado"_s);
    autorizado_->setPlaceholderText(u"Nombre de quien autoriza"_s);
    col->addWidget(autorizado_);
    grupoTitulo_ = texto(u"Cuenta de Salida de Efectivo (ERP)"_s, UiEstilo::Rol::label, this);
    col->addWidget(grupoTitulo_);
    grupos_ = new QComboBox(this);
    grupos_->setObjectName(u"valeGrupo"_s);
    col->addWidget(grupos_);
    nota_ = new UiAviso(UiEstilo::Tono::warning, this);
    nota_->setText(u"Registrará una salida de efectivo en el turno de caja activo."_s);
    nota_->setObjectName(u"valeNotaCaja"_s);
    col->addWidget(nota_);
    auto* botones = new QHBoxLayout;
    cancelar_ = ModalCreditoMarco::boton(u"Cancelar"_s, false, this);
    emitir_ = ModalCreditoMarco::boton(u"Emitir Vale e Imprimir"_s, true, this);
    emitir_->setObjectName(u"emitirVale"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(emitir_, &QPushButton::clicked, this, [this] { emitir(); });
    botones->addWidget(cancelar_, 1);
    botones->addWidget(emitir_, 2);
    col->addLayout(botones);
    // The dialog is the receiver, so both connections end with it. The signals report later
    // changes only, which is why render() is also called once by hand below.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ModalNuevoValeCliente::render);
    connect(&c_.get<CortesCajaProvider>(), &CortesCajaProvider::changed, this, &ModalNuevoValeCliente::render);
    render();
    QTimer::singleShot(0, this, &ModalNuevoValeCliente::primerCuadro);
}

// Runs on the first turn of the event loop after construction. The account list is filled without
// a selection by render(), so the first entry is chosen here if the list has already arrived.
void ModalNuevoValeCliente::primerCuadro() {
    autorizado_->setText(nombreActor(c_, u"Administrador"_s));
    if (grupos_->count() > 0) grupos_->setCurrentIndex(0);
    monto_->setFocus();
}

void ModalNuevoValeCliente::render() {
    const QList<GrupoNegocio>& lista = c_.get<ErpProvider>().grupos();
    // Read before the list is cleared, since clear() would lose the user's choice. It is looked up
    // again by id and not by position, which may have changed.
    const QString elegido = grupos_->currentData().toString();
    if (grupos_->count() != lista.size()) {
        // Clearing and refilling move the current index several times; the blocker keeps the combo
        // from emitting signals for those steps.
        const QSignalBlocker b(grupos_);
        grupos_->clear();
        for (const GrupoNegocio& g : lista)
            grupos_->addItem(g.nombre + u" (Balance: "_s + Formato::dineroSinSeparador(g.balance) + u")"_s, g.idGrupo);
        // Adding the first item to an empty combo selects it, so -1 is set explicitly when nothing
        // had been chosen. findData also gives -1 when the earlier id is no longer in the list.
        grupos_->setCurrentIndex(elegido.isEmpty() ? -1 : grupos_->findData(elegido));
    }
    grupoTitulo_->setVisible(!lista.isEmpty());
    grupos_->setVisible(!lista.isEmpty());
    // The note appears only while there is a cash session of the user's own, the same condition
    // under which the voucher carries its id.
    nota_->setVisible(c_.get<CortesCajaProvider>().cortePropio().has_value());
    cancelar_->setEnabled(!emitiendo_);
    emitir_->setOcupado(emitiendo_);
}

// Leaves idOperacion unset: it depends on the other fields, so the caller computes it afterwards.
// The amount and concept arrive already read and trimmed.
CreditosRepository::NuevoVale ModalNuevoValeCliente::valeDeLaEntrada(double monto, const QString& concepto) {
    CreditosRepository::NuevoVale vale;
    vale.autorizadoPor = autorizado_->text().trimmed();
    vale.concepto = concepto;
    vale.idCliente = cuenta_.idCliente;
    if (const auto& propio = c_.get<CortesCajaProvider>().cortePropio()) vale.idCorte = propio->idCorte;
    // With nothing selected the item data converts to an empty string, and the voucher goes
    // without an account id.
    const QString grupo = grupos_->currentData().toString();
    if (!grupo.isEmpty()) vale.idGrupo = grupo;
    vale.monto = monto;
    vale.idNegocio = idNegocioPerfil(c_);
    vale.nombreCliente = cuenta_.clienteNombre;
    vale.telefonoCliente = cuenta_.clienteTelefono.value_or(QString());
    return vale;
}

// Builds the voucher with the same helpers as emitir(), so it gives the id that emitting the
// current input would use.
QString ModalNuevoValeCliente::idOperacionActual() {
    return idOperacion_.para(huella(valeDeLaEntrada(ModalCreditoMarco::leerMonto(monto_->text()), concepto_->text().trimmed())));
}

QCoro::Task<> ModalNuevoValeCliente::emitir() {
    if (emitiendo_) co_return;
    QPointer<ModalNuevoValeCliente> self(this);
    const double monto = ModalCreditoMarco::leerMonto(monto_->text());
    // Written as a negation so that NaN is refused too; `monto <= 0` would be false for it and let
    // it through.
    if (!(monto > 0)) {
        FloatingMessages::error(u"Ingresa un monto válido mayor a 0."_s, 4000);
        co_return;
    }
    const QString concepto = concepto_->text().trimmed();
    if (concepto.isEmpty()) {
        FloatingMessages::error(u"El concepto es obligatorio."_s, 4000);
        co_return;
    }
    // Raised only after validation, so a rejected input leaves the form usable. From here until
    // the end, further clicks return at the first line.
    emitiendo_ = true;
    render();
    CreditosRepository::NuevoVale vale = valeDeLaEntrada(monto, concepto);
    // Has to come after the other fields are filled. Pressing the button again after a failure
    // with the same data yields the same id, while a different amount changes the fingerprint.
    vale.idOperacion = idOperacion_.para(huella(vale));
    // Fetched before the first wait, while the dialog and its container reference are certain to
    // be there. As locals of the coroutine, they survive the dialog.
    const QString negocio = nombreNegocio(c_);
    QPointer<PrintersProvider> printers(&c_.get<PrintersProvider>());
    ValeCliente creado;
    try {
        creado = co_await c_.get<CreditosProvider>().crearValeCliente(vale);
    } catch (const std::exception& e) {
        if (!self) co_return;
        emitiendo_ = false;
        render();
        FloatingMessages::error(u"Error al crear vale: "_s + QString::fromUtf8(e.what()));
        co_return;
    }
    // The voucher exists by now, so a printing error must not reach the branch above, which would
    // reopen the form for another attempt. It is logged and the flow goes on to the success
    // message.
    try {
        const QByteArray bytes = PrintService::instance().generateValeCreditoReceiptBytes(
            creado.autorizadoPor, creado.concepto, creado.fecha, creado.folio.value_or(u"S/F"_s), creado.nombreCliente,
            creado.monto, negocio, creado.telefonoCliente);
        // window() needs a live dialog, so both pointers are checked after the wait. The receipt
        // is built from the voucher returned by the creation, not from the form.
        if (self && printers)
            co_await printers->imprimirBytesCustom(window(), bytes, u"Vale de Crédito #"_s + creado.folio.value_or(QString()));
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[ModalNuevoValeCliente] Aviso de impresión: "_s + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // Comes after printing, so the dialog stays busy until that ends. The accepted result is what
    // tells the debt card to refresh.
    accept();
    FloatingMessages::success(u"Vale #"_s + creado.folio.value_or(QString()) + u" de "_s + Formato::dinero(creado.monto) +
                              u" emitido con éxito."_s);
}
