/*
 * Displays the account's total debt with its ticket and voucher parts, and opens the dialogs that
 * change it. The constructor does the layout from the card's own copy of the account. Each button
 * hands copies of that account and of the refresh callback to a free coroutine, which waits for
 * its dialog. The callback runs only when the dialog reports success; the card does not recompute
 * its own figures, so updating the screen depends on that callback.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/deuda_consolidada_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_nuevo_vale_cliente.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

// The account and the callback are taken by value so they live in the coroutine's frame: the
// refresh still works if the card is destroyed while the dialog is open. The container is held by
// reference and has to outlive the wait.
QCoro::Task<> abrirVale(AppContainer& c, CreditoCliente cuenta, QPointer<QWidget> desde, Refrescar refrescar) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav || !desde) co_return;
    const int r = co_await nav->showDialog(new ModalNuevoValeCliente(c, std::move(cuenta), desde->window()));
    // 1 is QDialog::Accepted, the result accept() leaves. A cancelled or closed dialog gives
    // another value and skips the refresh, as does an empty callback.
    if (r == 1 && refrescar) refrescar();
}

// Holds its arguments by value for the same reason as abrirVale, but the modal's own helper opens
// the dialog and answers with a bool instead of a result code.
QCoro::Task<> abrirAbono(AppContainer& c, CreditoCliente cuenta, QPointer<QWidget> desde, Refrescar refrescar) {
    if (!desde) co_return;
    const bool guardado = co_await ModalAbonoCliente::abrir(c, desde, std::move(cuenta), std::nullopt);
    if (guardado && refrescar) refrescar();
}

}  // namespace

DeudaConsolidadaCard::DeudaConsolidadaCard(AppContainer& c, CreditoCliente cuenta, Refrescar onRefresh, QWidget* parent)
    : QFrame(parent), c_(c), cuenta_(std::move(cuenta)), onRefresh_(std::move(onRefresh)) {
    auto* col = marcoTarjeta(this, u"deudaConsolidadaCard"_s, 10);
    auto* cab = new QHBoxLayout;
    cab->addWidget(texto(u"DEUDA TOTAL CONSOLIDADA"_s, UiEstilo::Rol::overline, this), 1);
    cab->addWidget(insignia(u"Por cobrar"_s, UiEstilo::Tono::danger, this));
    col->addLayout(cab);
    auto* total = new QHBoxLayout;
    auto* deuda = cifra(moneda(cuenta_.totalDeudaConsolidada()), 30, this);
    deuda->setObjectName(u"deudaConsolidada"_s);
    total->addWidget(deuda);
    total->addWidget(texto(u"MXN"_s, UiEstilo::Rol::label, this), 0, Qt::AlignBottom);
    total->addStretch(1);
    col->addLayout(total);
    auto* tiles = new QHBoxLayout;
    // Captures locals by reference, so it may only be called inside this constructor. Both tiles
    // get stretch 1 and share the row's width equally.
    auto tile = [&](const QString& titulo, double monto, const QString& nombre) {
        auto* f = new UiTarjeta(this);
        f->setObjectName(nombre);
        f->setPlana(true);
        f->setRelleno(12);
        QVBoxLayout* v = f->contenido();
        v->setSpacing(2);
        v->addWidget(texto(titulo, UiEstilo::Rol::caption, f));
        v->addWidget(cifra(moneda(monto), AppTokens::kTextSubtitle, f));
        tiles->addWidget(f, 1);
    };
    tile(u"Tickets Compras"_s, cuenta_.saldo, u"tileTickets"_s);
    tile(u"Efectivo / Vales"_s, cuenta_.totalValesAdeudado(), u"tileVales"_s);
    col->addLayout(tiles);
    auto* botones = new QHBoxLayout;
    auto* abono = new UiBoton(u"Registrar Abono"_s, UiEstilo::Variante::primary, this);
    abono->setObjectName(u"registrarAbono"_s);
    abono->setIcono(AppGlyphs::handCoins());
    connect(abono, &QPushButton::clicked, this, [this] { abrirAbono(c_, cuenta_, this, onRefresh_); });
    botones->addWidget(abono, 1);
    // Without this button the payment button is alone in the row and fills it.
    if (esAdmin(c_)) {
        auto* vale = new UiBoton(u"Nuevo Vale"_s, UiEstilo::Variante::secondary, this);
        vale->setObjectName(u"nuevoVale"_s);
        vale->setIcono(AppGlyphs::ticket());
        connect(vale, &QPushButton::clicked, this, [this] { abrirVale(c_, cuenta_, this, onRefresh_); });
        botones->addWidget(vale, 1);
    }
    col->addLayout(botones);
}
