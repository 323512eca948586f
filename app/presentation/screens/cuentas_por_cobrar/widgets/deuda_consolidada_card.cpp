#include "presentation/screens/cuentas_por_cobrar/widgets/deuda_consolidada_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_nuevo_vale_cliente.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

QCoro::Task<> abrirVale(AppContainer& c, CreditoCliente cuenta, QPointer<QWidget> desde, Refrescar refrescar) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav || !desde) co_return;
    const int r = co_await nav->showDialog(new ModalNuevoValeCliente(c, std::move(cuenta), desde->window()));
    if (r == 1 && refrescar) refrescar();
}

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
    cab->addWidget(etiqueta(u"DEUDA TOTAL CONSOLIDADA"_s, u"color: @slate500; font-size: 11px; font-weight: 700;"_s, this), 1);
    cab->addWidget(insignia(u"Por cobrar"_s, u"@red100"_s, u"@red700"_s, this));
    col->addLayout(cab);
    auto* total = new QHBoxLayout;
    auto* cifra = etiqueta(moneda(cuenta_.totalDeudaConsolidada()), u"color: @slate700; font-size: 30px; font-weight: 900;"_s,
                           this);
    cifra->setObjectName(u"deudaConsolidada"_s);
    total->addWidget(cifra);
    total->addWidget(etiqueta(u"MXN"_s, u"color: @slate400; font-size: 13px; font-weight: 700;"_s, this), 0,
                     Qt::AlignBottom);
    total->addStretch(1);
    col->addLayout(total);
    auto* tiles = new QHBoxLayout;
    auto tile = [&](const QString& titulo, double monto, const QString& nombre) {
        auto* f = new QFrame(this);
        f->setObjectName(nombre);
        f->setStyleSheet(AppPalette::hoja(u"QFrame#%1 { background: @slate50; border: 1px solid @slate200; "
                                          "border-radius: 12px; }"_s.arg(nombre)));
        auto* v = new QVBoxLayout(f);
        v->addWidget(etiqueta(titulo, u"color: @slate500; font-size: 11px;"_s, f));
        v->addWidget(etiqueta(moneda(monto), u"color: @slate700; font-size: 16px; font-weight: 800;"_s, f));
        tiles->addWidget(f, 1);
    };
    tile(u"Tickets Compras"_s, cuenta_.saldo, u"tileTickets"_s);
    tile(u"Efectivo / Vales"_s, cuenta_.totalValesAdeudado(), u"tileVales"_s);
    col->addLayout(tiles);
    auto* botones = new QHBoxLayout;
    auto* abono = new QPushButton(u"Registrar Abono"_s, this);
    abono->setObjectName(u"registrarAbono"_s);
    abono->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @primary; color: @white; border: none; "
                                          "border-radius: 10px; padding: 10px; font-weight: 700; }"_s));
    connect(abono, &QPushButton::clicked, this, [this] { abrirAbono(c_, cuenta_, this, onRefresh_); });
    botones->addWidget(abono, 1);
    if (esAdmin(c_)) {
        auto* vale = new QPushButton(u"Nuevo Vale"_s, this);
        vale->setObjectName(u"nuevoVale"_s);
        vale->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @white; color: @primary; border: 1px solid "
                                             "@blue300; border-radius: 10px; padding: 10px; font-weight: 700; }"_s));
        connect(vale, &QPushButton::clicked, this, [this] { abrirVale(c_, cuenta_, this, onRefresh_); });
        botones->addWidget(vale, 1);
    }
    col->addLayout(botones);
}
