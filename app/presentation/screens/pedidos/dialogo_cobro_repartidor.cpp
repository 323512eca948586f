/*
 * Collects the cash a courier hands over for an order and works out the change. Each edit is
 * filtered to a plain amount and recalculated, which refreshes the change notice and decides
 * whether confirming is possible. The courier's name arrives separately through an asynchronous
 * profile lookup, so the amount can be typed before the name is known. The static entry point
 * waits for the dialog to close and returns the amounts only if it was accepted.
 */
#include "presentation/screens/pedidos/dialogo_cobro_repartidor.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/pedidos_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "domain/repositories/profile_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pedidos/pedidos_card.h"

using namespace Qt::StringLiterals;

// Every part of the pattern is optional, so it matches any input, at worst with an empty string.
// "12.345" becomes "12.34", "1.2.3" becomes "1.2" and "a5" becomes empty, because the match must
// begin at the first character.
QString DialogoCobroRepartidor::filtrar(const QString& texto) {
    static const QRegularExpression kInicio(u"^\\d*\\.?\\d{0,2}"_s);
    return kInicio.match(texto).captured(0);
}

DialogoCobroRepartidor::DialogoCobroRepartidor(AppContainer& c, Venta venta, double monto, QWidget* parent)
    : QDialog(parent), venta_(std::move(venta)), comidaTotal_(std::max(monto, 0.0)) {
    setObjectName(u"dialogoCobroRepartidor"_s);
    auto* col = new QVBoxLayout(this);
    auto* encabezado = new QHBoxLayout;
    encabezado->setSpacing(8);
    auto* icono = new UiIcono(AppGlyphs::bike(), 22, this);
    icono->setColor(AppTheme::current().text);
    encabezado->addWidget(icono);
    auto* titulo = new QLabel(u"Entregar a Repartidor"_s, this);
    titulo->setProperty("role", u"title"_s);
    encabezado->addWidget(titulo, 1);
    col->addLayout(encabezado);
    col->addWidget(new QLabel(u"Pedido #"_s + venta_.folio, this));
    repartidor_ = new QLabel(u"Repartidor: No asignado"_s, this);
    repartidor_->setObjectName(u"cobroRepartidorNombre"_s);
    col->addWidget(repartidor_);
    auto* aCobrar = new QLabel(u"A Cobrar Repartidor: <b>"_s + PedidosCard::money(comidaTotal_) + u"</b>"_s, this);
    aCobrar->setObjectName(u"cobroRepartidorMonto"_s);
    col->addWidget(aCobrar);
    col->addWidget(new QLabel(u"¿Con cuánto paga el repartidor?"_s, this));
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(u"$ "_s, this));
    campo_ = new QLineEdit(this);
    campo_->setObjectName(u"cobroRepartidorCampo"_s);
    campo_->setPlaceholderText(u"0.00"_s);
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for typing but not for setText, so writing the cleaned text back does not
    // re-enter this handler.
    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString limpio = filtrar(t);
        if (limpio != t) campo_->setText(limpio);
        recalcular();
    });
    fila->addWidget(campo_, 1);
    col->addLayout(fila);
    cambioLabel_ = new UiAviso(UiEstilo::Tono::success, this);
    cambioLabel_->setObjectName(u"cobroRepartidorCambio"_s);
    cambioLabel_->setIcono(AppGlyphs::cash());
    col->addWidget(cambioLabel_);
    auto* botones = new QHBoxLayout;
    auto* volver = new QPushButton(u"Volver"_s, this);
    volver->setProperty("variant", u"text"_s);
    connect(volver, &QPushButton::clicked, this, &QDialog::reject);
    confirmar_ = new QPushButton(u"Confirmar Cobro"_s, this);
    confirmar_->setProperty("variant", u"success"_s);
    connect(confirmar_, &QPushButton::clicked, this, &QDialog::accept);
    botones->addStretch(1);
    botones->addWidget(volver);
    botones->addWidget(confirmar_);
    col->addLayout(botones);
    // Must come after the field, the notice and the confirm button are created, since it reads or
    // updates all three.
    recalcular();
    campo_->setFocus();
    cargarRepartidor(c);
}

DialogoCobroRepartidor::Cobro DialogoCobroRepartidor::cobro() const {
    return {campo_->text().toDouble(), cambio_};
}

// Text that is not a number, such as an empty field or a lone point, counts as 0. With 150 owed,
// 200 gives 50 of change and enables confirming; 100 gives no change, hides the notice and
// disables the button.
void DialogoCobroRepartidor::recalcular() {
    bool ok = false;
    const double recibido = campo_->text().toDouble(&ok);
    const double valor = ok ? recibido : 0;
    cambio_ = std::max(valor - comidaTotal_, 0.0);
    cambioLabel_->setVisible(cambio_ > 0);
    cambioLabel_->setText(u"Cambio (Feria): "_s + PedidosCard::money(cambio_));
    confirmar_->setEnabled(valor >= comidaTotal_);
}

QCoro::Task<> DialogoCobroRepartidor::cargarRepartidor(AppContainer& c) {
    if (!venta_.idRepartidor || venta_.idRepartidor->isEmpty()) co_return;
    QPointer<DialogoCobroRepartidor> self(this);
    repartidor_->setText(u"Buscando repartidor asignado..."_s);
    std::optional<QString> nombre;
    try {
        // This copy lives in the coroutine, so it outlasts venta_ if the dialog is destroyed
        // during the wait.
        const QString id = *venta_.idRepartidor;
        if (const std::optional<UserProfile> p = co_await c.get<ProfileRepository>().getProfile(id)) nombre = p->nombre;
    } catch (const std::exception& e) {
        // A failed lookup is only logged; the label then falls back to "No asignado" and the
        // payment can go on.
        qWarning().noquote() << u"Error al obtener perfil de repartidor en dialogo: "_s + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    repartidor_->setText(nombre ? u"Repartidor: "_s + *nombre : u"Repartidor: No asignado"_s);
}

QCoro::Task<std::optional<DialogoCobroRepartidor::Cobro>> DialogoCobroRepartidor::exemptionWrapperShowDialog(
    AppContainer& c, QWidget* context, Venta venta, double monto) {
    auto* dlg = new DialogoCobroRepartidor(c, std::move(venta), monto, context);
    QPointer<DialogoCobroRepartidor> d(dlg);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    // The dialog may be gone once the wait ends, so its amounts are read only while the guarded
    // pointer still holds it.
    if (r != QDialog::Accepted || !d) co_return std::nullopt;
    co_return d->cobro();
}
