/*
 * Asks for the cash a courier hands over and books it through one backend call. The constructor
 * fills the field from the stored debt, monto() turns the text into a number, and confirmar()
 * sends it with an operation id tied to courier and amount. The busy flag is raised before the
 * call and lowered after it, which blocks a second send in between. On success the amount is
 * signalled and the dialog accepted; on failure it stays open for a retry.
 */
#include "presentation/screens/empleados/modal_corte_repartidor.h"

#include <QtCore/QPointer>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "backendkit/backend_client.h"
#include "core/theme/app_tokens.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/screens/empleados/repartidor_flotilla_card.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

// The stored value as received (0 when missing).
QString comoLlego(const QJsonObject& r) {
    const QJsonValue v = r.value(u"deuda_plataforma"_s);
    if (v.isDouble()) return QString::number(v.toDouble());
    return v.isString() ? v.toString() : u"0"_s;
}

}  // namespace

ModalCorteRepartidor::ModalCorteRepartidor(backendkit::BackendClient& client, QJsonObject repartidor, QWidget* parent)
    : QDialog(parent), client_(client), repartidor_(std::move(repartidor)) {
    setObjectName(u"modalCorteRepartidor"_s);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(440);
    UiEstilo::propiedad(this, "kitDialog", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(22, 18, 22, 18);
    col->setSpacing(10);
    auto* titulo = new QLabel(u"Corte de Caja de Repartidor"_s, this);
    UiEstilo::fuente(titulo, AppTokens::kTextTitle, QFont::ExtraBold);
    col->addWidget(titulo);
    const QString nombre = RepartidorFlotillaCard::perfil(repartidor_, u"display_name"_s);
    auto* quien = new QLabel(u"Repartidor: "_s + (nombre.isEmpty() ? u"Sin nombre"_s : nombre), this);
    UiEstilo::rol(quien, UiEstilo::Rol::body);
    col->addWidget(quien);
    const QString guardado = comoLlego(repartidor_);
    auto* acumulado = new QLabel(u"Efectivo acumulado por entregar: $"_s + guardado + u" MXN"_s, this);
    acumulado->setWordWrap(true);
    UiEstilo::fuente(acumulado, AppTokens::kTextBody, QFont::Bold);
    col->addWidget(acumulado);
    auto* etiqueta = new QLabel(u"Monto Recibido (Pesos MXN)"_s, this);
    UiEstilo::rol(etiqueta, UiEstilo::Rol::label);
    col->addWidget(etiqueta);
    monto_ = new QLineEdit(guardado, this);
    monto_->setObjectName(u"montoRecibido"_s);
    monto_->setMinimumHeight(44);
    // Only a hint for on-screen keyboards; other text can still be typed, and monto() deals with
    // it.
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(monto_);
    auto* botones = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"cancelar"_s);
    cancelar->setProperty("variant", u"text"_s);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        // Cancel does nothing while a hand-over is being sent.
        if (!ocupado_) reject();
    });
    confirmar_ = new BotonConProgreso(u"Confirmar Corte"_s, this);
    confirmar_->setObjectName(u"confirmarCorte"_s);
    confirmar_->setMinimumHeight(42);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    botones->addWidget(cancelar);
    botones->addStretch(1);
    botones->addWidget(confirmar_);
    col->addLayout(botones);
}

double ModalCorteRepartidor::monto() const {
    bool ok = false;
    const double n = monto_->text().trimmed().toDouble(&ok);
    // The text is parsed with a decimal point whatever the locale: "12.5" gives 12.5, while "12,5"
    // fails and gives 0. The finite check turns "inf" and "nan" into 0 as well, which confirmar()
    // then refuses.
    return ok && std::isfinite(n) ? n : 0;
}

QString ModalCorteRepartidor::idOperacion() {
    // The key uses the parsed amount, not the raw text, so "150" and "150.0" give the same key for
    // a courier and count as the same input.
    return idOperacion_.para(repartidor_.value(u"id"_s).toString() + u'|' + Money::fixed2(monto()));
}

QCoro::Task<bool> ModalCorteRepartidor::confirmar() {
    const double cantidad = monto();
    // Zero, negative and unreadable amounts stop here without a message, as does a second tap
    // during a send.
    if (ocupado_ || cantidad <= 0) co_return false;
    QPointer<ModalCorteRepartidor> vivo(this);
    ocupado_ = true;
    confirmar_->setOcupado(true, u"Confirmar Corte"_s);
    // Built before the first suspension, so the amount and the operation id come from the same
    // field content even if the text is edited during the call.
    const QJsonObject args{{u"p_id_repartidor"_s, repartidor_.value(u"id"_s).toString()},
                           {u"p_monto"_s, cantidad},
                           {u"p_id_operacion"_s, idOperacion()}};
    // Stays empty on success; the checks below rely on that to tell the outcomes apart.
    QString fallo;
    try {
        co_await client_.rpc(u"fn_liquidar_deuda_repartidor_flotilla"_s, args);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The dialog may have been destroyed during the call. The outcome is still returned, but from
    // the local text alone, without touching a member.
    if (!vivo) co_return fallo.isEmpty();
    // Lowered before looking at the error, so the button works again for a retry.
    ocupado_ = false;
    confirmar_->setOcupado(false, u"Confirmar Corte"_s);
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"Error registrando corte: "_s + fallo);
        co_return false;
    }
    // Emitted before accept(), so listeners hear the amount before the dialog finishes.
    emit registrado(cantidad);
    accept();
    co_return true;
}
