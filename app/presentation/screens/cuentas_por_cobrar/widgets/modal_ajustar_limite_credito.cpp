/*
 * Edits one customer's credit limit and saves it through the credits provider. Both buttons end in
 * the same coroutine, one with 0 and the other with the amount typed. While the save is pending, a
 * flag blocks a second one and drives the state of the buttons. Success closes the dialog; failure
 * leaves it open with the buttons usable again.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_ajustar_limite_credito.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/utils/formato.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"
#include "presentation/utils/input_filters.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

// A missing, zero or negative limit leaves the field empty, so its placeholder shows. A limit of
// 2499.5 is rounded to "2500".
QString ModalAjustarLimiteCredito::textoInicial(const std::optional<double>& limite) {
    if (!limite || *limite <= 0) return {};
    return QString::number(std::llround(*limite));
}

ModalAjustarLimiteCredito::ModalAjustarLimiteCredito(AppContainer& c, CreditoCliente cuenta, QWidget* parent)
    : QDialog(parent), c_(c), cuenta_(std::move(cuenta)) {
    setObjectName(u"modalAjustarLimiteCredito"_s);
    auto* col = ModalCreditoMarco::armar(this, 420, u"Límite de Crédito Autorizado"_s, cuenta_.clienteNombre, u"$"_s);
    col->addWidget(new UiTexto(u"Establece el monto máximo de endeudamiento permitido para este cliente (0 para crédito "
                               "libre sin tope):"_s,
                               UiEstilo::Rol::muted, this));
    campo_ = ModalCreditoMarco::campoMonto(this, u"limiteMonto"_s);
    campo_->setText(textoInicial(cuenta_.limiteCredito));
    col->addWidget(campo_);
    auto* botones = new QHBoxLayout;
    sinLimite_ = ModalCreditoMarco::boton(u"Sin límite"_s, false, this);
    guardar_ = ModalCreditoMarco::boton(u"Guardar Límite"_s, true, this);
    guardar_->setObjectName(u"guardarLimite"_s);
    connect(sinLimite_, &QPushButton::clicked, this, [this] { guardar(0); });
    // The text is read at the moment of the click. An empty field reads as 0, which saves the same
    // thing as the button without a limit.
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(ModalCreditoMarco::leerMonto(campo_->text())); });
    botones->addWidget(sinLimite_, 1);
    botones->addWidget(guardar_, 2);
    col->addLayout(botones);
    // Delayed to the next turn of the event loop, once construction is over. With the field as
    // context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, campo_, [campo = campo_] { campo->setFocus(); });
}

void ModalAjustarLimiteCredito::render() {
    sinLimite_->setEnabled(!guardando_);
    guardar_->setOcupado(guardando_);
}

// The event loop keeps running during the wait, so a second click can enter here; the flag turns
// it away.
QCoro::Task<> ModalAjustarLimiteCredito::guardar(double limite) {
    if (guardando_) co_return;
    QPointer<ModalAjustarLimiteCredito> self(this);
    // The save needs the customer's id. This is checked before the busy flag is raised, so leaving
    // here has no state to undo.
    if (!cuenta_.idCliente || cuenta_.idCliente->isEmpty()) {
        FloatingMessages::error(u"Este cliente aún no está registrado formalmente en la base de datos."_s, 4000);
        reject();
        co_return;
    }
    guardando_ = true;
    render();
    QPointer<CreditosProvider> creditos(&c_.get<CreditosProvider>());
    try {
        co_await creditos->actualizarLimiteCreditoCliente(*cuenta_.idCliente, idNegocioPerfil(c_), limite);
    } catch (const std::exception& e) {
        // Members may be touched only if the dialog still exists. The flag is then lowered before
        // render(), which reads it to enable the buttons for another try.
        if (!self) co_return;
        guardando_ = false;
        render();
        FloatingMessages::error(u"Error al guardar límite: "_s + QString::fromUtf8(e.what()));
        co_return;
    }
    // If the dialog was destroyed meanwhile, the limit has been saved but neither the closing nor
    // the message takes place.
    if (!self) co_return;
    accept();
    // Uses only the parameter kept in the coroutine's frame, so it does not depend on the dialog
    // after accept().
    FloatingMessages::success(limite > 0 ? u"Límite actualizado a "_s + Formato::dineroSinSeparador(limite) + u" MXN"_s
                                         : u"Cliente configurado sin tope de crédito."_s);
}
